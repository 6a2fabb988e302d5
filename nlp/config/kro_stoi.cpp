#include "nlp/config/kro_stoi.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace Kro {

long stoi(const char* text, int base) {
    if (text == nullptr) throw std::invalid_argument("Kro::stoi");
    char* end = nullptr;
    const int saved = errno;
    errno = 0;
    const long value = std::strtol(text, &end, base);
    const int error = errno;
    errno = saved;
    if (end == text) throw std::invalid_argument("Kro::stoi");
    if (error == ERANGE) throw std::out_of_range("Kro::stoi");
    return value;
}

}  // namespace Kro
