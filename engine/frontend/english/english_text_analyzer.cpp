#include "engine/frontend/english/english_text_analyzer.h"

#include <stdexcept>

#include "engine/foundation/exceptions.h"
#include "engine/foundation/file_stream.h"
#include "engine/foundation/string_tokenizer.h"
#include "engine/foundation/string_utility.h"
#include "engine/frontend/english/english_pos_info.h"
#include "engine/frontend/english/english_pronunciation_adjustments.h"
#include "engine/frontend/english/english_pronunciation_analyzer.h"
#include "engine/frontend/english/english_word_separator.h"
#include "engine/frontend/toolkit/word_boundary_estimator.h"
#include "engine/label/language_analyzer_registry.h"

namespace orvane2 {

namespace {

constexpr std::uint16_t kMajorVersion = 1;
constexpr std::uint16_t kMinorVersion = 0;

std::string LanguagePath(const std::string& directory, const char* file) {
    return directory + "/" + "en_US" + "/" + file;
}

// A decimal field of a syllable column; a sign or any other byte fails.
bool ReadBoundary(const std::string& field, std::uint64_t length, std::uint64_t& n) {
    if (field.empty()) return false;
    for (char c : field) {
        if (c < '0' || c > '9') return false;
    }
    if (field.size() > 19) return false;  // would not fit; surely beyond any spelling
    n = StringToUInt64(field);
    return n >= 1 && n <= length;
}

}  // namespace

EnglishTextAnalyzer::EnglishTextAnalyzer() : unknownWords_(&syllableClassifier_) {}

EnglishTextAnalyzer::~EnglishTextAnalyzer() = default;

void EnglishTextAnalyzer::Clear() {
    configuration_.Clear();
    vocabulary_.Clear();
    detailedPos_.Clear();
    pos_.Clear();
    wordClasses_.Clear();
    fourthMap_.Clear();
    normalizer_.Clear();
    systemDictionary_.Clear();
    userDictionary_.Clear();
    unknownWords_.Clear();
    posAnalyzer_.Clear();
    posConverter_.Clear();
    wordClassConverter_.Clear();
    phraseAnalyzer_.Clear();
    tobiAnalyzer_.GetClassifier().Clear();
    syllableClassifier_.Clear();
    linkingConverter_.Clear();
    flapping_ = true;
    linking_ = true;
}

bool EnglishTextAnalyzer::Load(const std::string& directory, const std::string& user_dictionary) {
    Clear();
    if (!LoadCompiledDict(LanguagePath(directory, "dict.bin"))) {
        Clear();
        return false;
    }
    if (!linkingConverter_.Load(configuration_, vocabulary_)) return false;
    if (!user_dictionary.empty() && !userDictionary_.LoadTextFile(user_dictionary, vocabulary_)) {
        return false;
    }
    tobiAnalyzer_.GetClassifier().Clear();
    if (!tobiAnalyzer_.GetClassifier().Load(LanguagePath(directory, "tobi.bin"))) return false;
    if (!syllableClassifier_.Load(LanguagePath(directory, "ssep.bin"))) return false;
    phraseAnalyzer_.SetBreakScale(2.5);
    return true;
}

bool EnglishTextAnalyzer::SetAdditionalConfiguration(const Configuration& configuration) {
    const std::pair<const char*, bool*> flags[] = {{"ENGLISH_LINKING", &linking_},
                                                   {"ENGLISH_FLAPPING", &flapping_}};
    for (const auto& [key, flag] : flags) {
        const std::string value = configuration.GetValue(key);
        if (value.empty()) continue;
        const int state = StringToTriState(value);
        if (state == 0) return false;
        *flag = state > 0;
    }
    const std::string scale = configuration.GetValue("PHRASE_BREAK_SCALE");
    if (!scale.empty()) phraseAnalyzer_.SetBreakScale(StringToDouble(scale));
    return true;
}

bool EnglishTextAnalyzer::LoadCompiledDict(const std::string& path) {
    InputFile file(path);
    if (!file.IsOpen() || file.IsFail()) return false;
    try {
        LoadCompiledDictFromStream(file);
    } catch (const StreamException&) {
        return false;
    }
    return true;
}

void EnglishTextAnalyzer::LoadCompiledDictFromStream(IInputStream& stream) {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    stream.ReadValue(major);
    stream.ReadValue(minor);
    if (major != kMajorVersion) {
        throw StreamException(
            "EnglishTextAnalyzer::LoadCompiledDictFromStream() Major version is different.");
    }
    // Every minor version is at least the reader's 0, so any newer minor
    // version is read as this layout.
    static_assert(kMinorVersion == 0);
    configuration_.FromStream(stream);
    vocabulary_.FromStream(stream);
    detailedPos_.FromStream(stream);
    pos_.FromStream(stream);
    wordClasses_.FromStream(stream);
    fourthMap_.FromStream(stream);
    normalizer_.FromStream(stream);
    systemDictionary_.FromStream(stream);
    posAnalyzer_.FromStream(stream);
    posConverter_.FromStream(stream);
    wordClassConverter_.FromStream(stream);
    phraseAnalyzer_.FromStream(stream);
    unknownWords_.FromStream(stream);
}

void EnglishTextAnalyzer::SaveCompiledDictToStream(IOutputStream& stream) {
    stream.WriteValue(kMajorVersion);
    stream.WriteValue(kMinorVersion);
    configuration_.ToStream(stream);
    vocabulary_.ToStream(stream);
    detailedPos_.ToStream(stream);
    pos_.ToStream(stream);
    wordClasses_.ToStream(stream);
    fourthMap_.ToStream(stream);
    normalizer_.ToStream(stream);
    systemDictionary_.ToStream(stream);
    posAnalyzer_.ToStream(stream);
    posConverter_.ToStream(stream);
    wordClassConverter_.ToStream(stream);
    phraseAnalyzer_.ToStream(stream);
    unknownWords_.ToStream(stream);
}

bool EnglishTextAnalyzer::SaveCompiledDict(const std::string& directory) {
    // Written beside the old file and put in its place only when complete:
    // a failed save leaves the old dictionary, never a truncated one.
    StagedOutputFile file(LanguagePath(directory, "dict.bin"));
    try {
        SaveCompiledDictToStream(file);
    } catch (const StreamException&) {
        return false;
    }
    return file.Commit();
}

void EnglishTextAnalyzer::SetWordClasses(EnglishPosInfo& info) const {
    const std::uint64_t default_class = wordClasses_.GetId("cont");
    for (EnglishPosInfo::Unit& unit : info.GetUnits()) {
        if (unit.IsMark() || unit.GetId() == 0) continue;
        std::uint64_t word_class = wordClasses_.GetId(pos_.GetString(unit.GetPosId()));
        if (word_class == 0) word_class = wordClassConverter_.Convert(unit.GetId());
        if (word_class == 0) {
            const std::string& text = unit.GetWord().GetText();
            const std::size_t apostrophe = text.find('\'');
            if (apostrophe != std::string::npos) {
                std::string stem = text.substr(0, apostrophe);
                ToLower(stem);
                const std::uint64_t stem_id = vocabulary_.GetId(stem);
                if (stem_id != 0) word_class = wordClassConverter_.Convert(stem_id);
            }
        }
        if (word_class == 0) word_class = default_class;
        unit.SetWordClassId(word_class);
    }
}

bool EnglishTextAnalyzer::Analyze(StructuredText& text, const std::vector<std::string>* given_phonemes) {
    StructuredText::DataManager& data = text.GetDataManager();
    if (data.GetText().empty()) return false;

    normalizer_.Normalize(text);
    EnglishWordSeparator(vocabulary_).Separate(text);
    AddSentenceFinalPeriod(text);

    EnglishPosInfo info(vocabulary_, detailedPos_, pos_, wordClasses_);
    info.Build(data);
    if (!posAnalyzer_.Analyze(info)) return false;
    for (EnglishPosInfo::Unit& unit : info.GetUnits()) {
        const std::uint64_t detailed = unit.GetDetailedPosId();
        if (detailed != 0) unit.SetPosId(posConverter_.Convert(detailed));
    }
    SetWordClasses(info);

    const EnglishPronunciationAnalyzer pronunciation(systemDictionary_, userDictionary_, unknownWords_);
    for (std::uint64_t i = 0; i < data.GetNumberOfWords(); ++i) {
        StructuredText::Word& word = *data.GetWord(i);
        if (!word.IsMark()) pronunciation.Analyze(word);
    }
    if (!ApplyTheRule(text) || !ApplyPossessiveRule(text)) return false;

    WordBoundaryEstimator::Result estimate;
    bool estimated = false;
    if (given_phonemes != nullptr) {
        WordBoundaryEstimator estimator;
        estimator.SetConfiguration(configuration_);
        estimated =
            estimator.BuildNetwork(data, *given_phonemes) && estimator.Estimate(*given_phonemes, estimate);
        if (!estimated) estimate.Clear();
        std::uint64_t spoken = 0;
        for (std::uint64_t i = 0; i < data.GetNumberOfWords(); ++i) {
            if (!data.GetWord(i)->IsMark()) ++spoken;
        }
        if (estimate.GetGroups().size() != spoken || !estimate.GetPhonemeList(data)) return false;
        ReflectLinkingOff(text, estimate.GetGroups());
    } else if (!phraseAnalyzer_.Analyze(info)) {
        return false;
    }

    if (linking_) linkingConverter_.Convert(data);
    if (flapping_) {
        ApplyFlapping(text);
        if (given_phonemes != nullptr && estimated) ReflectFlapping(text, estimate.GetGroups());
    }

    for (std::uint64_t i = 0; i < data.GetNumberOfWords();) {
        if (data.GetWord(i)->GetText().empty()) {
            data.DeleteWord(i);
        } else {
            ++i;
        }
    }
    if (!tobiAnalyzer_.Analyze(text)) return false;

    data.AdjustPhraseEnds();
    WritePronunciationAttributes(text);
    data.UpdatePhonemeAttribute();
    data.UpdatePronunciationAttribute();
    return true;
}

bool EnglishTextAnalyzer::LookUpSyllables(const WordDictionary& dictionary, const std::string& spelling,
                                          std::vector<std::uint64_t>& boundaries) const {
    if (spelling.empty()) return false;
    boundaries.assign(spelling.size(), 0);
    const std::uint64_t id = vocabulary_.GetId(spelling);
    if (id == 0) return false;
    const WordDictionary::CandidateList candidates = dictionary.GetCandidates(id);
    for (std::uint64_t i = 0; i < candidates.GetSize(); ++i) {
        const std::string value = candidates.GetCandidate(i).GetValue("SYLLABLE");
        if (value.empty()) continue;
        StringTokenizer fields(value, "|");
        std::uint64_t previous = 0;
        for (const std::string& field : fields.GetTokens()) {
            std::uint64_t n = 0;
            if (!ReadBoundary(field, spelling.size(), n) || n < previous) return false;
            ++boundaries[n - 1];
            previous = n;
        }
        if (boundaries.back() == 0) boundaries.back() = 1;
        return true;
    }
    return false;
}

bool EnglishTextAnalyzer::GetSyllableBoundaries(const std::string& spelling,
                                                std::vector<std::uint64_t>& boundaries) {
    if (!syllableClassifier_.IsLoaded() || spelling.empty()) return false;
    std::vector<std::vector<std::string>> rows;
    for (char c : spelling) rows.push_back({std::string(1, c)});
    std::vector<std::string> tags;
    if (!syllableClassifier_.estimate(rows, tags)) return false;
    if (tags.size() != spelling.size()) {
        throw std::logic_error(
            "EnglishTextAnalyzer::GetSyllableBoundaries() Crf classifier returned vector of "
            "invalid size.");
    }
    boundaries.clear();
    for (const std::string& tag : tags) boundaries.push_back(StringToUInt64(tag));
    boundaries.back() = 1;
    return true;
}

bool EnglishTextAnalyzer::SeparateSyllables(const std::string& spelling,
                                            std::vector<std::uint64_t>& boundaries) {
    if (LookUpSyllables(userDictionary_, spelling, boundaries) ||
        LookUpSyllables(systemDictionary_, spelling, boundaries)) {
        return true;
    }
    std::string lowered = spelling;
    ToLower(lowered);
    if (LookUpSyllables(userDictionary_, lowered, boundaries) ||
        LookUpSyllables(systemDictionary_, lowered, boundaries)) {
        return true;
    }
    return GetSyllableBoundaries(lowered, boundaries);
}

void RegisterEnglishTextAnalyzer(LanguageAnalyzerRegistry& registry) {
    registry.Register("en_US", BindConfigurableLanguageAnalyzer<EnglishTextAnalyzer>());
}

}  // namespace orvane2
