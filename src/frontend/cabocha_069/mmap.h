// A package member read whole into memory (the name is historical: nothing is
// mapped). The package is borrowed and must be set before open.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "src/frontend/cabocha_069/error_log.h"

namespace Kro {
class IPackage;
}

namespace CaboCha {

class Mmap {
public:
    void setPackage(Kro::IPackage* package) { package_ = package; }
    bool open(const char* name);
    void close();
    const char* begin() const { return data_.get(); }
    const char* end() const { return data_.get() + size_; }
    std::size_t size() const { return size_; }
    const char* what() { return log_.Text(); }

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::string name_;
    Kro::IPackage* package_ = nullptr;
    ErrorLog log_;
};

}  // namespace CaboCha
