// Feeds arbitrary bytes to the analyzer's readers of compiled files. The
// first byte picks the reader (dictionary, connection matrix, character
// table); the rest is the file. The readers map files, so the bytes go
// through a scratch file of this process.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/frontend/mecab/char_property.h"
#include "engine/frontend/mecab/connector.h"
#include "engine/frontend/mecab/dictionary.h"

namespace {

using namespace orvane2::open_jtalk::MeCab;

const std::string& ScratchPath() {
    static const std::string path = "/tmp/mecab_dictionary_fuzz_" + std::to_string(::getpid()) + ".bin";
    return path;
}

void ExerciseDictionary(const std::string& path) {
    Dictionary dic;
    if (!dic.open(path)) return;
    static const char* const kKeys[] = {"a", "ab", "abc", "\xe7\x8c\xab", "\xe6\x9d\xb1\xe4\xba\xac",
                                        "DEFAULT", "zz\xff\x80"};
    Darts::result_pair_type results[16];
    volatile std::size_t sink = 0;
    for (const char* key : kKeys) {
        const std::size_t n = dic.commonPrefixSearch(key, std::strlen(key), results, 16);
        for (std::size_t i = 0; i < n && i < 16; ++i) {
            const Token* t = dic.token(results[i]);
            if (t == nullptr) continue;
            for (std::size_t j = 0; j < Dictionary::size(results[i]); ++j)
                sink = sink + std::strlen(dic.feature(t[j])) + t[j].lcAttr + t[j].rcAttr;
        }
        const Darts::result_pair_type r = dic.exactMatchSearch(key, std::strlen(key));
        if (r.value != -1 && dic.token(r) != nullptr) sink = sink + std::strlen(dic.feature(*dic.token(r)));
    }
    (void)sink;
}

void ExerciseMatrix(const std::string& path) {
    Connector c;
    if (!c.open(path)) return;
    volatile int sink = 0;
    for (std::size_t l = 0; l < c.left_size() && l < 8; ++l)
        for (std::size_t r = 0; r < c.right_size() && r < 8; ++r) sink = sink + c.cost(l, r);
    if (c.left_size() > 0 && c.right_size() > 0)
        sink = sink + c.cost(c.left_size() - 1, c.right_size() - 1);
    (void)sink;
}

void ExerciseCharTable(const std::string& path) {
    CharProperty p;
    if (!p.open(path)) return;
    volatile std::size_t sink = 0;
    const char text[] = "a \xe3\x81\x82\xf0\x9f\x98\x80\xef\xbf\xbf";
    for (const char* s = text; s < text + sizeof(text) - 1;) {
        std::size_t mblen = 0;
        const CharInfo c = p.getCharInfo(s, text + sizeof(text) - 1, &mblen);
        sink = sink + std::strlen(p.name(c.default_type()));
        s += mblen;
    }
    (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string& path = ScratchPath();
    {
        std::ofstream os(path, std::ios::binary | std::ios::trunc);
        os.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    switch (data[0] % 3) {
        case 0: ExerciseDictionary(path); break;
        case 1: ExerciseMatrix(path); break;
        default: ExerciseCharTable(path); break;
    }
    return 0;
}
