// The error text every parser object carries: written with stream operators,
// taken back as one C string.
#pragma once

#include <sstream>
#include <string>

namespace CaboCha {

class ErrorLog {
public:
    template <class T>
    ErrorLog& operator<<(const T& value) {
        stream_ << value;
        return *this;
    }
    // Valid until the next call.
    const char* Text() {
        kept_ = stream_.str();
        return kept_.c_str();
    }
    void Clear() {
        stream_.str(std::string());
        stream_.clear();
    }

private:
    std::ostringstream stream_;
    std::string kept_;
};

}  // namespace CaboCha
