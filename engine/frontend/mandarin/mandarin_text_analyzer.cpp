#include "engine/frontend/mandarin/mandarin_text_analyzer.h"

#include <cstdint>

#include "engine/foundation/exceptions.h"
#include "engine/foundation/file_stream.h"
#include "engine/frontend/mandarin/mandarin_dictionary_converter.h"
#include "engine/frontend/mandarin/mandarin_word_separator.h"
#include "engine/frontend/toolkit/word_boundary_estimator.h"
#include "engine/label/language_analyzer_registry.h"

namespace orvane2 {

namespace {

constexpr std::uint16_t kMajorVersion = 1;
constexpr std::uint16_t kMinorVersion = 0;

std::string LanguageFile(const std::string& directory, const char* name) {
    return directory + "/zh_CN/" + name;
}

}  // namespace

MandarinTextAnalyzer::MandarinTextAnalyzer()
    : syllable_to_phoneme_(syllable_table_),
      normalizer_(normalizer_input_symbols_, character_symbols_, normalizer_network_),
      pronunciation_analyzer_(character_symbols_, pronunciation_symbols_, dictionary_network_,
                              syllable_to_phoneme_) {}

MandarinTextAnalyzer::~MandarinTextAnalyzer() { Clear(); }

void MandarinTextAnalyzer::Clear() {
    configuration_.Clear();
    normalizer_input_symbols_.Clear();
    character_symbols_.Clear();
    symbol_characters_.Clear();
    pronunciation_symbols_.Clear();
    normalizer_network_.Clear();
    dictionary_network_.Clear();
    pronunciation_analyzer_.SetSearchStart(0);
    user_dictionary_.Clear();
    normalizer_.Clear();
    syllable_table_.Clear();
    pause_mark_list_.clear();
    phrase_types_.clear();
}

void MandarinTextAnalyzer::LoadCompiledDictFromStream(IInputStream& stream) {
    const std::uint16_t major = stream.ReadValue<std::uint16_t>();
    const std::uint16_t minor = stream.ReadValue<std::uint16_t>();
    if (major != kMajorVersion) {
        throw StreamException(
            "MandarinTextAnalyzer::LoadCompiledDictFromStream() Major version is different.");
    }
    if (minor < kMinorVersion) {
        throw StreamException(
            "MandarinTextAnalyzer::LoadCompiledDictFromStream() Minor version of model file is "
            "smaller than current code version.");
    }
    configuration_.FromStream(stream);
    normalizer_input_symbols_.FromStream(stream);
    character_symbols_.FromStream(stream);
    symbol_characters_.FromStream(stream);
    pronunciation_symbols_.FromStream(stream);
    normalizer_network_.FromStream(stream);
    dictionary_network_.FromStream(stream);
    // Every dictionary word begins at the loaded network's last state; user
    // words merged later add states after it but begin there too.
    const std::uint64_t states = dictionary_network_.GetStateCount();
    pronunciation_analyzer_.SetSearchStart(states == 0 ? 0 : states - 1);
    syllable_table_.FromStream(stream);
}

void MandarinTextAnalyzer::SaveCompiledDictToStream(IOutputStream& stream) {
    stream.WriteValue(kMajorVersion);
    stream.WriteValue(kMinorVersion);
    configuration_.ToStream(stream);
    normalizer_input_symbols_.ToStream(stream);
    character_symbols_.ToStream(stream);
    symbol_characters_.ToStream(stream);
    pronunciation_symbols_.ToStream(stream);
    normalizer_network_.ToStream(stream);
    // Merged user words leave the word start and end inside the network; the
    // stored form keeps them the last two states, where a load finds them.
    const std::uint64_t start = pronunciation_analyzer_.GetSearchStart();
    const std::uint64_t states = dictionary_network_.GetStateCount();
    if (start >= 1 && start + 1 < states) {
        WfstNetwork stored = dictionary_network_;
        stored.SwapStates(start, states - 1);
        stored.SwapStates(start - 1, states - 2);
        stored.ToStream(stream);
    } else {
        dictionary_network_.ToStream(stream);
    }
    syllable_table_.ToStream(stream);
}

bool MandarinTextAnalyzer::LoadCompiledDict(const std::string& path) {
    InputFile file(path);
    if (!file.IsOpen() || file.IsFail()) return false;
    try {
        LoadCompiledDictFromStream(file);
    } catch (const std::exception&) {
        // StreamException for a damaged file; a damaged count may also ask
        // for more memory than there is.
        return false;
    }
    return true;
}

bool MandarinTextAnalyzer::SaveCompiledDict(const std::string& directory) {
    // Written beside the old file and moved over it only when complete, so a
    // failed write never leaves a truncated dictionary behind.
    StagedOutputFile file(LanguageFile(directory, "dict.bin"));
    try {
        SaveCompiledDictToStream(file);
    } catch (const std::exception&) {
        return false;
    }
    return file.Commit();
}

bool MandarinTextAnalyzer::Load(const std::string& directory, const std::string& user_dictionary) {
    // A damaged tree can make adding user words throw; loading only reports.
    try {
        return LoadSteps(directory, user_dictionary);
    } catch (const std::exception&) {
        return false;
    }
}

bool MandarinTextAnalyzer::LoadSteps(const std::string& directory, const std::string& user_dictionary) {
    Clear();
    if (!LoadCompiledDict(LanguageFile(directory, "dict.bin"))) {
        Clear();
        return false;
    }
    syllable_to_phoneme_.Clear();
    if (!syllable_to_phoneme_.LoadInitialModel(LanguageFile(directory, "initial.bin")) ||
        !syllable_to_phoneme_.LoadFinalModel(LanguageFile(directory, "final.bin"))) {
        syllable_to_phoneme_.Clear();
        return false;
    }
    if (!normalizer_.LoadRules(configuration_) || !pronunciation_analyzer_.LoadSymbols(configuration_) ||
        !phrase_analyzer_.LoadPauseMarks(configuration_)) {
        return false;
    }
    pause_mark_list_.clear();
    Configuration::ListGetter pause_marks(pause_mark_list_, ',');
    if (!configuration_.GetList("PAUSE_MARK_LIST", pause_marks)) return false;
    LoadPhraseTypes();
    if (user_dictionary.empty()) return true;

    if (!user_dictionary_.LoadTextFile(user_dictionary, character_symbols_)) {
        return false;
    }
    MandarinDictionaryConverter converter(dictionary_network_, character_symbols_, pronunciation_symbols_);
    if (!converter.LoadCostTable(configuration_)) return false;
    return converter.Convert(user_dictionary_, character_symbols_);
}

bool MandarinTextAnalyzer::Analyze(StructuredText& text, const std::vector<std::string>* given_phonemes) {
    StructuredText::DataManager& data = text.GetDataManager();
    if (data.GetText().empty()) return false;
    if (!normalizer_.Normalize(data)) return false;
    MandarinWordSeparator separator(character_symbols_, symbol_characters_);
    separator.Separate(data);
    if (!pronunciation_analyzer_.Analyze(data)) return false;

    if (given_phonemes != nullptr) {
        WordBoundaryEstimator estimator;
        estimator.SetConfiguration(configuration_);
        WordBoundaryEstimator::Result result;
        // An estimate that fails leaves the result empty; whether that is
        // enough (a text without syllables) the applies decide.
        if (!estimator.BuildNetwork(data, *given_phonemes) || !estimator.Estimate(*given_phonemes, result))
            result = WordBoundaryEstimator::Result();
        if (!result.MatchesWordCount(data) || !result.GetPhonemeList(data)) return false;
    } else if (!phrase_analyzer_.Analyze(data)) {
        return false;
    }

    SetPhraseTypes(data);
    SetMandarinWordClasses(data);
    data.AdjustPhraseEnds();
    data.UpdatePhonemeAttribute();
    data.UpdatePronunciationAttribute();
    return true;
}

void RegisterMandarinTextAnalyzer(LanguageAnalyzerRegistry& registry) {
    registry.Register("zh_CN", BindLanguageAnalyzer<MandarinTextAnalyzer>());
}

}  // namespace orvane2
