#include "engine/frontend/mecab/lattice_node.h"

#include "engine/frontend/mecab/nbest_generator.h"

namespace orvane2::open_jtalk::MeCab {

char* ChunkFreeList::alloc(std::size_t n) {
    for (;;) {
        if (li_ == chunks_.size()) {
            const std::size_t size = n >= chunk_size_ ? n : chunk_size_;
            chunks_.push_back(Chunk{std::make_unique<char[]>(size), size});
            pi_ = 0;
        }
        Chunk& c = chunks_[li_];
        if (pi_ + n <= c.size) {
            char* p = c.data.get() + pi_;
            pi_ += n;
            return p;
        }
        ++li_;
        pi_ = 0;
    }
}

template <typename N, typename P>
Allocator<N, P>::Allocator() : nodes_(512), results_(kResultCapacity) {}

template <typename N, typename P>
Allocator<N, P>::~Allocator() = default;

template <typename N, typename P>
NBestGenerator* Allocator<N, P>::nbest_generator() {
    if (!nbest_) nbest_ = std::make_unique<NBestGenerator>();
    return nbest_.get();
}

template class Allocator<mecab_node_t, mecab_path_t>;

}  // namespace orvane2::open_jtalk::MeCab
