// sorvel-mecab-dict-index: compiles the Japanese morphological analyzer's
// dictionary directory (sys.dic, unk.dic, char.bin, matrix.bin, model.bin)
// or a user dictionary from CSV sources, with the options of the engine's
// own compiler. Progress of long builds goes to the standard error stream;
// the exit code is 0 on success and 1 when anything failed.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/foundation/engine_log.h"
#include "engine/frontend/mecab/dictionary_compiler.h"

namespace {

const char kUsage[] =
    "sorvel-mecab-dict-index: builds the Japanese morphological analyzer's dictionary files.\n"
    "\n"
    "  sorvel-mecab-dict-index -d SRC -o OUT [-f FROM] [-t TO]   every file of SRC into OUT\n"
    "  sorvel-mecab-dict-index -d SRC -u USER.dic [-f FROM] [-t TO] A.csv ...   a user dictionary\n"
    "\n"
    "SRC holds matrix.def, char.def, unk.def, the *.csv sources and optionally dicrc,\n"
    "left-id.def, right-id.def, rewrite.def, pos-id.def, feature.def and model.def.\n"
    "FROM is the sources' charset (UTF-8, EUC-JP, EUC-JP-MS, SHIFT_JIS, ...), TO the\n"
    "compiled one. EUC-JP is the standard JIS mapping; EUC-JP-MS reads the two-byte\n"
    "codes as Windows does (0xA1C1 as U+FF5E instead of U+301C).\n"
    "Problems are reported on the standard error stream with their file and line,\n"
    "or the output path and the system's cause. The exit code is 1 when any file\n"
    "could not be built; a failed build writes nothing and leaves earlier output\n"
    "as it was (every file goes in place only when all are written).\n"
    "\n"
    "Options of the compiler:\n";

bool WantsHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    return false;
}

// One line per step of a long build; building is shown in tenths.
class ProgressPrinter {
public:
    void operator()(const char* stage, const std::string& subject, std::size_t done, std::size_t total) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        if (total == 0) {
            std::fprintf(stderr, "%s: %s, %zu rows (%.1f s)\n", subject.c_str(), stage, done, seconds);
            return;
        }
        const std::size_t tenth = done * 10 / total;
        if (subject == subject_ && tenth == tenth_) return;
        subject_ = subject;
        tenth_ = tenth;
        std::fprintf(stderr, "%s: %s, %zu of %zu keys (%.1f s)\n", subject.c_str(), stage, done, total,
                     seconds);
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::string subject_;
    std::size_t tenth_ = 0;
};

// The compiler's reasons are this tool's output: shown whatever SORVEL_LOG says.
void PrintReason(int, const char* message) { std::fprintf(stderr, "%s\n", message); }

}  // namespace

int main(int argc, char** argv) {
    // Past a file-size limit a write fails (and the staged outputs are
    // removed) instead of the kernel ending the process mid-write.
    std::signal(SIGXFSZ, SIG_IGN);
    if (WantsHelp(argc, argv)) std::fputs(kUsage, stdout);
    std::fflush(stdout);
    orvane2::SetLogSink(PrintReason);
    ProgressPrinter printer;
    const int rc = orvane2::open_jtalk::MeCab::DictionaryIndexMain(
        argc, argv, nullptr,
        [&printer](const char* stage, const std::string& subject, std::size_t done, std::size_t total) {
            printer(stage, subject, done, total);
        });
    return rc == 0 ? 0 : 1;
}
