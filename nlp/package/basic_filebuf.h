// Standard streams whose I/O runs through a file record's callbacks, so that
// disk files and tar members are read with std::istream alike.
#pragma once

#include <istream>
#include <locale>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "nlp/platform/file.h"

namespace Kro {

class basic_filebuf : public std::streambuf {
public:
    basic_filebuf();  // disk files
    // Over other callbacks (the tar reader's); the table's handle is ignored.
    explicit basic_filebuf(const File& table);
    ~basic_filebuf() override;
    basic_filebuf(const basic_filebuf&) = delete;
    basic_filebuf& operator=(const basic_filebuf&) = delete;

    // Null when already open, the mode has no file form, or the open fails.
    basic_filebuf* open(const char* path, std::ios_base::openmode mode);
    // Null when not open or when writing pending output or closing fails.
    basic_filebuf* close();
    bool is_open() const noexcept { return handle_ != nullptr; }
    // True unless the imbued locale converts chars (no char facet does).
    bool always_noconv() const noexcept { return noConversion_; }

    // The C-runtime mode string of an open mode (without ate), or null.
    static const char* ModeString(std::ios_base::openmode mode) noexcept;

protected:
    int_type underflow() override;
    int_type pbackfail(int_type c) override;
    int_type overflow(int_type c) override;
    int sync() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
    // Before the first transfer only: (null, 0) makes the buffer unbuffered
    // (one byte a read); otherwise it transfers n bytes at a time in a buffer
    // of its own. Null once data is pending.
    std::streambuf* setbuf(char* s, std::streamsize n) override;
    // Records whether the locale's char conversion is the identity (it is
    // for every char-to-char facet); the bytes pass unchanged.
    void imbue(const std::locale& locale) override;

private:
    bool FlushOutput();
    // Where reads land: after the put-back area that keeps the last bytes
    // of the previous read, so that unget() works across a refill.
    char* ReadBase() noexcept { return buffer_.data() + kPutBack; }
    void ResetAreas() noexcept;

    static constexpr std::size_t kPutBack = 8;

    File table_;
    void* handle_ = nullptr;
    std::ios_base::openmode mode_{};
    std::size_t transferSize_;
    std::vector<char> buffer_;  // kPutBack bytes, then transferSize_ bytes
    bool noConversion_ = true;
};

class basic_ifstream : public std::istream {
public:
    basic_ifstream();
    explicit basic_ifstream(const File& table);
    explicit basic_ifstream(const char* path, std::ios_base::openmode mode = std::ios_base::in);
    explicit basic_ifstream(const std::string& path, std::ios_base::openmode mode = std::ios_base::in);
    void open(const char* path, std::ios_base::openmode mode = std::ios_base::in);
    void close();
    bool is_open() const noexcept { return buffer_.is_open(); }
    basic_filebuf* rdbuf() noexcept { return &buffer_; }

private:
    basic_filebuf buffer_;
};

class basic_ofstream : public std::ostream {
public:
    basic_ofstream();
    explicit basic_ofstream(const char* path, std::ios_base::openmode mode = std::ios_base::out);
    explicit basic_ofstream(const std::string& path, std::ios_base::openmode mode = std::ios_base::out);
    void open(const char* path, std::ios_base::openmode mode = std::ios_base::out);
    void close();
    bool is_open() const noexcept { return buffer_.is_open(); }

private:
    basic_filebuf buffer_;
};

}  // namespace Kro
