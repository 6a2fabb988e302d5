// sorvel-nlp-pack: builds a language package for libsorvel_nlp from its
// source tree (see package_source.h for what each source becomes).
//
//   sorvel-nlp-pack [--tar] SOURCE_DIR OUTPUT
//
// OUTPUT is written as a directory package, or as a tar package when
// --tar is given or OUTPUT ends in ".tar". Faults are printed as
// "FILE:LINE: message"; nothing is written then.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/nlppack/package_source.h"
#include "tools/nlppack/package_writer.h"

namespace {

void Usage(std::FILE* to) {
    std::fputs(
        "usage: sorvel-nlp-pack [--tar] SOURCE_DIR OUTPUT\n"
        "  Compiles NAME.csv word lists, matrix.def, char.def and NAME.utf8 text files of\n"
        "  SOURCE_DIR and copies every other file, into the package OUTPUT: a directory,\n"
        "  or a tar archive with --tar or when OUTPUT ends in .tar.\n",
        to);
}

// True when `output` is the folder `source` or lies inside it: its package
// would be read back as source on the next run.
bool InsideSource(const std::string& source, const std::string& output) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path from = fs::weakly_canonical(fs::absolute(source, error), error);
    const fs::path to = fs::weakly_canonical(fs::absolute(output, error), error);
    if (error) return false;
    auto f = from.begin();
    auto t = to.begin();
    for (; f != from.end() && !f->empty(); ++f, ++t)
        if (t == to.end() || *f != *t) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Past a file-size limit a write fails (and the staged outputs are
    // removed) instead of the kernel ending the process mid-write.
    std::signal(SIGXFSZ, SIG_IGN);
    bool tar = false;
    std::string source, output;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        }
        if (arg == "--tar") {
            tar = true;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "sorvel-nlp-pack: unknown option %s\n", arg.c_str());
            Usage(stderr);
            return 2;
        } else if (positional == 0) {
            source = arg;
            ++positional;
        } else if (positional == 1) {
            output = arg;
            ++positional;
        } else {
            std::fprintf(stderr, "sorvel-nlp-pack: unexpected argument %s\n", arg.c_str());
            return 2;
        }
    }
    if (positional != 2) {
        Usage(stderr);
        return 2;
    }
    if (output.size() >= 4 && output.compare(output.size() - 4, 4, ".tar") == 0) tar = true;
    if (InsideSource(source, output)) {
        std::fprintf(stderr, "sorvel-nlp-pack: the output %s is the source folder %s or lies inside it\n",
                     output.c_str(), source.c_str());
        return 2;
    }

    const nlppack::BuildResult built = nlppack::BuildPackage(
        source, [](const std::string& line) { std::fprintf(stderr, "sorvel-nlp-pack: %s\n", line.c_str()); });
    for (const std::string& error : built.errors) std::fprintf(stderr, "%s\n", error.c_str());
    if (!built.errors.empty()) return 1;
    if (built.members.empty()) {
        std::fprintf(stderr, "sorvel-nlp-pack: %s holds no files: no package written\n", source.c_str());
        return 1;
    }
    std::string error;
    const bool written = tar ? nlppack::WriteTarPackage(built.members, output, error)
                             : nlppack::WriteDirectoryPackage(built.members, output, error);
    if (!written) {
        std::fprintf(stderr, "sorvel-nlp-pack: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "sorvel-nlp-pack: %zu members into %s\n", built.members.size(), output.c_str());
    return 0;
}
