#include "nlp/config/kro_stoi.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace Kro {

std::int32_t stoi(const char* text, int base) {
    if (text == nullptr) throw std::invalid_argument("Kro::stoi");
    char* end = nullptr;
    const int saved = errno;
    errno = 0;
    // strtoll so that a value past 32 bits is seen as such on every
    // platform, whatever the width of long.
    const long long value = std::strtoll(text, &end, base);
    const int error = errno;
    errno = saved;
    if (end == text) throw std::invalid_argument("Kro::stoi");
    if (error == ERANGE || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        throw std::out_of_range("Kro::stoi");
    return static_cast<std::int32_t>(value);
}

}  // namespace Kro
