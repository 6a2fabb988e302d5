// Dictionary packages as a folder: the dependency parser's resource file
// "cabochamrc" and its model members, any of which may be missing, a
// folder or damaged. Byte 0 chooses the shape (bit 0..2: chunk.txt,
// dep.txt, ne.txt are folders; bit 3: cabochamrc is a folder; bit 4: no
// cabochamrc); the rest holds the texts of cabochamrc, chunk.txt, dep.txt
// and ne.txt, separated by NUL bytes. The parser is made from the package
// and, when it loads, parses a few sentences; every member is also read
// whole, which must refuse folders and give a file's exact bytes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/common/fuzz_support.h"
#include "nlp/package/dir_package.h"
#include "src/frontend/cabocha_069/mmap.h"
#include "src/frontend/cabocha_069/parser.h"
#include "src/frontend/cabocha_069/tree.h"

namespace {

namespace fs = std::filesystem;

const char* const kMembers[] = {"cabochamrc", "chunk.txt", "dep.txt", "ne.txt"};

const std::string& ScratchDir() {
    static const std::string dir = fuzz::ScratchPath("dir_package_fuzz");
    return dir;
}

// The package folder of one input.
void Lay(const std::uint8_t* data, std::size_t size) {
    std::error_code ignored;
    fs::remove_all(ScratchDir(), ignored);
    fs::create_directories(ScratchDir());
    const unsigned shape = size > 0 ? data[0] : 0;
    std::vector<std::string> texts(4);
    std::size_t part = 0;
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == 0 && part < 3) {
            ++part;
            continue;
        }
        texts[part] += static_cast<char>(data[i]);
    }
    for (int m = 0; m < 4; ++m) {
        const fs::path path = fs::path(ScratchDir()) / kMembers[m];
        const bool folder = m == 0 ? (shape & 8) != 0 : (shape >> (m - 1) & 1) != 0;
        if (m == 0 && (shape & 16) != 0) continue;
        if (folder) {
            fs::create_directories(path / "inside");
        } else {
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            file.write(texts[m].data(), static_cast<std::streamsize>(texts[m].size()));
        }
    }
}

void ReadMembers(Kro::DirPackage& package) {
    for (const char* name :
         {"cabochamrc", "chunk.txt", "dep.txt", "ne.txt", "", ".", "absent", "chunk.txt/inside"}) {
        CaboCha::Mmap member;
        member.setPackage(&package);
        const fs::path path = fs::path(ScratchDir()) / name;
        std::error_code ec;
        const bool file = *name != '\0' && fs::is_regular_file(path, ec);
        const bool opened = member.open(name);
        if (opened != file) __builtin_trap();  // a folder or a missing member read as one
        if (!opened) continue;
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (std::string(member.begin(), member.size()) != bytes) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Lay(data, size);
    fuzz::AllocationBudget budget(size, 64, 1 << 20);
    fuzz::Guarded([&] {
        Kro::DirPackage package(ScratchDir());
        ReadMembers(package);
        auto parser = CaboCha::CreateCaboChaParser(&package);
        if (!parser) return;
        for (const char* input : {"x\tN,a\ny\tN,b\ny\tV,c\nEOS\n", "* 0 -1D\na\tN,x\n* 1 -1D\nb\tN,y\nEOS\n",
                                  "\xe6\x9d\xb1\tN\nEOS\n", "EOS\n", ""}) {
            (void)parser->parse(input);
            (void)parser->parseToText(input);
        }
    });
    return 0;
}
