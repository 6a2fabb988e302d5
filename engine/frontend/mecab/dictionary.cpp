#include "engine/frontend/mecab/dictionary.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <sstream>

#include "common/text/utf8.h"
#include "engine/foundation/engine_log.h"
#include "engine/frontend/mecab/check_message.h"
#include "engine/frontend/mecab/char_property.h"
#include "engine/frontend/mecab/connector.h"
#include "engine/frontend/mecab/feature_index.h"
#include "engine/frontend/mecab/iconv_utils.h"
#include "engine/frontend/mecab/output_file.h"
#include "engine/frontend/mecab/param.h"
#include "engine/frontend/mecab/rewriter.h"
#include "engine/frontend/mecab/utils.h"
#include "engine/frontend/mecab/writer.h"

namespace orvane2::open_jtalk::MeCab {

namespace {

std::uint32_t LoadLE32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(u[0]) | static_cast<std::uint32_t>(u[1]) << 8 |
           static_cast<std::uint32_t>(u[2]) << 16 | static_cast<std::uint32_t>(u[3]) << 24;
}

std::string CharsetField(const char* p) { return std::string(p, strnlen(p, 32)); }

}  // namespace

bool Dictionary::open(const std::string& file) {
    close();
    what_.clear();
    filename_ = file;
    const auto fail = [&](const char* cond, const std::string& msg) {
        what_ = FormatCheck(__FILE__, __LINE__, cond, msg);
        close();
        return false;
    };
    if (!dmmap_.open(file, "r"))
        return fail("dmmap_->open(file, mode)", "no such file or directory: " + file);
    const std::size_t size = dmmap_.byte_size();
    if (size < 100) return fail("dmmap_->size() >= 100", "dictionary file is broken: " + file);
    const char* p = dmmap_.bytes();
    const std::uint32_t magic = LoadLE32(p);
    if ((magic ^ DictionaryMagicID) != size)
        return fail("(magic ^ DictionaryMagicID) == dmmap_->size()", "dictionary file is broken: " + file);
    const std::uint32_t version = LoadLE32(p + 4);
    if (version != DIC_VERSION)
        return fail("version_ == DIC_VERSION", "incompatible version: " + std::to_string(version));
    const std::uint32_t type = LoadLE32(p + 8);
    const std::uint32_t lexsize = LoadLE32(p + 12);
    const std::uint32_t lsize = LoadLE32(p + 16);
    const std::uint32_t rsize = LoadLE32(p + 20);
    const std::uint64_t dsize = LoadLE32(p + 24);
    const std::uint64_t tsize = LoadLE32(p + 28);
    const std::uint64_t fsize = LoadLE32(p + 32);
    if (kDictionaryHeaderSize + dsize + tsize + fsize != size)
        return fail("ptr == dmmap_->end()", "dictionary file is broken: " + file);
    // Beyond the size sum, the blocks must agree with the counts, so that
    // nothing read later through a token can leave the mapping.
    if (dsize % 8 != 0 || tsize != static_cast<std::uint64_t>(lexsize) * sizeof(Token) ||
        (lexsize > 0 && (fsize == 0 || p[size - 1] != '\0')))
        return fail("block sizes match the counts", "dictionary file is broken: " + file);
    const char* tokens = p + kDictionaryHeaderSize + dsize;
    const char* features = tokens + tsize;
    for (std::uint32_t i = 0; i < lexsize; ++i) {
        Token t;
        std::memcpy(&t, tokens + i * sizeof(Token), sizeof(Token));
        if (t.feature >= fsize || t.lcAttr >= rsize || t.rcAttr >= lsize)
            return fail("token fields in range", "dictionary file is broken: " + file);
    }
    version_ = version;
    type_ = type;
    lexsize_ = lexsize;
    lsize_ = lsize;
    rsize_ = rsize;
    charset_ = CharsetField(p + 40);
    da_.set_array(p + kDictionaryHeaderSize, static_cast<std::size_t>(dsize / 8));
    token_ = reinterpret_cast<const Token*>(tokens);
    feature_ = features;
    return true;
}

