#include "nlp/package/basic_filebuf.h"

#include <algorithm>
#include <cstring>
#include <locale>

namespace Kro {
namespace {
constexpr std::size_t kBufferSize = 4096;
}

basic_filebuf::basic_filebuf() : basic_filebuf(DefaultFileTable()) {}

basic_filebuf::basic_filebuf(const File& table)
    : table_(table), transferSize_(kBufferSize), buffer_(kPutBack + kBufferSize) {
    table_.handle = nullptr;
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
}

void basic_filebuf::ResetAreas() noexcept {
    if (is_open())
        setg(ReadBase(), ReadBase(), ReadBase());
    else
        setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
}

basic_filebuf::~basic_filebuf() { close(); }

const char* basic_filebuf::ModeString(std::ios_base::openmode mode) noexcept {
    using std::ios_base;
    const auto bits = mode & ~(ios_base::ate | ios_base::binary);
    const bool binary = (mode & ios_base::binary) != 0;
    struct Row {
        ios_base::openmode bits;
        const char* text;
        const char* binaryText;
    };
    static const Row kRows[] = {
        {ios_base::in, "r", "rb"},
        {ios_base::out, "w", "wb"},
        {ios_base::out | ios_base::trunc, "w", "wb"},
        {ios_base::in | ios_base::out, "r+", "r+b"},
        {ios_base::app, "a", "ab"},
        {ios_base::out | ios_base::app, "a", "ab"},
        {ios_base::in | ios_base::app, "a+", "a+b"},
        {ios_base::in | ios_base::out | ios_base::app, "a+", "a+b"},
        {ios_base::in | ios_base::out | ios_base::trunc, "w+", "w+b"},
    };
    for (const auto& row : kRows)
        if (row.bits == bits) return binary ? row.binaryText : row.text;
    return nullptr;
}

basic_filebuf* basic_filebuf::open(const char* path, std::ios_base::openmode mode) {
    if (is_open() || path == nullptr || table_.open == nullptr) return nullptr;
    const char* text = ModeString(mode);
    if (text == nullptr) return nullptr;
    handle_ = table_.open(table_.user, path, text);
    if (handle_ == nullptr) return nullptr;
    mode_ = mode;
    ResetAreas();
    if ((mode & std::ios_base::ate) != 0 && seekoff(0, std::ios_base::end, mode) == pos_type(off_type(-1))) {
        close();
        return nullptr;
    }
    return this;
}

basic_filebuf* basic_filebuf::close() {
    if (!is_open()) return nullptr;
    bool ok = FlushOutput();
    // Flushing is for written data; on an input-only stream it has no meaning.
    const bool writes = (mode_ & (std::ios_base::out | std::ios_base::app)) != 0;
    if (writes && table_.flush != nullptr && table_.flush(table_.user, handle_) != 0) ok = false;
    if (table_.close(table_.user, handle_) != 0) ok = false;
    handle_ = nullptr;
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
    return ok ? this : nullptr;
}

bool basic_filebuf::FlushOutput() {
    if (pbase() == nullptr || pptr() == pbase()) return true;
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    const std::size_t written = table_.write(table_.user, pbase(), 1, pending, handle_);
    setp(ReadBase(), ReadBase() + transferSize_);
    return written == pending;
}

basic_filebuf::int_type basic_filebuf::underflow() {
    if (!is_open() || (mode_ & std::ios_base::in) == 0) return traits_type::eof();
    if (gptr() != nullptr && gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (pbase() != nullptr) {  // switching from writing to reading
        if (!FlushOutput()) return traits_type::eof();
        setp(nullptr, nullptr);
    }
    // The last bytes read stay in front of the new ones for put-back.
    std::size_t kept = 0;
    if (gptr() != nullptr && eback() != nullptr) {
        kept = std::min<std::size_t>(kPutBack, static_cast<std::size_t>(gptr() - eback()));
        std::memmove(ReadBase() - kept, gptr() - kept, kept);
    }
    const std::size_t got = table_.read(table_.user, ReadBase(), 1, transferSize_, handle_);
    setg(ReadBase() - kept, ReadBase(), ReadBase() + got);
    if (got == 0) return traits_type::eof();
    return traits_type::to_int_type(*gptr());
}

basic_filebuf::int_type basic_filebuf::pbackfail(int_type c) {
    if (!is_open() || (mode_ & std::ios_base::in) == 0) return traits_type::eof();
    if (gptr() == nullptr || gptr() == eback()) return traits_type::eof();
    // Reached when the byte before differs from c: the new byte stands in
    // the buffer only, the file keeps its own.
    gbump(-1);
    if (!traits_type::eq_int_type(c, traits_type::eof())) *gptr() = traits_type::to_char_type(c);
    return traits_type::not_eof(c);
}

std::streambuf* basic_filebuf::setbuf(char* s, std::streamsize n) {
    if ((gptr() != nullptr && gptr() != egptr()) || (pbase() != nullptr && pptr() != pbase())) return nullptr;
    transferSize_ = s == nullptr || n <= 0 ? 1 : static_cast<std::size_t>(n);
    buffer_.assign(kPutBack + transferSize_, '\0');
    ResetAreas();
    return this;
}

void basic_filebuf::imbue(const std::locale& locale) {
    noConversion_ = std::use_facet<std::codecvt<char, char, std::mbstate_t>>(locale).always_noconv();
}

basic_filebuf::int_type basic_filebuf::overflow(int_type c) {
    if (!is_open() || (mode_ & (std::ios_base::out | std::ios_base::app)) == 0) return traits_type::eof();
    if (pbase() == nullptr) {
        // Reading before: put the file where the reader is.
        if (gptr() != egptr()) {
            const off_type back = gptr() - egptr();
            if (table_.seek(table_.user, handle_, back, SEEK_CUR) != 0) return traits_type::eof();
        }
        setg(ReadBase(), ReadBase(), ReadBase());
        setp(ReadBase(), ReadBase() + transferSize_);
    } else if (!FlushOutput()) {
        return traits_type::eof();
    }
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int basic_filebuf::sync() {
    if (!is_open()) return 0;
    if (!FlushOutput()) return -1;
    if (table_.flush != nullptr && pbase() != nullptr && table_.flush(table_.user, handle_) != 0) return -1;
    return 0;
}

basic_filebuf::pos_type basic_filebuf::seekoff(off_type offset, std::ios_base::seekdir dir,
                                               std::ios_base::openmode) {
    const pos_type failed = pos_type(off_type(-1));
    if (!is_open() || !FlushOutput()) return failed;
    if (dir == std::ios_base::cur) offset -= egptr() - gptr();  // the file is ahead of the reader
    const int origin = dir == std::ios_base::beg ? SEEK_SET : dir == std::ios_base::cur ? SEEK_CUR : SEEK_END;
    ResetAreas();
    if (table_.seek(table_.user, handle_, offset, origin) != 0) return failed;
    const std::int64_t at = table_.tell(table_.user, handle_);
    return at < 0 ? failed : pos_type(off_type(at));
}

basic_filebuf::pos_type basic_filebuf::seekpos(pos_type position, std::ios_base::openmode which) {
    return seekoff(off_type(position), std::ios_base::beg, which);
}

basic_ifstream::basic_ifstream() : std::istream(nullptr) {
    init(&buffer_);
    imbue(std::locale::classic());
}

basic_ifstream::basic_ifstream(const File& table) : std::istream(nullptr), buffer_(table) {
    init(&buffer_);
    imbue(std::locale::classic());
}

basic_ifstream::basic_ifstream(const char* path, std::ios_base::openmode mode) : basic_ifstream() {
    open(path, mode);
}

basic_ifstream::basic_ifstream(const std::string& path, std::ios_base::openmode mode)
    : basic_ifstream(path.c_str(), mode) {}

void basic_ifstream::open(const char* path, std::ios_base::openmode mode) {
    if (buffer_.open(path, mode | std::ios_base::in) == nullptr)
        setstate(std::ios_base::failbit);
    else
        clear();
}

void basic_ifstream::close() {
    if (buffer_.close() == nullptr) setstate(std::ios_base::failbit);
}

basic_ofstream::basic_ofstream() : std::ostream(nullptr) {
    init(&buffer_);
    imbue(std::locale::classic());
}

basic_ofstream::basic_ofstream(const char* path, std::ios_base::openmode mode) : basic_ofstream() {
    open(path, mode);
}

basic_ofstream::basic_ofstream(const std::string& path, std::ios_base::openmode mode)
    : basic_ofstream(path.c_str(), mode) {}

void basic_ofstream::open(const char* path, std::ios_base::openmode mode) {
    if (buffer_.open(path, mode | std::ios_base::out) == nullptr)
        setstate(std::ios_base::failbit);
    else
        clear();
}

void basic_ofstream::close() {
    if (buffer_.close() == nullptr) setstate(std::ios_base::failbit);
}

}  // namespace Kro
