#include "engine/frontend/mecab/feature_index.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>

#include "engine/frontend/mecab/char_property.h"
#include "engine/frontend/mecab/check_message.h"
#include "engine/frontend/mecab/iconv_utils.h"
#include "engine/frontend/mecab/output_file.h"
#include "engine/frontend/mecab/param.h"
#include "engine/frontend/mecab/utils.h"

namespace orvane2::open_jtalk::MeCab {

namespace {

constexpr std::size_t kHeaderSize = 36;
constexpr std::size_t kMaxColumns = 64;
constexpr std::size_t kColumnBuffer = 2048;

inline std::uint32_t Rotl32(std::uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

inline std::uint32_t Fmix32(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x85ebca6b;
    h ^= h >> 13;
    h *= 0xc2b2ae35;
    h ^= h >> 16;
    return h;
}

inline std::uint32_t Block(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// MurmurHash3, x86 128-bit variant.
void Murmur3x86_128(const void* key, std::size_t len, std::uint32_t seed, std::uint32_t out[4]) {
    const auto* data = static_cast<const unsigned char*>(key);
    const std::size_t nblocks = len / 16;
    std::uint32_t h1 = seed, h2 = seed, h3 = seed, h4 = seed;
    const std::uint32_t c1 = 0x239b961b, c2 = 0xab0e9789, c3 = 0x38b34ae5, c4 = 0xa1e38b93;
    for (std::size_t i = 0; i < nblocks; ++i) {
        std::uint32_t k1 = Block(data + 16 * i);
        std::uint32_t k2 = Block(data + 16 * i + 4);
        std::uint32_t k3 = Block(data + 16 * i + 8);
        std::uint32_t k4 = Block(data + 16 * i + 12);
        k1 *= c1;
        k1 = Rotl32(k1, 15);
        k1 *= c2;
        h1 ^= k1;
        h1 = Rotl32(h1, 19);
        h1 += h2;
        h1 = h1 * 5 + 0x561ccd1b;
        k2 *= c2;
        k2 = Rotl32(k2, 16);
        k2 *= c3;
        h2 ^= k2;
        h2 = Rotl32(h2, 17);
        h2 += h3;
        h2 = h2 * 5 + 0x0bcaa747;
        k3 *= c3;
        k3 = Rotl32(k3, 17);
        k3 *= c4;
        h3 ^= k3;
        h3 = Rotl32(h3, 15);
        h3 += h4;
        h3 = h3 * 5 + 0x96cd1c35;
        k4 *= c4;
        k4 = Rotl32(k4, 18);
        k4 *= c1;
        h4 ^= k4;
        h4 = Rotl32(h4, 13);
        h4 += h1;
        h4 = h4 * 5 + 0x32ac3b17;
    }
    const unsigned char* tail = data + nblocks * 16;
    std::uint32_t k1 = 0, k2 = 0, k3 = 0, k4 = 0;
    switch (len & 15) {
        case 15:
            k4 ^= static_cast<std::uint32_t>(tail[14]) << 16;
            [[fallthrough]];
        case 14:
            k4 ^= static_cast<std::uint32_t>(tail[13]) << 8;
            [[fallthrough]];
        case 13:
            k4 ^= static_cast<std::uint32_t>(tail[12]);
            k4 *= c4;
            k4 = Rotl32(k4, 18);
            k4 *= c1;
            h4 ^= k4;
            [[fallthrough]];
        case 12:
            k3 ^= static_cast<std::uint32_t>(tail[11]) << 24;
            [[fallthrough]];
        case 11:
            k3 ^= static_cast<std::uint32_t>(tail[10]) << 16;
            [[fallthrough]];
        case 10:
            k3 ^= static_cast<std::uint32_t>(tail[9]) << 8;
            [[fallthrough]];
        case 9:
            k3 ^= static_cast<std::uint32_t>(tail[8]);
            k3 *= c3;
            k3 = Rotl32(k3, 17);
            k3 *= c4;
            h3 ^= k3;
            [[fallthrough]];
        case 8:
            k2 ^= static_cast<std::uint32_t>(tail[7]) << 24;
            [[fallthrough]];
        case 7:
            k2 ^= static_cast<std::uint32_t>(tail[6]) << 16;
            [[fallthrough]];
        case 6:
            k2 ^= static_cast<std::uint32_t>(tail[5]) << 8;
            [[fallthrough]];
        case 5:
            k2 ^= static_cast<std::uint32_t>(tail[4]);
            k2 *= c2;
            k2 = Rotl32(k2, 16);
            k2 *= c3;
            h2 ^= k2;
            [[fallthrough]];
        case 4:
            k1 ^= static_cast<std::uint32_t>(tail[3]) << 24;
            [[fallthrough]];
        case 3:
            k1 ^= static_cast<std::uint32_t>(tail[2]) << 16;
            [[fallthrough]];
        case 2:
            k1 ^= static_cast<std::uint32_t>(tail[1]) << 8;
            [[fallthrough]];
        case 1:
            k1 ^= static_cast<std::uint32_t>(tail[0]);
            k1 *= c1;
            k1 = Rotl32(k1, 15);
            k1 *= c2;
            h1 ^= k1;
            [[fallthrough]];
        default:
            break;
    }
    const auto l = static_cast<std::uint32_t>(len);
    h1 ^= l;
    h2 ^= l;
    h3 ^= l;
    h4 ^= l;
    h1 += h2;
    h1 += h3;
    h1 += h4;
    h2 += h1;
    h3 += h1;
    h4 += h1;
    h1 = Fmix32(h1);
    h2 = Fmix32(h2);
    h3 = Fmix32(h3);
    h4 = Fmix32(h4);
    h1 += h2;
    h1 += h3;
    h1 += h4;
    h2 += h1;
    h3 += h1;
    h4 += h1;
    out[0] = h1;
    out[1] = h2;
    out[2] = h3;
    out[3] = h4;
}

std::uint64_t LoadU64(const char* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(p[i]);
    return v;
}

double LoadDouble(const char* p) {
    const std::uint64_t bits = LoadU64(p);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

std::uint32_t LoadU32(const char* p) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24;
}

// Column index after %F, %L or %R: optional "?", then "[digits]".
bool GetIndex(const char** p, std::size_t* index, bool* optional) {
    *optional = false;
    if (**p == '?') {
        *optional = true;
        ++*p;
    }
    if (**p != '[') {
        MECAB_REPORT("**p == '['", "getIndex(): unmatched '['");
        return false;
    }
    ++*p;
    std::size_t n = 0;
    for (; **p != ']'; ++*p) {
        if (**p < '0' || **p > '9') {
            MECAB_REPORT("**p >= '0' && **p <= '9'", "unmatched '['");
            return false;
        }
        n = std::min<std::size_t>(10 * n + static_cast<std::size_t>(**p - '0'), 1u << 20);
    }
    *index = n;
    return true;
}

std::size_t SplitColumns(const std::string& text, std::vector<char>* buf, char** cols) {
    buf->assign(kColumnBuffer, '\0');
    std::memcpy(buf->data(), text.data(), std::min(text.size(), kColumnBuffer - 1));
    return tokenizeCSV(buf->data(), cols, kMaxColumns);
}

}  // namespace

std::uint64_t fingerprint(const char* text, std::size_t size) {
    std::uint32_t h[4];
    Murmur3x86_128(text, size, 0xfd14deffu, h);
    return static_cast<std::uint64_t>(h[0]) | static_cast<std::uint64_t>(h[1]) << 32;
}

bool DecoderFeatureIndex::openBinary(const char* data, std::size_t size, const Param& param) {
    if (size < kHeaderSize) return false;
    const std::uint64_t n = LoadU32(data);
    if (kHeaderSize + 16 * n != size) return false;
    n_ = static_cast<std::size_t>(n);
    charset_.assign(data + 4, strnlen(data + 4, 32));
    weights_ = data + kHeaderSize;
    keys_ = weights_ + 8 * n_;
    const std::string dic_charset = param.get_string("charset");
    if (decode_charset(dic_charset) != decode_charset(charset_))
        MECAB_REPORT("decode_charset(charset) == decode_charset(model_charset)",
                     "model charset and dictionary charset are different. model_charset=" + charset_ +
                         " dictionary_charset=" + dic_charset);
    return true;
}

bool DecoderFeatureIndex::open(const Param& param) {
    close();
    what_.clear();
    const std::string model = param.get_string("model");
    bool ok = false;
    if (mmap_.open(model, "r")) ok = openBinary(mmap_.bytes(), mmap_.byte_size(), param);
    if (!ok) {
        mmap_.close();
        std::cout << model << " is not a binary model. reopen it as text mode..." << std::endl;
        if (!convert(param, model.c_str(), &model_buffer_)) {
            MECAB_REPORT("FeatureIndex::convert(param, modelfile.c_str(), &model_buffer_)", "");
            what_ = "cannot open model: " + model;
            return false;
        }
        if (!openBinary(model_buffer_.data(), model_buffer_.size(), param)) {
            MECAB_REPORT("openTextModel(param)", model);
            what_ = "cannot open model: " + model;
            return false;
        }
    }
    return openTemplate(param);
}

bool DecoderFeatureIndex::openTemplate(const Param& param) {
    const std::string dicdir = param.get_string("dicdir");
    const std::string file = create_filename(dicdir, "feature.def");
    std::ifstream ifs(native_path(file));
    if (!ifs) {
        MECAB_REPORT("ifs", "no such file or directory: " + file);
        return false;
    }
    std::string line;
    while (std::getline(ifs, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ' ' || line[0] == '#') continue;
        std::istringstream is(line);
        std::vector<std::string> col;
        std::string c;
        while (is >> c) col.push_back(c);
        if (col.size() != 2) {
            MECAB_REPORT("n == 2", "format error: " + line);
            continue;
        }
        if (col[0] == "UNIGRAM")
            unigram_templs_.push_back(col[1]);
        else if (col[0] == "BIGRAM")
            bigram_templs_.push_back(col[1]);
        else
            MECAB_REPORT("UNIGRAM or BIGRAM", "format error: " + line);
    }
    rewrite_.open(create_filename(dicdir, "rewrite.def"));
    return true;
}

void DecoderFeatureIndex::close() {
    mmap_.close();
    model_buffer_.clear();
    weights_ = keys_ = nullptr;
    n_ = 0;
    unigram_templs_.clear();
    bigram_templs_.clear();
}

int DecoderFeatureIndex::id(const char* text) const {
    if (n_ == 0) return -1;
    const std::uint64_t fp = fingerprint(text, std::strlen(text));
    std::size_t lo = 0, hi = n_;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (LoadU64(keys_ + 8 * mid) < fp)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < n_ && LoadU64(keys_ + 8 * lo) == fp) return static_cast<int>(lo);
    return -1;
}

double DecoderFeatureIndex::weight(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= n_) return 0.0;
    return LoadDouble(weights_ + 8 * static_cast<std::size_t>(i));
}

bool DecoderFeatureIndex::expand(const char* tmpl, char** ucols, std::size_t usize, char** lcols,
                                 std::size_t lsize, char** rcols, std::size_t rsize, const mecab_node_t& node,
                                 const std::string& utext, const std::string& ltext, const std::string& rtext,
                                 std::string* out) const {
    out->clear();
    for (const char* p = tmpl; *p != '\0'; ++p) {
        if (*p == '\\') {
            if (p[1] == '\0') break;
            *out += getEscapedChar(*++p);
            continue;
        }
        if (*p != '%') {
            *out += *p;
            continue;
        }
        ++p;
        const char kind = *p;
        if (kind == 'F' || kind == 'L' || kind == 'R') {
            ++p;
            std::size_t index = 0;
            bool optional = false;
            if (!GetIndex(&p, &index, &optional)) return false;
            char** cols = kind == 'F' ? ucols : kind == 'L' ? lcols : rcols;
            const std::size_t size = kind == 'F' ? usize : kind == 'L' ? lsize : rsize;
            if (index >= size) return false;
            const char* col = cols[index];
            if (optional && (col[0] == '\0' || std::strcmp(col, "*") == 0)) return false;
            *out += col;
        } else if (kind == 't') {
            *out += std::to_string(node.char_category);
        } else if (kind == 'u') {
            *out += utext;
        } else if (kind == 'w') {
            if (node.status == MECAB_NOR_NODE) out->append(node.surface, node.length);
        } else if (kind == 'r') {
            *out += ltext;
        } else if (kind == 'l') {
            *out += rtext;
        } else {
            MECAB_REPORT("known meta char", std::string("unknown meta char: ") +
                                                (kind == '\0' ? std::string() : std::string(1, kind)));
            return false;
        }
        if (*p == '\0') break;
    }
    return true;
}

void DecoderFeatureIndex::buildUnigramFeature(const mecab_node_t& node, const std::string& ufeature,
                                              std::vector<int>* ids) const {
    std::vector<char> buf;
    char* cols[kMaxColumns];
    const std::size_t n = SplitColumns(ufeature, &buf, cols);
    std::string out;
    for (const std::string& t : unigram_templs_) {
        if (!expand(t.c_str(), cols, n, nullptr, 0, nullptr, 0, node, ufeature, "", "", &out)) continue;
        const int i = id(out.c_str());
        if (i != -1) ids->push_back(i);
    }
    ids->push_back(-1);
}

void DecoderFeatureIndex::buildFeature(mecab_node_t* left, mecab_node_t* right, std::vector<int>* unigram,
                                       std::vector<int>* bigram) {
    std::string lu, ll, lr, ru, rl, rr;
    if (!rewrite_.rewrite2(left->feature, &lu, &ll, &lr) ||
        !rewrite_.rewrite2(right->feature, &ru, &rl, &rr)) {
        MECAB_REPORT("rewrite", std::string(" cannot rewrite pattern: ") + right->feature);
        unigram->assign(1, -1);
        bigram->assign(1, -1);
        return;
    }
    unigram->clear();
    buildUnigramFeature(*right, ru, unigram);
    bigram->clear();
    std::vector<char> lbuf, rbuf;
    char* lcols[kMaxColumns];
    char* rcols[kMaxColumns];
    const std::size_t ln = SplitColumns(lr, &lbuf, lcols);
    const std::size_t rn = SplitColumns(rl, &rbuf, rcols);
    std::string out;
    for (const std::string& t : bigram_templs_) {
        if (!expand(t.c_str(), nullptr, 0, lcols, ln, rcols, rn, *right, ru, lr, rl, &out)) continue;
        const int i = id(out.c_str());
        if (i != -1) bigram->push_back(i);
    }
    bigram->push_back(-1);
}

bool DecoderFeatureIndex::convert(const Param& param, const char* text_model, std::string* output) {
    std::ifstream ifs(native_path(text_model));
    if (!ifs) {
        MECAB_REPORT("ifs", std::string("no such file or directory: ") + text_model);
        return false;
    }
    std::string line;
    std::string model_charset;
    while (std::getline(ifs, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) break;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            MECAB_REPORT("size == 2", "format error: " + line);
            continue;
        }
        if (line.substr(0, colon) == "charset")
            model_charset = colon + 2 <= line.size() ? line.substr(colon + 2) : std::string();
    }
    std::string from = param.get_string("dictionary-charset");
    std::string to = param.get_string("charset");
    if (!from.empty()) {
        if (decode_charset(from) != decode_charset(model_charset))
            MECAB_REPORT("decode_charset(from) == decode_charset(model_charset)",
                         "dictionary charset and model charset are different. dictionary_charset=" + from +
                             " model_charset=" + model_charset);
    } else {
        from = model_charset;
    }
    if (to.empty()) to = from;
    Iconv iconv;
    iconv.open(from.c_str(), to.c_str());
    std::vector<std::pair<std::uint64_t, double>> dic;
    while (std::getline(ifs, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            MECAB_REPORT("size == 2", "format error: " + line);
            continue;
        }
        std::string feature = line.substr(tab + 1);
        if (!iconv.convert(&feature)) {
            MECAB_REPORT("iconv.convert(&feature)", "");
            continue;
        }
        dic.emplace_back(fingerprint(feature), std::strtod(line.substr(0, tab).c_str(), nullptr));
    }
    std::stable_sort(dic.begin(), dic.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    output->clear();
    const auto put = [&](std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) output->push_back(static_cast<char>(v >> (8 * i)));
    };
    put(dic.size(), 4);
    char charset[32] = {};
    std::memcpy(charset, to.data(), std::min<std::size_t>(to.size(), 31));
    output->append(charset, 32);
    for (const auto& d : dic) {
        std::uint64_t bits;
        std::memcpy(&bits, &d.second, 8);
        put(bits, 8);
    }
    for (const auto& d : dic) put(d.first, 8);
    return true;
}

