#include "nlp/cipher/cipher_reader.h"

#include <cstdlib>

namespace utilsFunc {
namespace {

std::uint64_t Mix64(std::uint64_t z) noexcept {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

unsigned char KeystreamByte(std::uint64_t key, std::uint64_t at) noexcept {
    return static_cast<unsigned char>(Mix64(key ^ ((at / 8) * 0x9E3779B97F4A7C15ULL)) >> (8 * (at % 8)));
}

}  // namespace

void Cipher::ApplyBlock(std::uint64_t offset, void* data, std::size_t size) const noexcept {
    auto* bytes = static_cast<unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) bytes[i] ^= KeystreamByte(key_, offset + i);
}

unsigned char Cipher::EncipherByte(unsigned char plain) noexcept {
    return static_cast<unsigned char>(plain ^ KeystreamByte(key_, position_++));
}

unsigned char Cipher::DecipherByte(unsigned char stored) noexcept {
    return static_cast<unsigned char>(stored ^ KeystreamByte(key_, position_++));
}

}  // namespace utilsFunc

namespace nlp {

std::optional<std::uint64_t> CipherKeyFromEnvironment() {
    const char* setting = std::getenv(kCipherKeyVariable);
    if (setting == nullptr || *setting == '\0') return kDefaultCipherKey;
    std::string digits = setting;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.erase(0, 2);
    if (digits.empty() || digits.size() > 16) return std::nullopt;
    std::uint64_t key = 0;
    for (char c : digits) {
        unsigned value = 0;
        if (c >= '0' && c <= '9') value = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') value = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') value = static_cast<unsigned>(c - 'A' + 10);
        else return std::nullopt;
        key = (key << 4) | value;
    }
    return key;
}

std::string EncipherForReader(const std::string& plain, std::uint64_t key) {
    std::string out = "x";
    const std::uint64_t size = plain.size();
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(size >> (8 * i)));
    std::string body = plain;
    utilsFunc::Cipher(key).ApplyBlock(0, body.data(), body.size());
    return out + body;
}

}  // namespace nlp

bool CipherReader::Open(std::istream& stream) {
    stream_ = &stream;
    cipher_.reset();
    remaining_ = 0;
    if (!stream.good() || stream.peek() != 'x') return true;
    const auto key = nlp::CipherKeyFromEnvironment();
    if (!key) {
        stream_ = nullptr;  // deliver nothing rather than garbage
        return false;
    }
    return Open(stream, *key);
}

bool CipherReader::Open(std::istream& stream, std::uint64_t key) {
    stream_ = &stream;
    cipher_.reset();
    remaining_ = 0;
    if (!stream.good() || stream.peek() != 'x') return true;
    stream.get();
    unsigned char head[8];
    if (!stream.read(reinterpret_cast<char*>(head), sizeof head)) {
        stream_ = nullptr;
        return false;
    }
    std::uint64_t size = 0;
    for (int i = 7; i >= 0; --i) size = (size << 8) | head[i];
    remaining_ = size;
    cipher_ = std::make_unique<utilsFunc::Cipher>(key);
    return true;
}

std::string CipherReader::ReadLine() {
    std::string line;
    if (stream_ == nullptr) return line;
    while (!cipher_ || remaining_ > 0) {
        const int c = stream_->get();
        if (c == std::char_traits<char>::eof()) break;
        unsigned char b = static_cast<unsigned char>(c);
        if (cipher_) {
            --remaining_;
            b = cipher_->DecipherByte(b);
        }
        if (b == '\r') continue;
        if (b == '\n') break;
        line.push_back(static_cast<char>(b));
    }
    return line;
}
