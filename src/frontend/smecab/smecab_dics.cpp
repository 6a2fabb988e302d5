#include "src/frontend/smecab/smecab_dics.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "nlp/cipher/cipher_reader.h"
#include "nlp/package/package.h"

namespace FE_SMecab {
namespace {

constexpr std::int16_t kUnknownCosts[12] = {2338,  5059, 11218, 6765, 6912, 7016,
                                            11140, 8697, 8026,  5059, 5059, 5059};
// A class name table larger than this is not a character-class file.
constexpr std::uint32_t kMaxClassCount = 4096;

void StripCarriageReturn(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

// Parses an optionally signed decimal from `p`, advancing it; 0 without
// digits.
long ParseDecimal(const char*& p, bool allowSign) {
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (allowSign && (*p == '-' || *p == '+')) negative = *p++ == '-';
    long value = 0;
    while (*p >= '0' && *p <= '9') {
        if (value < 1000000000L) value = value * 10 + (*p - '0');
        ++p;
    }
    return negative ? -value : value;
}

}  // namespace

bool SMecabDics::Load(Kro::IPackage* package) {
    if (package == nullptr) return false;
    std::unique_ptr<Kro::basic_ifstream> rc(package->openStream("smecabrc", std::ios_base::in));
    if (!rc || !rc->good()) return false;
    const std::string prefix = "smecab/";
    std::string line;
    while (std::getline(*rc, line)) {
        StripCarriageReturn(line);
        if (line.empty() || line[0] == ';' || line.compare(0, 2, "//") == 0) continue;
        if (!ParseRcLine(package, prefix, line)) return false;
    }
    return LoadMatrixAndCharClasses(package, prefix);
}

bool SMecabDics::ParseRcLine(Kro::IPackage* package, const std::string& prefix, const std::string& line) {
    std::istringstream words(line);
    std::string keyword;
    if (!(words >> keyword)) return false;
    if (keyword != "sysdic" && keyword != "userdic" && keyword != "optdic") return false;
    std::string name;
    while (words >> name) {
        if (setCount_ >= sets_.size()) return false;
        if (sets_[setCount_].Open(package, prefix + name, nullptr) != 0) return false;
        ++setCount_;
    }
    return true;
}

bool SMecabDics::LoadMatrixAndCharClasses(Kro::IPackage* package, const std::string& prefix) {
    std::string bytes;
    if (!ReadPackageMember(package, prefix + "matrix.bin", bytes) || bytes.size() < 4) return false;
    const auto* m = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto rows = static_cast<std::int16_t>(Le16(m));
    const auto length = static_cast<std::int16_t>(Le16(m + 2));
    if (rows < 0 || length < 0) return false;
    const std::size_t cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(length);
    if ((bytes.size() - 4) / 2 < cells) return false;
    matrix_.assign(cells, 0);
    for (std::size_t i = 0; i < cells; ++i) matrix_[i] = static_cast<std::int16_t>(Le16(m + 4 + 2 * i));
    rows_ = rows;
    rowLength_ = length;

    for (std::size_t i = 0; i < unknown_.size(); ++i) {
        SMecabToken token;
        token.word0 = kUnknownPosId | 0x2000;
        token.cost = kUnknownCosts[i];
        unknown_[i].assign(1, token);
    }

    if (!ReadPackageMember(package, prefix + "char.bin", bytes) || bytes.size() < 4) return false;
    const auto* c = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::uint32_t classes = Le32(c);
    if (classes > kMaxClassCount) return false;
    const std::size_t namesEnd = 4 + std::size_t{classes} * 32;
    if (bytes.size() < namesEnd) return false;
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < classes; ++i) {
        const char* n = bytes.data() + 4 + std::size_t{i} * 32;
        std::size_t len = 0;
        while (len < 32 && n[len] != '\0') ++len;
        names.emplace_back(n, len);
    }
    if ((bytes.size() - namesEnd) / 4 < kCharInfoCount) return false;
    std::vector<std::uint32_t> info(kCharInfoCount, 0);
    for (std::size_t i = 0; i < kCharInfoCount; ++i) info[i] = Le32(c + namesEnd + 4 * i);
    classNames_ = std::move(names);
    charInfo_ = std::move(info);

    LoadWordCosts(package, prefix);
    return true;
}

void SMecabDics::ReadWordCostLine(const std::string& line) {
    if (line.empty() || line[0] == ';') return;
    const char* p = line.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    const bool star = *p == '*';
    long id = ParseDecimal(p, false);
    std::uint16_t key = static_cast<std::uint16_t>(id);
    if (key == 0 && star) {
        key = kFallbackCostKey;
        ++p;
    }
    const auto base = static_cast<std::int16_t>(ParseDecimal(p, true));
    const auto spread = static_cast<std::int16_t>(ParseDecimal(p, true));
    wordCosts_[key] = {base, spread};
}

bool SMecabDics::LoadWordCosts(Kro::IPackage* package, const std::string& prefix) {
    wordCosts_[kFallbackCostKey] = {9000, 2000};
    if (package == nullptr) return false;
    std::unique_ptr<Kro::basic_ifstream> bin(
        package->openStream((prefix + "wcost.bin").c_str(), std::ios_base::binary));
    if (bin && bin->good()) {
        CipherReader reader;
        if (reader.Open(*bin) && reader.IsEnciphered()) {
            while (reader.Remaining() > 0 && !bin->eof()) ReadWordCostLine(reader.ReadLine());
            return true;
        }
        // A plain "wcost.bin" ends the load as if no word-cost file were
        // there: "wcost.def" is not read.
        return false;
    }
    bin.reset();
    std::unique_ptr<Kro::basic_ifstream> def(
        package->openStream((prefix + "wcost.def").c_str(), std::ios_base::in));
    if (!def || !def->good()) return false;
    std::string line;
    while (std::getline(*def, line)) {
        StripCarriageReturn(line);
        ReadWordCostLine(line);
    }
    return true;
}

int SMecabDics::ConnectionCost(std::uint16_t prev, std::uint16_t next) const noexcept {
    if (next >= static_cast<std::uint16_t>(rows_) || prev >= static_cast<std::uint16_t>(rowLength_)) return 0;
    return matrix_[std::size_t{next} * static_cast<std::size_t>(rowLength_) + prev];
}

std::pair<std::int16_t, std::int16_t> SMecabDics::WordCost(std::uint16_t posId) const {
    auto it = wordCosts_.find(posId);
    if (it == wordCosts_.end()) it = wordCosts_.find(kFallbackCostKey);
    if (it == wordCosts_.end()) throw std::out_of_range("invalid map<K, T> key");
    return it->second;
}

}  // namespace FE_SMecab