bool DecoderFeatureIndex::compile(const Param& param, const char* text_model, const char* binary_model,
                                  OutputFiles* outputs) {
    std::string image;
    if (!convert(param, text_model, &image)) return false;
    std::string reason;
    if (!WriteOutput(binary_model, image, outputs, reason)) {
        MECAB_REPORT("ofs", reason);
        return false;
    }
    return true;
}

std::int16_t estimateWordCost(const std::string& surface, const std::string& feature, int factor,
                              DecoderFeatureIndex* fi, DictionaryRewriter* rewriter,
                              const CharProperty* property) {
    if (fi == nullptr) MECAB_REPORT("fi", "");
    if (rewriter == nullptr) MECAB_REPORT("rewriter", "");
    if (property == nullptr) MECAB_REPORT("property", "");
    if (fi == nullptr || rewriter == nullptr || property == nullptr) return 0;
    mecab_node_t node{};
    node.surface = surface.c_str();
    node.length = static_cast<std::uint16_t>(std::min<std::size_t>(surface.size(), 0xFFFF));
    node.feature = feature.c_str();
    node.status = MECAB_NOR_NODE;
    if (!surface.empty()) {
        std::size_t mblen = 0;
        node.char_category = static_cast<std::uint8_t>(
            property->getCharInfo(surface.data(), surface.data() + surface.size(), &mblen).default_type());
    }
    std::string u, l, r;
    rewriter->rewrite2(feature, &u, &l, &r);
    std::vector<int> ids;
    fi->buildUnigramFeature(node, u, &ids);
    double sum = 0;
    for (int i : ids) {
        if (i == -1) break;
        sum += fi->weight(i);
    }
    double cost = -static_cast<double>(factor) * sum;
    cost = std::clamp(cost, -32767.0, 32767.0);
    return static_cast<std::int16_t>(cost);
}

}  // namespace orvane2::open_jtalk::MeCab
