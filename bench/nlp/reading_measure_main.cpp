// nlp-reading-measure: how many sentences of a hand-read set a language
// package reads exactly (long vowels compared leniently).
//
//   nlp-reading-measure PACKAGE SENTENCES.tsv [EXEC]
//
// Prints each miss as "LINE: TEXT / expected / read" and then
// "N of M exact"; EXEC defaults to 0x64 (morphemes, numbers, pauses).
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "tests/nlp/support/reading_measure.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: nlp-reading-measure PACKAGE SENTENCES.tsv [EXEC]\n");
        return 2;
    }
    const auto sentences = reading_measure::ReadSentences(argv[2]);
    if (sentences.empty()) {
        std::fprintf(stderr, "nlp-reading-measure: %s holds no sentence\n", argv[2]);
        return 1;
    }
    nlp::Initialize();
    const std::string config = (std::filesystem::temp_directory_path() /
                                ("nlp-reading-measure-" + std::to_string(getpid()) + ".conf"))
                                   .string();
    const bool loaded =
        reading_measure::RegisterPackage(config, argv[1], "measure", argc == 4 ? argv[3] : "0x64");
    std::filesystem::remove(config);
    if (!loaded) {
        std::fprintf(stderr, "nlp-reading-measure: the package %s does not load\n", argv[1]);
        nlp::Terminate();
        return 1;
    }
    const auto outcomes = reading_measure::Measure("measure", sentences);
    int exact = 0;
    for (const auto& o : outcomes) {
        if (o.exact) {
            ++exact;
            continue;
        }
        std::printf("%d: %s\n  expected %s\n  read     %s\n  phonetic %s\n", o.sentence.line,
                    o.sentence.text.c_str(), reading_measure::ReadingOf(o.sentence.reading).c_str(),
                    o.read.c_str(), o.phonetic.c_str());
    }
    std::printf("%d of %zu exact\n", exact, sentences.size());
    nlp::Terminate();
    return outcomes.size() == sentences.size() ? 0 : 1;
}
