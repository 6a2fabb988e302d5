/*
 * Writes package members either as a folder tree or as one ustar archive. The folder form stages
 * each file and commits them together, and on failure it takes back the folders it made. The tar
 * form builds the whole archive in memory and hands it to a single write.
 */
#include "tools/nlppack/package_writer.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/file/staged_files.h"

namespace nlppack {

namespace {

namespace fs = std::filesystem;

// The library reads a tar package's members under this folder.
constexpr char kTarRoot[] = "lang/";

// Writes width - 1 digits and leaves the last byte as it was, the NUL from the header's zero fill
// in most fields. The value must fit: the 11 digits of the size field reach just below 8 GiB.
void PutOctal(char* field, std::size_t width, unsigned long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*llo", static_cast<int>(width - 1), value);
    std::memcpy(field, text, width - 1);
}

// One ustar header; a name longer than 100 bytes goes into the prefix field
// (cut at a "/"). False when it fits neither way.
bool Header(const std::string& name, std::size_t size, char (&h)[512]) {
    std::memset(h, 0, sizeof h);
    std::string prefix, leaf = name;
    if (name.size() > 100) {
        // Searching from here leaves a leaf of at most 100 bytes: for a name of 120 the search
        // starts at 19, and a slash there leaves exactly 100. The first hit gives the shortest
        // prefix, so if that is over 155 no other cut helps.
        const std::size_t cut = name.find('/', name.size() - 101);
        if (cut == std::string::npos || cut == 0 || cut > 155) return false;
        prefix = name.substr(0, cut);
        leaf = name.substr(cut + 1);
    }
    std::memcpy(h, leaf.data(), leaf.size());
    PutOctal(h + 100, 8, 0644);
    PutOctal(h + 108, 8, 0);
    PutOctal(h + 116, 8, 0);
    PutOctal(h + 124, 12, size);
    PutOctal(h + 136, 12, 0);
    h[156] = '0';
    std::memcpy(h + 257, "ustar", 6);
    std::memcpy(h + 263, "00", 2);
    std::memcpy(h + 345, prefix.data(), prefix.size());
    // The checksum is taken with its own field as blanks and must come after all other fields are
    // set. The largest sum, 512 * 255, is 377000 in octal and fits the six digits.
    std::memset(h + 148, ' ', 8);
    unsigned long long sum = 0;
    for (unsigned char c : h) sum += c;
    PutOctal(h + 148, 7, sum);
    h[155] = ' ';
    return true;
}

}  // namespace

bool WriteDirectoryPackage(const Members& members, const std::string& dir, std::string& error) {
    // Folders made for this package, outermost first: removed again (when
    // empty) if the package is not written.
    std::vector<fs::path> made;
    const auto make = [&](const fs::path& folder) {
        std::vector<fs::path> missing;
        std::error_code ec;
        for (fs::path p = folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
            missing.push_back(p);
            if (p == p.parent_path()) break;
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            // create_directory also returns false for a folder that already exists, so only a set
            // `ec` means failure.
            if (!fs::create_directory(*it, ec) && ec) {
                error = "cannot create " + it->string() + ": " + ec.message();
                return false;
            }
            made.push_back(*it);
        }
        if (!fs::is_directory(folder, ec)) {
            error = "cannot create " + folder.string() + ": " +
                    std::make_error_code(std::errc::not_a_directory).message();
            return false;
        }
        return true;
    };
    const auto unmake = [&] {
        std::error_code ignored;
        for (auto it = made.rbegin(); it != made.rend(); ++it) fs::remove(*it, ignored);  // only if empty
    };
    sorvel::file::StagedFiles files;
    for (const auto& [name, bytes] : members) {
        const fs::path path = fs::path(dir) / name;
        if (!make(path.parent_path()) || !files.Stage(path.string(), bytes)) {
            // `error` must come in empty: a message already there is taken as the one from `make`,
            // and the staging error would be lost.
            if (error.empty()) error = files.error();
            // Staged files go first, since a folder that still holds one could not be removed.
            files.Abandon();
            unmake();
            return false;
        }
    }
    if (!files.Commit()) {
        error = files.error();
        unmake();
        return false;
    }
    return true;
}

bool WriteTarPackage(const Members& members, const std::string& file, std::string& error) {
    std::string archive;
    for (const auto& [name, bytes] : members) {
        char header[512];
        if (!Header(kTarRoot + name, bytes.size(), header)) {
            error = "member name too long for a tar archive: " + name;
            return false;
        }
        archive.append(header, sizeof header);
        archive += bytes;
        // Pads to a full block: 1000 bytes get 24 more, and the outer modulo keeps 1024 bytes from
        // getting 512.
        archive.append((512 - bytes.size() % 512) % 512, '\0');
    }
    // Two zero blocks mark the end of a tar archive.
    archive.append(1024, '\0');
    return sorvel::file::WriteWholeFile(file, archive, error);
}

}  // namespace nlppack