bool Dictionary::open(std::unique_ptr<DictionaryImage> image) {
    close();
    what_.clear();
    filename_ = "dummy";
    version_ = image->version;
    type_ = image->type;
    lexsize_ = image->lexsize;
    lsize_ = image->lsize;
    rsize_ = image->rsize;
    charset_ = CharsetField(image->charset);
    da_.set_array(image->double_array.get(), image->dsize / 8);
    token_ = reinterpret_cast<const Token*>(image->tokens.get());
    feature_ = image->features.get();
    image_ = std::move(image);
    return true;
}

void Dictionary::close() {
    da_.clear();
    dmmap_.close();
    image_.reset();
    token_ = nullptr;
    feature_ = nullptr;
    lexsize_ = 0;
}

std::size_t Dictionary::commonPrefixSearch(const char* key, std::size_t len, Darts::result_pair_type* result,
                                           std::size_t capacity) const {
    if (len == 0) return 0;
    return da_.commonPrefixSearch(key, result, capacity, len);
}

Darts::result_pair_type Dictionary::exactMatchSearch(const char* key, std::size_t len) const {
    return da_.exactMatchSearch(key, len);
}

const Token* Dictionary::token(const Darts::result_pair_type& n) const {
    if (n.value < 0 || token_ == nullptr) return nullptr;
    const std::uint64_t first = static_cast<std::uint32_t>(n.value) >> 8;
    if (first + size(n) > lexsize_) return nullptr;
    return token_ + first;
}

bool Dictionary::isCompatible(const Dictionary& d) const {
    return version_ == d.version_ && lsize_ == d.lsize_ && rsize_ == d.rsize_ &&
           decode_charset(charset_) == decode_charset(d.charset_);
}

namespace {

constexpr int kEmpty = std::numeric_limits<int>::max();
constexpr std::size_t kLineBuf = 8192;

// " (FILE line N)", or " (line N)" for a CSV text: where a refused row is.
std::string Where(const std::string& src, std::size_t number) {
    return " (" + (src.empty() ? std::string() : src + " ") + "line " + std::to_string(number) + ")";
}

// An id or cost column: empty reads as kEmpty. Anything but a whole decimal
// integer of 32 bits is refused, as "x" or a twenty-digit cost would
// otherwise compile as some other number; so is kEmpty written out, which
// would silently mean an empty column. The reason, or empty.
std::string ReadNumberColumn(const char* s, int& value) {
    if (*s == '\0') {
        value = kEmpty;
        return std::string();
    }
    long long v = 0;
    if (!ParseDecimal(s, v) || v < std::numeric_limits<int>::min() || v > kEmpty) return "not a number";
    if (v == kEmpty) return "a value reserved for an empty column";
    value = static_cast<int>(v);
    return std::string();
}

// Lines of the sources: whole files or CSV texts. False when a file cannot
// be read or holds a line too long to compile (the reason is reported).
bool ReadLines(const std::vector<std::string>& sources, bool files,
               const std::function<void(const std::string&, std::size_t, std::string&)>& each) {
    bool ok = true;
    for (const std::string& src : sources) {
        if (files) {
            // A folder opens as a stream that reads nothing.
            std::error_code ec;
            if (std::filesystem::is_directory(native_path(std::string(src)), ec)) {
                MECAB_REPORT("ifs", "cannot read " + src + ": " +
                                        std::make_error_code(std::errc::is_a_directory).message());
                ok = false;
                continue;
            }
            std::ifstream ifs(native_path(std::string(src)), std::ios::binary);
            if (!ifs) {
                MECAB_REPORT("ifs", "no such file or directory: " + src);
                ok = false;
                continue;
            }
            std::string line;
            for (std::size_t number = 1; std::getline(ifs, line); ++number) {
                if (line.size() >= kLineBuf - 1) {
                    MECAB_REPORT("line.size() < 8191", "line too long, the rest of the file is not read: " +
                                                           src + Where(src, number));
                    ok = false;
                    break;
                }
                if (!line.empty() && line.back() == '\r') line.pop_back();
                each(src, number, line);
            }
        } else {
            std::size_t pos = 0;
            for (std::size_t number = 1; pos < src.size(); ++number) {
                std::size_t nl = src.find('\n', pos);
                const bool last = nl == std::string::npos;
                if (last) nl = src.size();
                std::string line = src.substr(pos, std::min(nl - pos, kLineBuf - 1));
                if (!line.empty() && line.back() == '\r') line.pop_back();
                each(std::string(), number, line);
                pos = nl + 1;
            }
        }
    }
    return ok;
}

// The matrix sizes the ids are checked against: matrix.def's first line,
// else matrix.bin's header, else the minimal 1 x 1. False (reported) when
// matrix.def is there but its sizes are not whole numbers.
bool MatrixSizes(const std::string& def, const std::string& bin, std::size_t& lsize, std::size_t& rsize) {
    lsize = rsize = 1;
    Connector text;
    if (text.openText(def)) {
        lsize = text.left_size();
        rsize = text.right_size();
        return true;
    }
    if (!text.what().empty()) {
        OutputLog(kLogError, "%s", text.what().c_str());
        return false;
    }
    Connector compiled;
    if (compiled.open(bin)) {
        lsize = compiled.left_size();
        rsize = compiled.right_size();
    }
    return true;
}

void WriteLE32(std::ostream& os, std::uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    os.write(b, 4);
}

}  // namespace

