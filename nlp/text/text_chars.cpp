#include "nlp/text/text_chars.h"

#include "nlp/util/encoding.h"

namespace nlp {

std::size_t TextCharLength(const char* data, std::size_t available, std::int32_t encoding) noexcept {
    if (available == 0) return 0;
    const auto lead = static_cast<unsigned char>(data[0]);
    std::size_t len = 1;
    if (encoding == 0) {
        if (lead >= 0xF0)
            len = 4;
        else if (lead >= 0xE0)
            len = 3;
        else if (lead >= 0xC0)
            len = 2;
    } else if (encoding == 1) {
        if ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) len = 2;
    }
    return len < available ? len : available;
}

std::size_t CountTextChars(const char* data, std::size_t bytes, std::int32_t encoding) noexcept {
    std::size_t count = 0;
    for (std::size_t o = 0; o < bytes; ++count) o += TextCharLength(data + o, bytes - o, encoding);
    return count;
}

std::size_t StepTextChars(const char* data, std::size_t length, std::size_t chars,
                          std::int32_t encoding) noexcept {
    std::size_t o = 0;
    for (std::size_t i = 0; i < chars && o < length; ++i) o += TextCharLength(data + o, length - o, encoding);
    return o;
}

std::string ConvertTextEncoding(const std::string& text, std::int32_t from, std::int32_t to) {
    if (from == to) return text;
    if (from == 1 && to == 0) return Cp932ToUtf8(text.data(), text.size(), " ");
    if (from == 0 && to == 1) return Utf8ToCp932(text.data(), text.size(), " ");
    return std::string();
}

std::size_t ValidTextPrefix(const char* data, std::size_t length, std::int32_t encoding) noexcept {
    if (data == nullptr) return 0;
    if (encoding == 0) return Utf8ValidLength(data, length);
    if (encoding == 1) return Cp932ValidLength(data, length);
    return length;
}

}  // namespace nlp
