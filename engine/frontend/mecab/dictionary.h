// A compiled morphological dictionary: a double-array trie over surfaces,
// 16-byte token records and NUL-terminated feature texts. System and
// unknown-word dictionaries are mapped files, checked at open as hostile
// input; user dictionaries are compiled in memory and opened from the
// image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/frontend/mecab/compile_progress.h"
#include "engine/frontend/mecab/double_array.h"
#include "engine/frontend/mecab/mmap.h"
#include "engine/frontend/mecab/output_file.h"

namespace orvane2::open_jtalk::MeCab {

class Param;

inline constexpr std::uint32_t DictionaryMagicID = 0xEF718F77u;
inline constexpr std::uint32_t DIC_VERSION = 102;
inline constexpr std::size_t kDictionaryHeaderSize = 72;

enum DictionaryType { MECAB_SYS_DIC = 0, MECAB_USR_DIC = 1, MECAB_UNK_DIC = 2 };

#pragma pack(push, 1)
struct Token {
    std::uint16_t lcAttr;
    std::uint16_t rcAttr;
    std::uint16_t posid;
    std::int16_t wcost;
    std::uint32_t feature;
    std::uint32_t compound;
};
#pragma pack(pop)
static_assert(sizeof(Token) == 16);

// A dictionary compiled in memory: the header fields and three owned blocks.
struct DictionaryImage {
    std::uint32_t magic = 0;
    std::uint32_t version = 0;
    std::uint32_t type = 0;
    std::uint32_t lexsize = 0;
    std::uint32_t lsize = 0;
    std::uint32_t rsize = 0;
    std::uint32_t dsize = 0;
    std::uint32_t tsize = 0;
    std::uint32_t fsize = 0;
    std::uint32_t reserved = 0;
    char charset[32] = {};
    std::unique_ptr<char[]> double_array;
    std::unique_ptr<char[]> tokens;
    std::unique_ptr<char[]> features;
};

class Dictionary {
public:
    Dictionary() = default;
    virtual ~Dictionary() { close(); }
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    bool open(const std::string& file);
    // Takes the image; always succeeds.
    bool open(std::unique_ptr<DictionaryImage> image);
    void close();

    // Surfaces that are prefixes of the `len` bytes at `key` (len > 0), in
    // increasing length; at most `capacity` written, the count returned.
    std::size_t commonPrefixSearch(const char* key, std::size_t len, Darts::result_pair_type* result,
                                   std::size_t capacity) const;
    Darts::result_pair_type exactMatchSearch(const char* key, std::size_t len) const;

    // The tokens of a search result; null when the value names records that
    // do not exist (only a damaged trie can do that).
    const Token* token(const Darts::result_pair_type& n) const;
    static std::size_t size(const Darts::result_pair_type& n) { return n.value & 0xFF; }
    const char* feature(const Token& t) const { return feature_ + t.feature; }

    const char* charset() const { return charset_.c_str(); }
    std::uint32_t version() const { return version_; }
    std::size_t size() const { return lexsize_; }
    int type() const { return static_cast<int>(type_); }
    std::size_t lsize() const { return lsize_; }
    std::size_t rsize() const { return rsize_; }
    const char* filename() const { return filename_.c_str(); }
    const std::string& what() const { return what_; }

    bool isCompatible(const Dictionary& d) const;

    // Builds a dictionary from CSV files (files = true) or CSV texts; into
    // `image` when given, else into the file `output`. False, with the
    // reasons on the standard error stream, when a row cannot be compiled,
    // the connection sizes are unknown, nothing is left to store or the
    // output cannot be written; nothing is written then.
    // With `outputs` the file is staged there and put in place when the set
    // is committed.
    static bool compile(const Param& param, const std::vector<std::string>& sources, const char* output,
                        bool files, DictionaryImage* image, const CompileProgress* progress = nullptr,
                        OutputFiles* outputs = nullptr);
    // Writes the entries of `dics` with recomputed ids and costs.
    static bool assignUserDictionaryCosts(const Param& param, const std::vector<std::string>& dics,
                                          const char* output);

private:
    Mmap<char> dmmap_;
    std::unique_ptr<DictionaryImage> image_;
    const Token* token_ = nullptr;
    const char* feature_ = nullptr;
    std::string charset_;
    std::uint32_t version_ = 0;
    std::uint32_t type_ = 0;
    std::uint32_t lexsize_ = 0;
    std::uint32_t lsize_ = 0;
    std::uint32_t rsize_ = 0;
    Darts::DoubleArrayImpl da_;
    std::string filename_;
    std::string what_;
};

}  // namespace orvane2::open_jtalk::MeCab
