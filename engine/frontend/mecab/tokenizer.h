// Turns a position of the sentence into the candidate words that start
// there: dictionary entries whose surface is a prefix of the text, plus
// unknown words made from the character categories. System dictionaries
// are opened once per process and path and shared by count; user
// dictionaries are compiled in memory per tokenizer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/mutex.h"
#include "engine/foundation/platform/file_stamp.h"
#include "engine/frontend/mecab/async_auto_pointer.h"
#include "engine/frontend/mecab/char_property.h"
#include "engine/frontend/mecab/dictionary.h"
#include "engine/frontend/mecab/lattice_node.h"

namespace orvane2::open_jtalk::MeCab {

class Param;
class Lattice;

template <typename N, typename P>
class Tokenizer {
public:
    // Process-wide registry of opened system dictionaries, keyed by the
    // exact path together with the file's identity and last write: paths
    // that differ in any byte are separate entries, and a file replaced or
    // rewritten on disk is opened afresh while holders of the old one keep
    // it.
    class DictionaryManager {
    public:
        DictionaryManager() = default;
        virtual ~DictionaryManager();
        // One share per non-null result; the file is opened on first use.
        // On failure *error (when given) gets the dictionary's reason.
        Dictionary* GetDictionary(const std::string& path, std::string* error = nullptr);
        void GiveBack(Dictionary* dic);
        // Share count of the entry for the path and the file it names now;
        // 0 when none (for diagnostics).
        std::int64_t CountOf(const std::string& path);
        std::size_t EntryCount();

    private:
        struct Entry {
            std::string path;
            platform::FileStamp stamp;
            Dictionary* dictionary;
            std::int64_t count;
        };
        std::vector<Entry> entries_;
        CriticalSection lock_;
    };

    class DictionaryManagerWrapper {
    public:
        static DictionaryManagerWrapper& GetInstance();
        virtual ~DictionaryManagerWrapper() = default;
        AsyncAutoPointer<DictionaryManager>& pointer() { return pointer_; }

    private:
        DictionaryManagerWrapper();
        AsyncAutoPointer<DictionaryManager> pointer_;
    };

    Tokenizer() = default;
    virtual ~Tokenizer() { close(); }
    Tokenizer(const Tokenizer&) = delete;
    Tokenizer& operator=(const Tokenizer&) = delete;

    bool open(const Param& param);
    void close();

    N* lookup(const char* begin, const char* end, Allocator<N, P>* allocator) const;
    N* lookup(const char* begin, const char* end, Allocator<N, P>* allocator, const Lattice* lattice) const;
    N* getBOSNode(Allocator<N, P>* allocator) const;
    N* getEOSNode(Allocator<N, P>* allocator) const;

    const mecab_dictionary_info_t* dictionary_info() const { return dictionary_info_; }
    const std::string& what() const { return what_; }
    const Dictionary& unknown_dictionary() const { return unkdic_; }

private:
    template <bool kConstrained>
    N* lookupImpl(const char* begin, const char* end, Allocator<N, P>* allocator,
                  const Lattice* lattice) const;

    std::vector<Dictionary*> dic_;
    std::vector<Dictionary*> shared_;
    std::vector<std::unique_ptr<Dictionary>> user_;
    Dictionary unkdic_;
    std::string bos_feature_;
    std::unique_ptr<std::string> unk_feature_;
    std::vector<mecab_dictionary_info_t> info_records_;
    const mecab_dictionary_info_t* dictionary_info_ = nullptr;
    std::vector<std::pair<const Token*, std::size_t>> unk_tokens_;
    CharInfo space_;
    CharProperty property_;
    std::size_t max_grouping_size_ = 0;
    std::string what_;
    AsyncAutoPointer<DictionaryManager> manager_;
};

using NodeTokenizer = Tokenizer<mecab_node_t, mecab_path_t>;

extern template class Tokenizer<mecab_node_t, mecab_path_t>;

}  // namespace orvane2::open_jtalk::MeCab
