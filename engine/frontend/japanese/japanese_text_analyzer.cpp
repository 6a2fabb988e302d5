#include "engine/foundation/engine_log.h"
#include "engine/frontend/japanese/japanese_text_analyzer.h"

#include <cstdio>
#include <stdexcept>

#include "engine/foundation/configuration.h"
#include "engine/foundation/exceptions.h"
#include "engine/foundation/file_stream.h"
#include "engine/foundation/stream_decryptor.h"
#include "engine/frontend/japanese/japanese_dnn_hl_analyzer.h"
#include "engine/frontend/toolkit/string_id_tree.h"
#include "engine/frontend/toolkit/word_boundary_estimator.h"
#include "engine/frontend/toolkit/word_dictionary.h"
#include "engine/label/language_analyzer_registry.h"
#include "engine/label/structured_text.h"

namespace orvane2 {
namespace {

// At most the first 100 characters of a text, so that a long one stays one
// short log line.
std::string LogHead(const std::string& text) {
    constexpr std::size_t kShownCharacters = 100;
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < kShownCharacters; ++characters) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return text.substr(0, end) + (end < text.size() ? "..." : "");
}

std::string Trim(const std::string& text) {
    const char* ws = " \t\r\n";
    size_t b = text.find_first_not_of(ws);
    if (b == std::string::npos) return std::string();
    size_t e = text.find_last_not_of(ws);
    return text.substr(b, e - b + 1);
}

std::vector<std::string> SplitAt(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (true) {
        size_t at = text.find(sep, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

const char* const kEntryKeys[] = {"COST",  "PRIORITY", "POS",      "POS_GROUP1", "POS_GROUP2", "POS_GROUP3",
                                  "CTYPE", "CFORM",    "ORIGINAL", "READ",       "ACCENT",     "CHAIN"};

bool InNetwork(const StructuredText::Word& word) { return !word.IsMark() && !word.GetSyllables().empty(); }

bool DiffersOnlyInDevoicing(const std::string& a, const std::string& b) {
    static const char* const kPairs[][2] = {{"a", "A"}, {"i", "I"}, {"u", "U"}, {"e", "E"}, {"o", "O"}};
    for (const auto& pair : kPairs) {
        if ((a == pair[0] && b == pair[1]) || (a == pair[1] && b == pair[0])) return true;
    }
    return false;
}

const std::vector<std::string>& GroupAt(const WordBoundaryEstimator::Result& result, size_t index) {
    if (index >= result.GetGroups().size()) {
        throw std::range_error(
            "WordBoundaryEstimator::Result::GetPhonemeList() index is larger than list size.");
    }
    return result.GetGroups()[index];
}

}  // namespace

bool JapaneseTextAnalyzer::ApplyGivenPhonemes(StructuredText::DataManager& text,
                                              const std::vector<std::string>& given) {
    auto estimate = [&](WordBoundaryEstimator::Result& result) {
        WordBoundaryEstimator estimator;
        estimator.SetConfiguration(configuration_);
        return estimator.BuildNetwork(text, given) && estimator.Estimate(given, result);
    };
    const std::uint64_t count = text.GetNumberOfWords();
    std::vector<bool> consumed(count, false);

    // A lone closure that the speaker did not produce goes.
    WordBoundaryEstimator::Result first;
    if (!estimate(first)) return false;
    size_t group = 0;
    for (std::uint64_t w = 0; w < count; ++w) {
        StructuredText::Word& word = *text.GetWord(w);
        if (!InNetwork(word)) continue;
        const std::vector<std::string>& list = GroupAt(first, group++);
        auto& syllables = word.GetSyllables();
        if (list.empty() && syllables.size() == 1 && syllables[0].GetPhonemes().size() == 1 &&
            syllables[0].GetPhonemes()[0].GetName() == "cl") {
            syllables.clear();
            consumed[w] = true;
        }
    }

    // Breath groups where the speaker paused.
    WordBoundaryEstimator::Result second;
    if (!estimate(second) || !second.GetPhonemeList(text)) return false;
    for (std::uint64_t p = 0; p < text.GetNumberOfAcousticPhrases(); ++p)
        text.GetAcousticPhrase(p)->SetFixed(true);
    phraseAnalyzer_.SetPhrasePronunciation(text);

    // Vowels the speaker devoiced or voiced against the dictionary.
    WordBoundaryEstimator::Result third;
    if (!estimate(third)) return false;
    group = 0;
    for (std::uint64_t w = 0; w < count; ++w) {
        StructuredText::Word& word = *text.GetWord(w);
        if (consumed[w] || !InNetwork(word)) continue;
        const std::vector<std::string>& list = GroupAt(third, group++);
        std::vector<StructuredText::Phoneme*> phonemes;
        for (auto& syllable : word.GetSyllables()) {
            for (auto& phoneme : syllable.GetPhonemes()) phonemes.push_back(&phoneme);
        }
        if (phonemes.size() != list.size()) continue;
        bool differs = false;
        bool matches = true;
        for (size_t i = 0; i < list.size() && matches; ++i) {
            if (phonemes[i]->GetName() == list[i]) continue;
            if (DiffersOnlyInDevoicing(phonemes[i]->GetName(), list[i])) {
                differs = true;
            } else {
                matches = false;
            }
        }
        if (!matches || !differs) continue;
        for (size_t i = 0; i < list.size(); ++i) {
            if (phonemes[i]->GetName() != list[i])
                *phonemes[i] = StructuredText::Phoneme(list[i], JapanesePhonemeClass(list[i]));
        }
    }
    text.UpdatePhonemeAttribute();
    text.UpdatePronunciationAttribute();
    return true;
}

bool JapaneseTextAnalyzer::LoadUserDictionary(const std::string& path, std::string& rows) const {
    rows.clear();
    WordDictionary dictionary;
    StringIdTree words;
    if (!dictionary.LoadTextFile(path, words)) return false;
    for (std::uint64_t id = 1; id <= words.GetSize(); ++id) {
        const std::string key = words.GetString(id);
        if (key.empty()) return false;
        const WordDictionary::CandidateList candidates = dictionary.GetCandidates(id);
        for (std::uint64_t i = 0; i < candidates.GetSize(); ++i) {
            const WordDictionary::Candidate candidate = candidates.GetCandidate(i);
            std::map<std::string, std::string> entry;
            entry["KEY"] = key;
            for (const char* k : kEntryKeys) entry[k] = candidate.GetValue(k);
            JapaneseWordInfoComplementer::Result r;
            if (!wordInfoComplementer_.Complement(entry, candidate.GetText(), r)) return false;
            // Commas inside a field would shift every later field of the row.
            for (const std::string* field : {&r.surface, &r.pos, &r.posGroup1, &r.posGroup2, &r.posGroup3,
                                             &r.ctype, &r.cform, &r.original, &r.reading, &r.chainRule}) {
                if (field->find_first_of(",\n\r") != std::string::npos) return false;
            }
            rows += r.surface + "," + std::to_string(r.leftId) + "," + std::to_string(r.rightId) + "," +
                    std::to_string(r.cost) + "," + r.pos + "," + r.posGroup1 + "," + r.posGroup2 + "," +
                    r.posGroup3 + "," + r.ctype + "," + r.cform + "," + r.original + "," + r.reading + "," +
                    r.reading + "," + std::to_string(r.accent) + "/" + std::to_string(r.moraCount) + "," +
                    r.chainRule + "\n";
        }
    }
    return true;
}

JapaneseTextAnalyzer::JapaneseTextAnalyzer() = default;
JapaneseTextAnalyzer::~JapaneseTextAnalyzer() { Clear(); }

void JapaneseTextAnalyzer::Clear() {
    wordInfoComplementer_.Clear();
    mecabAnalyzer_.Clear();
    openJTalkAnalyzer_.Clear();
    wordAnalyzer_.Clear();
    phraseAnalyzer_.Clear();
    if (styleAnalyzer_ != nullptr) {
        styleAnalyzer_->Clear();
        styleAnalyzer_.reset();
    }
    moraPhonemeAnalyzer_.Clear();
    if (hlAnalyzer_ != nullptr) {
        hlAnalyzer_->Clear();
        hlAnalyzer_.reset();
    }
    tables_.Clear();
    specialPronTable_.clear();
    configuration_.Clear();
}

bool JapaneseTextAnalyzer::SaveCompiledDict(const std::string&) {
    throw std::logic_error("JapaneseTextAnalyzer::SaveCompiledDict() Not implemented yet.");
}

bool JapaneseTextAnalyzer::Load(const std::string& directory, const std::string& userDictionary) {
    Clear();
    // An analyzer with nothing loaded would fail every text; say so here.
    if (directory.empty()) return false;
    const std::string languageDir = directory + "/" + "ja_JP" + "." + "UTF-8";
    try {
        InputFile file(languageDir + "/dict.bin");
        if (!file.IsOpen()) {
            Clear();
            return false;
        }
        Configuration& configuration = configuration_;
        configuration.FromStream(file);

        const std::string posItems = configuration.GetValue("NJD_POS_CONVERT_LIST");
        if (!posItems.empty()) {
            for (const std::string& item : SplitAt(posItems, ',')) {
                std::vector<std::string> fields = SplitAt(item, ':');
                if (fields.size() != 5) {
                    Clear();
                    return false;
                }
                tables_.posConvertList.push_back(
                    {Trim(fields[0]), Trim(fields[1]), Trim(fields[2]), Trim(fields[3]), Trim(fields[4])});
            }
        }
        const std::pair<const char*, std::map<std::string, std::string>*> maps[] = {
            {"NJD_CTYPE_CONVERT_TABLE", &tables_.ctypeConvertTable},
            {"NJD_CFORM_CONVERT_TABLE", &tables_.cformConvertTable},
            {"LABEL_POS_TABLE", &tables_.labelPosTable},
            {"LABEL_CTYPE_TABLE", &tables_.labelCtypeTable},
            {"LABEL_CFORM_TABLE", &tables_.labelCformTable},
            {"SPECIAL_PRON_TABLE", &specialPronTable_}};
        for (const auto& [key, table] : maps) {
            Configuration::TableGetter getter(*table, ',', ':');
            if (!configuration.GetTable(key, getter)) {
                Clear();
                return false;
            }
        }
        wordInfoComplementer_.FromStream(file);

        std::string rows;
        if (!userDictionary.empty() && !LoadUserDictionary(userDictionary, rows)) {
            Clear();
            return false;
        }

        mecabAnalyzer_.Load(configuration, languageDir, rows, file);
        wordAnalyzer_.Load(configuration);
        phraseAnalyzer_.Load(configuration);
        styleAnalyzer_ = CreateJapaneseStyleAnalyzer();
        styleAnalyzer_->Load(configuration);
        moraPhonemeAnalyzer_.Load(configuration);
        hlAnalyzer_ = std::make_unique<JapaneseDnnHlAnalyzer>();
        StreamBlockDecryptor block(file);
        if (!hlAnalyzer_->Load(block)) {
            Clear();
            return false;
        }
        // The estimator replaces the accent-type model.
        openJTalkAnalyzer_.Load(configuration, languageDir + "/ap.bin",
                                hlAnalyzer_->IsLoaded() ? std::string() : languageDir + "/at.bin");
    } catch (const StreamException&) {
        Clear();
        return false;
    } catch (const std::runtime_error&) {
        // The completion block was never read.
        Clear();
        return false;
    } catch (const std::logic_error&) {
        // A damaged trie or network in dict.bin.
        Clear();
        return false;
    }
    return true;
}

bool JapaneseTextAnalyzer::Analyze(StructuredText& structured,
                                   const std::vector<std::string>* givenPhonemes) {
    StructuredText::DataManager& text = structured.GetDataManager();
    const std::string input = text.GetText();
    if (input.empty()) return false;
    NormalizeJapaneseText(text);
    if (!CheckJapaneseText(charRange_, text)) return false;

    mecabAnalyzer_.ClearState();
    if (!mecabAnalyzer_.Parse(text, std::vector<bool>())) return false;
    if (!mecabAnalyzer_.MarkShortFeatureWords(text)) return false;
    if (mecabAnalyzer_.AnyMarked()) {
        const std::vector<bool> marks = mecabAnalyzer_.GetMarkBits();
        if (!mecabAnalyzer_.Parse(text, marks)) return false;
    }
    if (!mecabAnalyzer_.MakeFeatures(text)) return false;
    if (!openJTalkAnalyzer_.Analyze(text, mecabAnalyzer_.GetSecondFeatures())) return false;

    const bool hlLoaded = hlAnalyzer_ != nullptr && hlAnalyzer_->IsLoaded();
    const bool made =
        MakeJapaneseWords(openJTalkAnalyzer_.GetNjd(), openJTalkAnalyzer_.GetAccentPhraseInfos(), hlLoaded,
                          tables_, input, text);
    // The words now hold all that the later passes read: a long text need not
    // keep its morphemes and nodes beside them.
    mecabAnalyzer_.ClearState();
    openJTalkAnalyzer_.ClearState();
    if (!made) return false;
    if (!wordAnalyzer_.Analyze(text)) {
        OutputLog(kLogWarning,
                  "JapaneseTextAnalyzer::Analyze(): nothing in the text (%zu bytes) \"%s\" can be spoken.",
                  input.size(), LogHead(input).c_str());
        return false;
    }
    if (!phraseAnalyzer_.SetPhrasePronunciation(text) || !phraseAnalyzer_.SetAccentPhraseChain(text))
        return false;
    if (!hlLoaded && !phraseAnalyzer_.SetAccent(text)) return false;
    moraPhonemeAnalyzer_.Analyze(text);
    if (givenPhonemes != nullptr && !ApplyGivenPhonemes(text, *givenPhonemes)) return false;
    if (hlLoaded) {
        if (!hlAnalyzer_->Analyze(structured) || !phraseAnalyzer_.SetAccent(text)) return false;
    }
    return styleAnalyzer_ == nullptr || styleAnalyzer_->Analyze(text);
}

void RegisterJapaneseTextAnalyzer(LanguageAnalyzerRegistry& registry) {
    registry.Register("ja_JP", BindLanguageAnalyzer<JapaneseTextAnalyzer>());
}

}  // namespace orvane2
