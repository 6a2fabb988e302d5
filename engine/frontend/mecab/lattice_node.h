// Records of one sentence's lattice: candidate words (nodes) joined by
// connections (paths), and the allocator that hands them out. Nothing is
// freed one by one; the lattice resets the allocator between sentences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/frontend/mecab/double_array.h"

struct mecab_path_t;

struct mecab_node_t {
    mecab_node_t* prev;
    mecab_node_t* next;
    mecab_node_t* end_link;
    mecab_node_t* begin_link;
    mecab_path_t* right_paths;
    mecab_path_t* left_paths;
    const char* surface;
    const char* feature;
    std::uint32_t id;
    std::uint16_t length;
    std::uint16_t real_length;
    std::uint16_t right_id;
    std::uint16_t left_id;
    std::uint16_t posid;
    std::uint8_t char_category;
    std::uint8_t status;
    std::uint8_t is_best;
    float alpha;
    float beta;
    float probability;
    std::int16_t word_cost;
    std::int32_t total_cost;
};

struct mecab_path_t {
    mecab_node_t* right_node;
    mecab_path_t* right_next;
    mecab_node_t* left_node;
    mecab_path_t* left_next;
    std::int32_t cost;
    float probability;
};

struct mecab_dictionary_info_t {
    const char* filename;
    const char* charset;
    std::uint32_t size;
    std::int32_t type;
    std::uint32_t lsize;
    std::uint32_t rsize;
    std::uint16_t version;
    mecab_dictionary_info_t* next;
};

namespace orvane2::open_jtalk::MeCab {

enum NodeStatus : std::uint8_t {
    MECAB_NOR_NODE = 0,
    MECAB_UNK_NODE = 1,
    MECAB_BOS_NODE = 2,
    MECAB_EOS_NODE = 3,
    MECAB_EON_NODE = 4,
};

// Fixed-size chunks reused after reset; element addresses stay valid until
// destruction.
template <typename T>
class FreeList {
public:
    explicit FreeList(std::size_t chunk_size) : chunk_size_(chunk_size) {}
    virtual ~FreeList() = default;
    FreeList(const FreeList&) = delete;
    FreeList& operator=(const FreeList&) = delete;

    T* alloc() {
        if (pi_ == chunk_size_) {
            ++li_;
            pi_ = 0;
        }
        if (li_ == chunks_.size()) chunks_.push_back(std::make_unique<T[]>(chunk_size_));
        return &chunks_[li_][pi_++];
    }
    void free() {
        li_ = 0;
        pi_ = 0;
    }
    std::size_t chunk_count() const { return chunks_.size(); }

private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    std::size_t chunk_size_;
    std::size_t li_ = 0;
    std::size_t pi_ = 0;
};

// Byte strings of a lattice.
class ChunkFreeList {
public:
    explicit ChunkFreeList(std::size_t chunk_size) : chunk_size_(chunk_size) {}
    char* alloc(std::size_t n);
    void free() {
        li_ = 0;
        pi_ = 0;
    }

private:
    struct Chunk {
        std::unique_ptr<char[]> data;
        std::size_t size;
    };
    std::vector<Chunk> chunks_;
    std::size_t chunk_size_;
    std::size_t li_ = 0;
    std::size_t pi_ = 0;
};

class NBestGenerator;

template <typename N, typename P>
class Allocator {
public:
    static constexpr std::size_t kResultCapacity = 512;

    Allocator();
    virtual ~Allocator();
    Allocator(const Allocator&) = delete;
    Allocator& operator=(const Allocator&) = delete;

    N* newNode() {
        N* node = nodes_.alloc();
        std::memset(node, 0, sizeof(N));
        node->id = id_++;
        return node;
    }
    P* newPath() {
        if (!paths_) paths_ = std::make_unique<FreeList<P>>(2048);
        return paths_->alloc();
    }
    // n bytes of lattice memory.
    char* alloc(std::size_t n) {
        if (!strings_) strings_ = std::make_unique<ChunkFreeList>(8192);
        return strings_->alloc(n);
    }
    // A NUL-terminated copy of `n` bytes.
    char* strdup(const char* s, std::size_t n) {
        char* p = alloc(n + 2);
        std::memcpy(p, s, n);
        p[n] = '\0';
        return p;
    }
    Darts::result_pair_type* mutable_results() { return results_.data(); }
    NBestGenerator* nbest_generator();

    void free() {
        id_ = 0;
        nodes_.free();
        if (paths_) paths_->free();
        if (strings_) strings_->free();
    }
    std::size_t node_chunk_count() const { return nodes_.chunk_count(); }

private:
    std::uint32_t id_ = 0;
    FreeList<N> nodes_;
    std::unique_ptr<FreeList<P>> paths_;
    std::unique_ptr<ChunkFreeList> strings_;
    std::unique_ptr<NBestGenerator> nbest_;
    std::vector<Darts::result_pair_type> results_;
};

using LatticeAllocator = Allocator<mecab_node_t, mecab_path_t>;

}  // namespace orvane2::open_jtalk::MeCab

namespace orvane2::open_jtalk::MeCab {
extern template class Allocator<mecab_node_t, mecab_path_t>;
}  // namespace orvane2::open_jtalk::MeCab
