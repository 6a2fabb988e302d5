// A dictionary package that is one ustar tar archive, looked up under a root
// directory inside it. Every call opens the archive afresh, so the package
// holds only its two paths and separate members read independently. Each
// header is checked (checksum, octal size) before its member is used, reads
// never leave the member's bytes, and names that would leave the package
// (".." components, absolute names) are never matched.
#pragma once

#include <string>

#include "nlp/package/package.h"

namespace Kro {

class TarFilePackage : public IPackage {
public:
    TarFilePackage(std::string archivePath, std::string root)
        : archivePath_(std::move(archivePath)), root_(std::move(root)) {}

    // Only the modes "r", "rt" (text: CR LF read as LF) and "rb".
    File* openFile(const char* name, const char* mode) override;
    // Only in and binary may be set; anything else gives a stream with badbit.
    basic_ifstream* openStream(const char* name, std::ios_base::openmode mode) override;
    bool exists(const char* name) override;
    bool isDirectory(const char* name) override;

private:
    std::string LookupName(const char* name) const;

    std::string archivePath_;
    std::string root_;
};

// Header field parsers, exposed for the tests of hostile headers.
namespace tar {
// Octal digits of a field up to `width` bytes, ended by NUL or blank; false
// for any other byte. An empty field is 0.
bool ParseOctal(const unsigned char* field, std::size_t width, std::int64_t& value) noexcept;
// The stored checksum equals the unsigned or the signed byte sum.
bool ChecksumMatches(const unsigned char* header) noexcept;
}  // namespace tar

}  // namespace Kro
