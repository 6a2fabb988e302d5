#include "engine/frontend/mecab/connector.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <new>
#include <stdexcept>
#include <sstream>
#include <vector>

#include "engine/foundation/engine_log.h"
#include "engine/frontend/mecab/iconv_utils.h"
#include "engine/frontend/mecab/output_file.h"
#include "engine/frontend/mecab/param.h"
#include "engine/frontend/mecab/utils.h"

namespace orvane2::open_jtalk::MeCab {

namespace {

std::vector<std::string> SplitBlanks(const std::string& line) {
    std::vector<std::string> cols;
    std::istringstream is(line);
    std::string c;
    while (is >> c) cols.push_back(c);
    return cols;
}

}  // namespace

bool Connector::open(const Param& param) {
    return open(create_filename(param.get_string("dicdir"), "matrix.bin"));
}

bool Connector::open(const std::string& file) {
    close();
    what_.clear();
    if (!cmmap_.open(file, "r")) {
        what_ = MECAB_CHECK_TEXT("cmmap_->open(filename, mode)", "cannot open: " + file);
        return false;
    }
    if (cmmap_.byte_size() == 0) {
        what_ = MECAB_CHECK_TEXT("matrix_", "matrix is NULL");
        close();
        return false;
    }
    // The byte size must be even as well: a trailing odd byte is damage.
    if (cmmap_.size() < 2 || cmmap_.byte_size() % 2 != 0) {
        what_ = MECAB_CHECK_TEXT("cmmap_->size() >= 2", "file size is invalid: " + file);
        close();
        return false;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(cmmap_.bytes());
    const std::size_t lsize = static_cast<std::size_t>(p[0] | p[1] << 8);
    const std::size_t rsize = static_cast<std::size_t>(p[2] | p[3] << 8);
    if (lsize * rsize + 2 != cmmap_.size()) {
        what_ = MECAB_CHECK_TEXT("static_cast<size_t>(lsize_ * rsize_ + 2) == cmmap_->size()",
                                 "file size is invalid: " + file);
        close();
        return false;
    }
    lsize_ = lsize;
    rsize_ = rsize;
    matrix_ = cmmap_.bytes() + 4;
    return true;
}

namespace {

// The "LSIZE RSIZE" first line of a matrix.def, each a whole number that
// fits the 16 bits matrix.bin stores it in.
bool ParseSizes(const std::string& line, long long& lsize, long long& rsize) {
    const std::vector<std::string> col = SplitBlanks(line);
    return col.size() == 2 && ParseDecimal(col[0], lsize) && ParseDecimal(col[1], rsize) && lsize >= 0 &&
           rsize >= 0 && lsize <= 0xFFFF && rsize <= 0xFFFF;
}

std::string LineOf(const std::string& file, std::size_t number) {
    return " (" + file + " line " + std::to_string(number) + ")";
}

}  // namespace

bool Connector::openText(const std::string& file) {
    close();
    what_.clear();
    std::ifstream ifs(native_path(std::string(file)));
    if (!ifs) return false;
    std::string line;
    std::getline(ifs, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    long long lsize = 0;
    long long rsize = 0;
    if (!ParseSizes(line, lsize, rsize)) {
        what_ =
            MECAB_CHECK_TEXT("lsize <= 0xffff && rsize <= 0xffff", "format error: " + line + LineOf(file, 1));
        return false;
    }
    lsize_ = static_cast<std::size_t>(lsize);
    rsize_ = static_cast<std::size_t>(rsize);
    return true;
}

void Connector::close() {
    cmmap_.close();
    matrix_ = nullptr;
    lsize_ = rsize_ = 0;
}

bool Connector::compile(const char* ifile, const char* ofile, OutputFiles* outputs) {
    std::string text;
    {
        std::ifstream ifs(native_path(std::string(ifile)), std::ios::binary);
        if (!ifs) {
            OutputLog(kLogWarning, "%s is not found. minimum setting is used.", ifile);
            text = "1 1\n0 0 0\n";
        } else {
            std::ostringstream os;
            os << ifs.rdbuf();
            text = os.str();
        }
    }
    // Every refusal names the file and the line.
    const auto at = [ifile](std::size_t number) { return LineOf(ifile, number); };
    std::istringstream is(text);
    std::string line;
    std::getline(is, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (SplitBlanks(line).size() != 2) {
        MECAB_REPORT("n == 2", "format error: " + line + at(1));
        return false;
    }
    long long lsize = 0;
    long long rsize = 0;
    if (!ParseSizes(line, lsize, rsize)) {
        MECAB_REPORT("lsize <= 0xffff && rsize <= 0xffff", "format error: " + line + at(1));
        return false;
    }
    std::vector<std::string> col;
    // The costs are built in the output image itself: one copy of what may
    // be gigabytes.
    const std::uint64_t bytes =
        2 * (static_cast<std::uint64_t>(lsize) * static_cast<std::uint64_t>(rsize) + 2);
    std::string out;
    try {
        out.assign(static_cast<std::size_t>(bytes), '\0');
    } catch (const std::bad_alloc&) {
        MECAB_REPORT("matrix allocated", "matrix is too large: " + std::to_string(lsize) + " x " +
                                             std::to_string(rsize) + " needs " + std::to_string(bytes) +
                                             " bytes, more than this process can allocate" + at(1));
        return false;
    } catch (const std::length_error&) {
        MECAB_REPORT("matrix allocated", "matrix is too large: " + std::to_string(lsize) + " x " +
                                             std::to_string(rsize) + " needs " + std::to_string(bytes) +
                                             " bytes" + at(1));
        return false;
    }
    const auto put16 = [&](std::size_t index, std::uint16_t v) {
        out[2 * index] = static_cast<char>(v);
        out[2 * index + 1] = static_cast<char>(v >> 8);
    };
    put16(0, static_cast<std::uint16_t>(lsize));
    put16(1, static_cast<std::uint16_t>(rsize));
    for (std::size_t number = 2; std::getline(is, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        col = SplitBlanks(line);
        if (col.size() != 3) {
            MECAB_REPORT("n == 3", "format error: " + line + at(number));
            return false;
        }
        long long l = 0;
        long long r = 0;
        long long c = 0;
        if (!ParseDecimal(col[0], l) || !ParseDecimal(col[1], r) || !ParseDecimal(col[2], c) ||
            c < std::numeric_limits<std::int32_t>::min() || c > std::numeric_limits<std::int32_t>::max()) {
            MECAB_REPORT("columns are integers", "not a number: " + line + at(number));
            return false;
        }
        if (!(l >= 0 && r >= 0 && l < lsize && r < rsize)) {
            MECAB_REPORT("l < lsize && r < rsize", "index values are out of range" + at(number));
            return false;
        }
        // Clamped like word costs: a cost past 16 bits must not turn over
        // into its opposite.
        put16(2 + static_cast<std::size_t>(r * lsize + l),
              static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp<long long>(c, -32768, 32767))));
    }
    std::string reason;
    if (!WriteOutput(ofile, out, outputs, reason)) {
        MECAB_REPORT("ofs", reason);
        return false;
    }
    return true;
}

namespace {

bool ReadIdFile(const char* file, std::map<std::string, int>* map, Iconv* iconv) {
    std::ifstream ifs(native_path(std::string(file)));
    if (!ifs) {
        MECAB_REPORT("ifs", std::string("no such file or directory: ") + file);
        return false;
    }
    std::string line;
    while (std::getline(ifs, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> col = SplitBlanks(line);
        if (col.size() != 2) {
            MECAB_REPORT("n == 2", "format error: " + line);
            return false;
        }
        std::string feature = col[1];
        if (iconv != nullptr) iconv->convert(&feature);
        map->emplace(feature, std::atoi(col[0].c_str()));
    }
    return true;
}

}  // namespace

bool ContextID::open(const char* lfile, const char* rfile, Iconv* iconv) {
    return ReadIdFile(lfile, &left_, iconv) && ReadIdFile(rfile, &right_, iconv);
}

int ContextID::lid(const char* feature) const {
    auto it = left_.find(feature);
    if (it == left_.end()) {
        MECAB_REPORT("it != left_.end()", std::string("cannot find LEFT-ID  for ") + feature);
        return -1;
    }
    return it->second;
}

int ContextID::rid(const char* feature) const {
    auto it = right_.find(feature);
    if (it == right_.end()) {
        MECAB_REPORT("it != right_.end()", std::string("cannot find RIGHT-ID  for ") + feature);
        return -1;
    }
    return it->second;
}

}  // namespace orvane2::open_jtalk::MeCab