bool Dictionary::compile(const Param& param, const std::vector<std::string>& sources, const char* output,
                         bool files, DictionaryImage* image, const CompileProgress* progress,
                         OutputFiles* outputs) {
    const std::string dicdir = param.get_string("dicdir");
    const std::string matrix_file = create_filename(dicdir, "matrix.def");
    const std::string matrix_bin_file = create_filename(dicdir, "matrix.bin");
    const std::string left_id_file = create_filename(dicdir, "left-id.def");
    const std::string right_id_file = create_filename(dicdir, "right-id.def");
    const std::string rewrite_file = create_filename(dicdir, "rewrite.def");
    const std::string pos_id_file = create_filename(dicdir, "pos-id.def");

    const std::string from = param.get_string("dictionary-charset");
    const std::string to = param.get_string("charset");
    const bool wakati = param.get_bool("wakati");
    const int type = param.get_int("type");
    const std::string node_format = param.get_string("node-format");
    const int factor = param.get_int("cost-factor");
    if (factor <= 0) MECAB_REPORT("factor > 0", "cost factor needs to be positive value");
    std::string config_charset = param.get_string("config-charset");
    if (config_charset.empty()) config_charset = from;
    if (from.empty()) MECAB_REPORT("!from.empty()", "input dictionary charset is empty");
    if (to.empty()) MECAB_REPORT("!to.empty()", "output dictionary charset is empty");

    Iconv iconv;
    iconv.open(from.c_str(), to.c_str());
    const bool from_utf8 = decode_charset(from) == UTF8;
    Iconv config_iconv;
    config_iconv.open(config_charset.c_str(), from.c_str());
    std::unique_ptr<Writer> writer;
    if (!node_format.empty()) writer = std::make_unique<Writer>();

    std::size_t msize_l = 1;
    std::size_t msize_r = 1;
    // Without either file the matrix is the minimal 1 x 1 one, which only
    // ids 0 fit: the id check below refuses every other row.
    if (!MatrixSizes(matrix_file, matrix_bin_file, msize_l, msize_r)) return false;

    POSIDGenerator posid;
    posid.open(pos_id_file, &config_iconv);

    std::unique_ptr<DictionaryRewriter> rewriter;
    std::unique_ptr<ContextID> cid;
    bool cid_failed = false;
    std::unique_ptr<DecoderFeatureIndex> fi;
    std::unique_ptr<CharProperty> property;
    bool cost_objects_tried = false;

    std::vector<std::pair<std::string, Token>> dic;
    std::string fbuf;
    // Rows that cannot be compiled soundly fail the build; all of them are
    // reported before it ends.
    std::size_t failures = 0;
    std::size_t rows = 0;

    const auto row = [&](const std::string& src, std::size_t at, std::string& line) {
        ++rows;
        if (progress != nullptr && *progress && rows % 50000 == 0)
            (*progress)("reading", src.empty() ? std::string(output) : src, rows, 0);
        std::vector<char> buf(line.begin(), line.end());
        buf.push_back('\0');
        char* col[5];
        const std::size_t n = tokenizeCSV(buf.data(), col, 5);
        if (n != 5) {
            MECAB_REPORT("n == 5", "format error: " + line + Where(src, at));
            ++failures;
            return;
        }
        std::string w = col[0];
        int lid = 0;
        int rid = 0;
        int cost = 0;
        static const char* const kColumns[] = {"left id", "right id", "cost"};
        int* const values[] = {&lid, &rid, &cost};
        for (int c = 0; c < 3; ++c) {
            const std::string why = ReadNumberColumn(col[c + 1], *values[c]);
            if (!why.empty()) {
                MECAB_REPORT("column is a 32-bit integer", why + " in column " + std::to_string(c + 2) +
                                                               " (" + kColumns[c] + "): " + col[c + 1] +
                                                               Where(src, at));
                ++failures;
                return;
            }
        }
        std::string feature = col[4];
        const int pid = posid.id(feature.c_str());

        if (cost == kEmpty) {
            if (type != MECAB_USR_DIC)
                MECAB_REPORT("type == MECAB_USR_DIC", "cost field should not be empty in sys/unk dic.");
            if (!cost_objects_tried) {
                cost_objects_tried = true;
                if (!rewriter) {
                    rewriter = std::make_unique<DictionaryRewriter>();
                    rewriter->open(rewrite_file, &config_iconv);
                }
                fi = std::make_unique<DecoderFeatureIndex>();
                if (!fi->open(param)) {
                    MECAB_REPORT("fi->open(param)", "cannot open feature index");
                    fi.reset();
                }
                property = std::make_unique<CharProperty>();
                if (!property->open(param)) {
                    MECAB_REPORT("property->open(param)", "");
                    property.reset();
                } else {
                    property->set_charset(from.c_str());
                }
            }
            // Without the model the entry cannot be given a sound cost.
            if (!fi || !property) {
                ++failures;
                return;
            }
            cost = estimateWordCost(w, feature, factor, fi.get(), rewriter.get(), property.get());
        }
        if (lid == kEmpty || rid == kEmpty || lid < 0 || rid < 0) {
            if (!rewriter) {
                rewriter = std::make_unique<DictionaryRewriter>();
                rewriter->open(rewrite_file, &config_iconv);
            }
            std::string ufeature, lfeature, rfeature;
            if (!rewriter->rewrite(feature, &ufeature, &lfeature, &rfeature)) {
                MECAB_REPORT("rewrite->rewrite(feature, &ufeature, &lfeature, &rfeature)",
                             "rewrite failed: " + feature + Where(src, at));
                ++failures;
                return;
            }
            if (!cid && !cid_failed) {
                cid = std::make_unique<ContextID>();
                if (!cid->open(left_id_file.c_str(), right_id_file.c_str(), &config_iconv)) {
                    cid.reset();
                    cid_failed = true;
                } else if (cid->left_size() != msize_l || cid->right_size() != msize_r) {
                    MECAB_REPORT(
                        "cid->left_size() == matrix.left_size() && "
                        "cid->right_size() == matrix.right_size()",
                        "Context ID files(" + left_id_file + " or " + right_id_file + " may be broken");
                }
            }
            if (!cid) {
                ++failures;
                return;
            }
            lid = cid->lid(lfeature.c_str());
            rid = cid->rid(rfeature.c_str());
        }
        if (!(lid >= 0 && rid >= 0 && static_cast<std::size_t>(lid) < msize_r &&
              static_cast<std::size_t>(rid) < msize_l)) {
            MECAB_REPORT("lid >= 0 && rid >= 0 && matrix.is_valid(lid, rid)",
                         "invalid ids are found lid=" + std::to_string(lid) + " rid=" + std::to_string(rid) +
                             Where(src, at));
            ++failures;
            return;
        }
        // Such a row gives no entry; the rest still build.
        if (w.empty()) {
            OutputLog(kLogWarning, "empty word is found, discard this line%s", Where(src, at).c_str());
            return;
        }
        // A UTF-8 source is checked where no conversion runs as well: the
        // compiled text would be taken as UTF-8 as it stands.
        if (from_utf8 &&
            (!sorvel::utf8::IsValid(feature) || (type != MECAB_UNK_DIC && !sorvel::utf8::IsValid(w)))) {
            OutputLog(kLogWarning, "invalid UTF-8. skip this entry%s: %.*s", Where(src, at).c_str(),
                      static_cast<int>(line.size()), line.data());
            return;
        }
        if (iconv.is_open()) {
            bool ok = feature.empty() || iconv.convert(&feature);
            if (ok && type != MECAB_UNK_DIC) ok = iconv.convert(&w);
            if (!ok) {
                OutputLog(kLogWarning, "iconv conversion failed. skip this entry%s: %.*s",
                          Where(src, at).c_str(), static_cast<int>(line.size()), line.data());
                return;
            }
        }
        if (writer) {
            mecab_node_t node{};
            node.surface = w.c_str();
            node.feature = feature.c_str();
            node.length = static_cast<std::uint16_t>(std::min<std::size_t>(w.size(), 0xFFFF));
            node.real_length = node.length;
            node.posid = static_cast<std::uint16_t>(pid);
            node.status = MECAB_NOR_NODE;
            StringBuffer os;
            if (!writer->writeNode(nullptr, node_format.c_str(), &node, &os)) {
                MECAB_REPORT("writer->writeNode(lattice.get(), node_format.c_str(), &node, &*os)",
                             "conversion error: " + feature + " with " + node_format);
            }
            const char* text = os.str();
            feature = text != nullptr ? text : "";
        }
        Token token{};
        token.lcAttr = static_cast<std::uint16_t>(lid);
        token.rcAttr = static_cast<std::uint16_t>(rid);
        token.posid = static_cast<std::uint16_t>(pid);
        token.wcost = static_cast<std::int16_t>(std::clamp(cost, -32768, 32767));
        token.compound = 0;
        if (!wakati) {
            token.feature = static_cast<std::uint32_t>(fbuf.size());
            fbuf.append(feature);
            fbuf.push_back('\0');
        }
        dic.emplace_back(std::move(w), token);
    };
    if (!ReadLines(sources, files, row)) ++failures;
    if (failures > 0) {
        MECAB_REPORT("failures == 0", std::to_string(failures) + " of " + std::to_string(rows) +
                                          " rows cannot be compiled; nothing written: " + output);
        return false;
    }
    if (dic.empty() && image == nullptr) {
        MECAB_REPORT("!dic.empty()", std::string("no entries to compile: ") + output);
        return false;
    }
    if (wakati) fbuf.push_back('\0');

    std::stable_sort(dic.begin(), dic.end(), [](const auto& a, const auto& b) {
        return std::lexicographical_compare(
            a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
            [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
    });

    std::vector<const char*> str;
    std::vector<std::size_t> len;
    std::vector<std::int32_t> val;
    std::vector<Token> kept;
    bool failed = false;
    for (std::size_t i = 0; i < dic.size();) {
        std::size_t j = i;
        while (j < dic.size() && dic[j].first == dic[i].first) ++j;
        std::size_t count = j - i;
        if (count > 255) {
            MECAB_REPORT("count <= 255", "more than 255 entries for one surface: " + dic[i].first);
            failed = true;
            break;
        }
        if (kept.size() > 0x7FFFFF) {
            MECAB_REPORT("lexsize <= 0x7fffff", "too many entries");
            failed = true;
            break;
        }
        str.push_back(dic[i].first.c_str());
        len.push_back(dic[i].first.size());
        val.push_back(static_cast<std::int32_t>(kept.size() << 8 | count));
        for (std::size_t k = 0; k < count; ++k) kept.push_back(dic[i + k].second);
        i = j;
    }
    if (failed) return false;

    Darts::DoubleArrayImpl da;
    Darts::DoubleArrayImpl::ProgressHook hook;
    if (progress != nullptr && *progress) {
        const std::string subject = output;
        hook = [progress, subject](std::size_t done, std::size_t total) {
            if (done % 65536 == 0 || done == total) (*progress)("building", subject, done, total);
        };
    }
    if (!str.empty() && da.build(str.size(), str.data(), len.data(), val.data(), hook) != 0) {
        MECAB_REPORT(
            "da.build(str.size(), const_cast<char **>(&str[0]), &len[0], &val[0], "
            "&progress_bar_darts) == 0",
            "unkown error in building double-array");
        return false;
    }

    const std::uint32_t dsize = static_cast<std::uint32_t>(da.unit_size() * da.size());
    const std::uint32_t tsize = static_cast<std::uint32_t>(kept.size() * sizeof(Token));
    const std::uint32_t fsize = static_cast<std::uint32_t>(fbuf.size());
    char charset[32] = {};
    std::memcpy(charset, to.data(), std::min<std::size_t>(to.size(), 31));

    if (image != nullptr) {
        image->version = DIC_VERSION;
        image->type = static_cast<std::uint32_t>(type);
        image->lexsize = static_cast<std::uint32_t>(kept.size());
        image->lsize = static_cast<std::uint32_t>(msize_l);
        image->rsize = static_cast<std::uint32_t>(msize_r);
        image->dsize = dsize;
        image->tsize = tsize;
        image->fsize = fsize;
        image->reserved = 0;
        image->magic =
            (static_cast<std::uint32_t>(kDictionaryHeaderSize) + dsize + tsize + fsize) ^ DictionaryMagicID;
        std::memcpy(image->charset, charset, 32);
        image->double_array = std::make_unique<char[]>(std::max<std::uint32_t>(dsize, 1));
        if (dsize > 0) std::memcpy(image->double_array.get(), da.array(), dsize);
        image->tokens = std::make_unique<char[]>(std::max<std::uint32_t>(tsize, 1));
        if (tsize > 0) std::memcpy(image->tokens.get(), kept.data(), tsize);
        image->features = std::make_unique<char[]>(std::max<std::uint32_t>(fsize, 1));
        if (fsize > 0) std::memcpy(image->features.get(), fbuf.data(), fsize);
        return true;
    }

    std::ostringstream bofs(std::ios::binary);
    WriteLE32(bofs, (static_cast<std::uint32_t>(kDictionaryHeaderSize) + dsize + tsize + fsize) ^
                        DictionaryMagicID);
    WriteLE32(bofs, DIC_VERSION);
    WriteLE32(bofs, static_cast<std::uint32_t>(type));
    WriteLE32(bofs, static_cast<std::uint32_t>(kept.size()));
    WriteLE32(bofs, static_cast<std::uint32_t>(msize_l));
    WriteLE32(bofs, static_cast<std::uint32_t>(msize_r));
    WriteLE32(bofs, dsize);
    WriteLE32(bofs, tsize);
    WriteLE32(bofs, fsize);
    WriteLE32(bofs, 0);
    bofs.write(charset, 32);
    if (dsize > 0) bofs.write(static_cast<const char*>(da.array()), dsize);
    if (tsize > 0) bofs.write(reinterpret_cast<const char*>(kept.data()), tsize);
    bofs.write(fbuf.data(), static_cast<std::streamsize>(fbuf.size()));
    std::string reason;
    if (!WriteOutput(output, bofs.str(), outputs, reason)) {
        MECAB_REPORT("bofs", reason);
        return false;
    }
    return true;
}

bool Dictionary::assignUserDictionaryCosts(const Param& param, const std::vector<std::string>& dics,
                                           const char* output) {
    const std::string dicdir = param.get_string("dicdir");
    const std::string matrix_file = create_filename(dicdir, "matrix.def");
    const std::string matrix_bin_file = create_filename(dicdir, "matrix.bin");
    const std::string left_id_file = create_filename(dicdir, "left-id.def");
    const std::string right_id_file = create_filename(dicdir, "right-id.def");
    const std::string rewrite_file = create_filename(dicdir, "rewrite.def");
    const std::string from = param.get_string("dictionary-charset");
    const int factor = param.get_int("cost-factor");
    if (factor <= 0) MECAB_REPORT("factor > 0", "cost factor needs to be positive value");
    std::string config_charset = param.get_string("config-charset");
    if (config_charset.empty()) config_charset = from;
    if (from.empty()) MECAB_REPORT("!from.empty()", "input dictionary charset is empty");

    Iconv config_iconv;
    config_iconv.open(config_charset.c_str(), from.c_str());
    DictionaryRewriter rewriter;
    rewriter.open(rewrite_file, &config_iconv);
    DecoderFeatureIndex fi;
    const bool fi_ok = fi.open(param);
    if (!fi_ok) MECAB_REPORT("fi.open(param)", "cannot open feature index");
    CharProperty property;
    const bool property_ok = property.open(param);
    if (!property_ok) MECAB_REPORT("property.open(param)", "");
    property.set_charset(from.c_str());

    std::size_t msize_l = 1;
    std::size_t msize_r = 1;
    if (!MatrixSizes(matrix_file, matrix_bin_file, msize_l, msize_r)) return false;
    ContextID cid;
    const bool cid_ok = cid.open(left_id_file.c_str(), right_id_file.c_str(), &config_iconv);
    if (cid_ok && (cid.left_size() != msize_l || cid.right_size() != msize_r))
        MECAB_REPORT("cid.left_size() == matrix.left_size() && cid.right_size() == matrix.right_size()",
                     "Context ID files(" + left_id_file + " or " + right_id_file + " may be broken: " +
                         std::to_string(cid.left_size()) + " " + std::to_string(msize_l) + " " +
                         std::to_string(cid.right_size()) + " " + std::to_string(msize_r));

    std::ostringstream ofs;
    std::size_t failures = 0;
    for (const std::string& path : dics) {
        std::ifstream probe(native_path(path));
        if (!probe) {
            MECAB_REPORT("ifs", "no such file or directory: " + path);
            ++failures;
            continue;
        }
        std::cout << "reading " << path << " ... ";
        const bool read = ReadLines({path}, true, [&](const std::string&, std::size_t at, std::string& line) {
            std::vector<char> buf(line.begin(), line.end());
            buf.push_back('\0');
            char* col[5];
            if (tokenizeCSV(buf.data(), col, 5) != 5) {
                MECAB_REPORT("n == 5", "format error: " + line + Where(path, at));
                ++failures;
                return;
            }
            const std::string w = col[0];
            const std::string feature = col[4];
            // Lines that cannot get sound ids or costs are left out.
            if (!fi_ok || !property_ok || !cid_ok) {
                ++failures;
                return;
            }
            const int cost = estimateWordCost(w, feature, factor, &fi, &rewriter, &property);
            std::string ufeature, lfeature, rfeature;
            if (!rewriter.rewrite(feature, &ufeature, &lfeature, &rfeature)) {
                MECAB_REPORT("rewriter.rewrite(feature, &ufeature, &lfeature, &rfeature)",
                             "rewrite failed: " + feature + Where(path, at));
                ++failures;
                return;
            }
            const int lid = cid.lid(lfeature.c_str());
            const int rid = cid.rid(rfeature.c_str());
            if (!(lid >= 0 && rid >= 0 && static_cast<std::size_t>(lid) < msize_r &&
                  static_cast<std::size_t>(rid) < msize_l)) {
                MECAB_REPORT("lid >= 0 && rid >= 0 && matrix.is_valid(lid, rid)",
                             "invalid ids are found lid=" + std::to_string(lid) +
                                 " rid=" + std::to_string(rid) + Where(path, at));
                ++failures;
                return;
            }
            if (w.find_first_of(",\"") != std::string::npos) {
                ofs << '"';
                for (char c : w) {
                    if (c == '"') ofs << '"';
                    ofs << c;
                }
                ofs << '"';
            } else {
                ofs << w;
            }
            ofs << ',' << lid << ',' << rid << ',' << cost << ',' << feature << '\n';
        });
        if (!read) ++failures;
    }
    if (failures > 0) {
        MECAB_REPORT("failures == 0", std::to_string(failures) +
                                          " rows or files cannot be assigned; nothing written: " + output);
        return false;
    }
    std::string reason;
    if (!WriteOutput(output, ofs.str(), nullptr, reason)) {
        MECAB_REPORT("ofs", reason);
        return false;
    }
    return true;
}

}  // namespace orvane2::open_jtalk::MeCab
