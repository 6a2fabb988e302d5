#include "tools/langgen/full/full_language.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "engine/frontend/english/english_text_analyzer.h"
#include "engine/frontend/english/english_unknown_word_analyzer.h"
#include "engine/label/structured_text.h"
#include "tools/langgen/en_directory_writer.h"
#include "tools/langgen/full/letter_alignment.h"
#include "tools/langgen/full/syllable_trainer.h"
#include "tools/langgen/full/tag_model.h"
#include "tools/langgen/full/tree_trainer.h"

namespace langgen {

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("langgen: cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Label(const std::vector<std::string>& phones) {
    if (phones.empty()) return "-";
    std::string out;
    for (const std::string& p : phones) out += (out.empty() ? "" : "/") + p;
    return out;
}

std::vector<std::string> FlatPhones(const LexiconCandidate& candidate) {
    std::vector<std::string> phones;
    for (const LexiconSyllable& s : candidate.syllables)
        phones.insert(phones.end(), s.phones.begin(), s.phones.end());
    return phones;
}

// The lexicon's part-of-speech letters as plain detailed tags, for a
// language without a trained tagger.
std::string DetailedOf(const std::string& lexicon_pos) {
    if (lexicon_pos == "v" || lexicon_pos == "v_p" || lexicon_pos == "vl") return "VB";
    if (lexicon_pos == "j") return "JJ";
    if (lexicon_pos == "dt") return "DT";
    return "NN";
}

// The detailed tag a word line of the trained tagger names: the most
// frequent tag of the word that fits the candidate's letter, else the
// letter's usual tag. The tagger takes its candidates from the tag lines;
// this only has to be a tag it knows.
std::string DetailedOf(const TagModel& tags, const std::string& spelling, const std::string& lexicon_pos) {
    for (const TagCount& c : tags.TagsOf(spelling)) {
        if (tags.Agrees(c.tag, lexicon_pos)) return c.tag;
    }
    const char* usual = lexicon_pos == "v"     ? "vb"
                        : lexicon_pos == "v_p" ? "vbd"
                        : lexicon_pos == "j"   ? "jj"
                        : lexicon_pos == "dt"  ? "at"
                                               : "nn";
    const std::vector<std::string>& known = tags.Tags();
    if (std::find(known.begin(), known.end(), usual) != known.end()) return usual;
    return known.size() > 1 ? known[1] : std::string(usual);
}

// The dictionary's candidate filter: the class or the coarse part of
// speech of the words that take this reading. Determiners have a class of
// their own ("a" as ax); content readings keep their letter, which is the
// coarse part of speech of the tags that fit it (n, v, v_p, j).
std::string FilterOf(const std::string& lexicon_pos) {
    if (lexicon_pos.empty()) return "";
    if (lexicon_pos == "dt") return "det";
    return lexicon_pos;
}

std::string SampleLines(const std::set<std::string>& kinds) {
    return DescriptionLinesOf(SampleDescription(), kinds, true);
}

// Settings always, and the number readings until the tagger's lines bring
// their own; without a corpus, the sample's tags, phrasing and tones too.
std::string TaggerLines(const TagModel* tags, const std::vector<std::string>& vocabulary) {
    std::string out = SampleLines({"config"});
    if (tags == nullptr) {
        return out + SampleLines({"pos", "mark", "oov", "bigram", "phrase", "number", "tobi"}) +
               "class det\n";
    }
    const std::string lines = tags->DescriptionLines(vocabulary);
    if (lines.find("\nnumber ") == std::string::npos && lines.find("\nfst ") == std::string::npos) {
        out += SampleLines({"number"});
    }
    return out + lines;
}

std::size_t EditDistance(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string DescriptionLinesOf(const std::string& description, const std::set<std::string>& kinds,
                               bool keep) {
    std::istringstream in(description);
    std::string out, line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if ((kinds.count(kind) != 0) == keep) out += line + "\n";
    }
    return out;
}

FullLanguage BuildLexiconDescription(const Lexicon& lexicon, const FullOptions& options,
                                     const TagModel* tags) {
    FullLanguage out;
    out.lexicon_words = lexicon.size();

    // Held-out words: a fixed stream of draws, one per spelling in order.
    std::mt19937 random(options.seed);
    std::vector<bool> held(lexicon.size(), false);
    const double limit = options.held_out * 4294967296.0;
    for (std::size_t k = 0; k < lexicon.size(); ++k) held[k] = static_cast<double>(random()) < limit;

    Lexicon training;
    for (std::size_t k = 0; k < lexicon.size(); ++k) {
        if (!held[k]) training.push_back(lexicon[k]);
    }
    LetterAligner aligner;
    aligner.Train(training);

    std::ostringstream words;
    std::vector<SyllabifiedWord> syllabified;
    std::vector<std::size_t> trained;  // lexicon entries the models learn from
    for (std::size_t k = 0; k < lexicon.size(); ++k) {
        const LexiconEntry& entry = lexicon[k];
        for (std::size_t c = 0; c < entry.candidates.size(); ++c) {
            const LexiconCandidate& candidate = entry.candidates[c];
            ++out.lexicon_candidates;
            std::vector<LetterSyllable> split;
            const bool aligned = aligner.Split(entry.spelling, candidate, split);
            words << "word " << entry.spelling << ' ' << PronunciationText(candidate) << ' '
                  << (tags != nullptr ? DetailedOf(*tags, entry.spelling, candidate.pos)
                                      : DetailedOf(candidate.pos));
            const std::string ends = aligned && split.size() > 1 ? SyllableEnds(split, entry.spelling) : "";
            if (!ends.empty()) words << " syllable=" << ends;
            // With a tagger, the filter is the part of speech the word is tagged
            // with when it takes this reading: "does" v is aux, not v.
            const std::string filter = tags != nullptr ? tags->CandidatePosOf(entry.spelling, candidate.pos)
                                                       : FilterOf(candidate.pos);
            if (!filter.empty()) words << " filter=" << filter;
            words << '\n';
            if (c != 0) continue;
            if (held[k]) {
                const std::string letters = LettersOf(entry.spelling);
                if (!letters.empty()) out.held_out.push_back({letters, FlatPhones(candidate)});
                continue;
            }
            if (!aligned) continue;
            trained.push_back(k);
            SyllabifiedWord word;
            for (const LetterSyllable& syllable : split) {
                word.letters += syllable.letters;
                for (std::size_t l = 0; l < syllable.letters.size(); ++l) {
                    word.ends.push_back(l + 1 == syllable.letters.size());
                }
            }
            syllabified.push_back(std::move(word));
        }
    }
    out.trained_words = trained.size();

    SyllableTrainerOptions syllable_options;
    syllable_options.epochs = options.syllable_epochs;
    const crfgen::TinyModel syllables = TrainSyllableModel(syllabified, syllable_options);

    // The trees learn from the letter syllables the model cuts, as the
    // engine will cut unknown words, each with the phones its letters spell.
    const SyllableCutter cutter(syllables, syllable_options.window);
    std::vector<TreeExample> examples[3];
    for (std::size_t n = 0; n < trained.size(); ++n) {
        const LexiconEntry& entry = lexicon[trained[n]];
        std::vector<LetterSyllable> split;
        if (!aligner.SplitAt(entry.spelling, entry.candidates[0], cutter.Cut(syllabified[n].letters), split))
            continue;
        const std::uint64_t count = split.size();
        for (std::uint64_t s = 0; s < count; ++s) {
            const LetterSyllable& syllable = split[s];
            using orvane2::EnglishUnknownWordAnalyzer;
            examples[0].push_back(
                {EnglishUnknownWordAnalyzer::OnsetRow(syllable.letters, s, count), Label(syllable.onset)});
            examples[1].push_back({EnglishUnknownWordAnalyzer::NucleusRow(syllable.letters, s, count),
                                   Label(syllable.nucleus)});
            examples[2].push_back(
                {EnglishUnknownWordAnalyzer::CodaRow(syllable.letters, s, count), Label(syllable.coda)});
        }
    }
    std::vector<TreeNode> trees[3];
    {
        std::vector<std::thread> workers;
        for (int t = 0; t < 3; ++t) {
            workers.emplace_back([&, t] { trees[t] = TrainTree(examples[t], options.min_count); });
        }
        for (std::thread& worker : workers) worker.join();
    }

    std::ostringstream text;
    text << words.str();
    text << TreeDescriptionLines(trees[0], "onset") << TreeDescriptionLines(trees[1], "nucleus")
         << TreeDescriptionLines(trees[2], "coda");
    // The trees above learn from the whole model's cuts; the written model
    // leaves out the rare letter windows, which cut unseen words the same
    // almost always and would be most of ssep.bin.
    const crfgen::TinyModel written =
        DropRareSyllableFeatures(syllables, syllabified, options.syllable_min_count, syllable_options.window);
    for (const std::string& t : written.templates) text << "ssep-template " << t << '\n';
    text.precision(9);
    for (const crfgen::TinyFeature& f : written.features) {
        text << "ssep-feature " << f.key;
        for (double w : f.weights) text << ' ' << w;
        text << '\n';
    }
    out.description = text.str();
    return out;
}

FullLanguage BuildFullLanguage(const FullSources& sources, const FullOptions& options) {
    Lexicon lexicon = ReadSyllabifiedLexicon(ReadFile(sources.lexicon));
    std::size_t added = 0;
    if (!sources.flat_lexicon.empty()) added = MergeFlatLexicon(ReadFile(sources.flat_lexicon), lexicon);
    std::unique_ptr<TagModel> tags;
    if (!sources.brown.empty())
        tags = std::make_unique<TagModel>(TagModel::Train(sources.brown, sources.poslex));
    FullLanguage language = BuildLexiconDescription(lexicon, options, tags.get());
    language.flat_words_added = added;
    std::vector<std::string> vocabulary;
    vocabulary.reserve(lexicon.size());
    for (const LexiconEntry& entry : lexicon) vocabulary.push_back(entry.spelling);
    language.description = TaggerLines(tags.get(), vocabulary) + language.description;
    return language;
}

LetterToSoundFigures MeasureLetterToSound(const std::string& root, const std::vector<HeldOutWord>& words) {
    orvane2::EnglishTextAnalyzer analyzer;
    if (!analyzer.Load(root)) throw std::runtime_error("langgen: cannot load the language in " + root);
    LetterToSoundFigures figures;
    std::size_t right = 0, errors = 0, reference = 0;
    for (const HeldOutWord& w : words) {
        orvane2::StructuredText::Word word(nullptr, false, false);
        std::vector<std::string> phones;
        if (analyzer.GetUnknownWordAnalyzer().AnalyzeWord(w.letters, word)) {
            for (const auto& syllable : word.GetSyllables()) {
                for (const auto& phoneme : syllable.GetPhonemes()) {
                    std::string name = phoneme.GetName();
                    while (!name.empty() && name.back() >= '0' && name.back() <= '9') name.pop_back();
                    phones.push_back(name);
                }
            }
        }
        ++figures.words;
        if (phones == w.phones) ++right;
        errors += EditDistance(w.phones, phones);
        reference += w.phones.size();
    }
    if (figures.words > 0)
        figures.word_accuracy = static_cast<double>(right) / static_cast<double>(figures.words);
    if (reference > 0) {
        figures.phone_accuracy = 1.0 - static_cast<double>(errors) / static_cast<double>(reference);
    }
    return figures;
}

}  // namespace langgen
