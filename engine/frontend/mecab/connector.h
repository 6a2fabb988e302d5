// Connection costs between adjacent words ("matrix.bin", used in place)
// and the feature-to-context-id tables used while compiling dictionaries.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "engine/frontend/mecab/mmap.h"
#include "engine/frontend/mecab/output_file.h"

namespace orvane2::open_jtalk::MeCab {

class Param;
class Iconv;

class Connector {
public:
    Connector() = default;
    virtual ~Connector() = default;

    bool open(const Param& param);
    bool open(const std::string& file);
    // Reads only the sizes from the first line of a "matrix.def". False with
    // what() empty when the file cannot be read; false with what() naming
    // the file and line when its sizes are not two whole numbers of 16 bits.
    bool openText(const std::string& file);
    void close();

    std::size_t left_size() const { return lsize_; }
    std::size_t right_size() const { return rsize_; }
    // l: right context id of the preceding word, r: left context id of
    // the following word. Both must be valid.
    int cost(std::size_t l, std::size_t r) const {
        std::int16_t v;
        std::memcpy(&v, matrix_ + 2 * (r * lsize_ + l), 2);
        return v;
    }
    bool is_valid(std::size_t l, std::size_t r) const { return l < lsize_ && r < rsize_; }

    // Writes "matrix.bin" from "matrix.def"; into `outputs` when given.
    static bool compile(const char* ifile, const char* ofile, OutputFiles* outputs = nullptr);

    const std::string& what() const { return what_; }

private:
    Mmap<short> cmmap_;
    const char* matrix_ = nullptr;
    std::size_t lsize_ = 0;
    std::size_t rsize_ = 0;
    std::string what_;
};

class ContextID {
public:
    virtual ~ContextID() = default;
    bool open(const char* lfile, const char* rfile, Iconv* iconv = nullptr);
    int lid(const char* feature) const;
    int rid(const char* feature) const;
    std::size_t left_size() const { return left_.size(); }
    std::size_t right_size() const { return right_.size(); }

private:
    std::map<std::string, int> left_;
    std::map<std::string, int> right_;
};

}  // namespace orvane2::open_jtalk::MeCab
