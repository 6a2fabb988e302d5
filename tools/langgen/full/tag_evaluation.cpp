/*
 * Measures a tag model by running the English analyzer on sentences whose tags are known. The
 * description is built into a dictionary and loaded once; a sentence's tokens then become words
 * and units with vocabulary ids, the analyzer tags them, and the result is compared with the
 * folded reference tags. Scores are kept for tokens, for words without punctuation, and for words
 * the corpus did not show.
 */
#include "tools/langgen/full/tag_evaluation.h"

#include <deque>

#include "engine/foundation/string_utility.h"
#include "engine/foundation/stream_adapters.h"
#include "engine/frontend/english/english_pos_analyzer.h"
#include "engine/frontend/english/english_pos_info.h"
#include "engine/frontend/english/english_text_analyzer.h"
#include "tools/langgen/en_directory_writer.h"

namespace langgen {

namespace {

// The word separator's lookup: as written, then (first word only) with its
// first letter lowered, then lowered whole.
std::uint64_t LookUp(const orvane2::StringIdTree& vocabulary, const std::string& text, bool first) {
    // An id of 0 is taken as not found, which moves the search on to the next spelling. At the
    // start of a sentence "The" is tried as written and then as "the"; a word that matches nowhere
    // gets the id of "_OOV_".
    std::uint64_t id = vocabulary.GetId(text);
    if (id == 0 && first && !text.empty()) {
        std::string lowered_first = text;
        if (lowered_first[0] >= 'A' && lowered_first[0] <= 'Z')
            lowered_first[0] = static_cast<char>(lowered_first[0] - 'A' + 'a');
        id = vocabulary.GetId(lowered_first);
    }
    if (id == 0) id = vocabulary.GetId(orvane2::Lowered(text));
    if (id == 0) id = vocabulary.GetId("_OOV_");
    return id;
}

}  // namespace

TagScore ScoreWithEngine(const TagModel& model, const std::string& description,
                         const std::vector<TaggedSentence>& sentences) {
    const Directory directory = BuildDirectory(description);
    orvane2::EnglishTextAnalyzer analyzer;
    orvane2::ConverterFromStringToInputStream in(directory.dict);
    analyzer.LoadCompiledDictFromStream(in);
    // A reference into the analyzer, so the analyzer has to outlive all uses of it below.
    const orvane2::StringIdTree& vocabulary = analyzer.GetVocabulary();

    TagScore score;
    for (const TaggedSentence& sentence : sentences) {
        // A deque because the units are handed references to its elements: appending to a deque
        // leaves earlier elements where they are, while a vector could move them.
        std::deque<orvane2::StructuredText::Word> words;
        orvane2::EnglishPosInfo info(vocabulary, analyzer.GetDetailedPosTable(), analyzer.GetPosTable(),
                                     analyzer.GetWordClassTable());
        bool first = true;
        for (const auto& [text, tag] : sentence.tokens) {
            const std::string pos = model.PosOf(tag);
            const bool mark = pos == "punc" || pos == "quote";
            words.emplace_back(nullptr, mark, false);
            orvane2::StructuredText::Word& word = words.back();
            word.SetText(text);
            const std::uint64_t id = mark ? vocabulary.GetId(text) : LookUp(vocabulary, text, first);
            // Marks do not end the start of the sentence, so a word after an opening quote still
            // gets the lookup with its first letter lowered.
            if (!mark) first = false;
            word.SetId(id);
            info.GetUnits().emplace_back(info, word, words.size() - 1, id, vocabulary.GetId(orvane2::Lowered(text)));
        }
        if (!analyzer.GetPosAnalyzer().Analyze(info)) {
            ++score.failed;
            // The tokens of a failed sentence count as wrong in the token accuracy, but they are
            // left out of the word and unseen counts.
            score.tokens += sentence.tokens.size();
            continue;
        }
        for (std::size_t k = 0; k < sentence.tokens.size(); ++k) {
            const auto& [text, tag] = sentence.tokens[k];
            // The model knows the folded tags alone, so the reference tag is folded too; otherwise
            // a rare tag could never match.
            const bool right = words[k].GetAttribute("_detailed_pos") == model.Fold(tag);
            ++score.tokens;
            score.right += right;
            if (words[k].IsMark()) continue;
            ++score.words;
            score.words_right += right;
            // TagsOf covers the training corpus and not the added word list, so a word known from
            // that list still counts as unseen.
            if (model.TagsOf(orvane2::Lowered(text)).empty()) {
                ++score.unseen;
                score.unseen_right += right;
            }
        }
    }
    return score;
}

}  // namespace langgen
