#include "engine/frontend/mandarin/mandarin_pronunciation_analyzer.h"

#include "engine/foundation/configuration.h"
#include "engine/foundation/string_utility.h"
#include "engine/frontend/mandarin/mandarin_syllable_to_phoneme.h"
#include "engine/frontend/mandarin/mandarin_word_separator.h"
#include "engine/frontend/mandarin/wfst_best_path.h"
#include "engine/frontend/toolkit/string_id_mapper.h"

namespace orvane2 {

namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string JoinSyllables(const std::vector<std::string>& syllables) {
    std::string joined;
    for (const std::string& s : syllables) joined += s;
    return joined;
}

}  // namespace

bool MandarinPronunciationAnalyzer::LoadSymbols(const Configuration& configuration) {
    word_boundary_ = configuration.GetValue("WORD_BOUNDARY_SYMBOL");
    begin_ = configuration.GetValue("BEGIN_SYMBOL");
    end_ = configuration.GetValue("END_SYMBOL");
    if (configuration.HasKey("DICT_SEARCH_BAND_WIDTH")) {
        const std::string text = configuration.GetValue("DICT_SEARCH_BAND_WIDTH");
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
        const std::uint64_t width = StringToUInt64(text);
        if (width == 0) return false;
        band_width_ = width;
    }
    return true;
}

std::vector<std::string> MandarinPronunciationAnalyzer::SplitSyllables(const std::string& pronunciation) {
    std::vector<std::string> syllables;
    std::string current;
    for (char c : pronunciation) {
        if (c == ' ' || c == '\t') continue;
        current += c;
        if (c >= '0' && c <= '9') {
            syllables.push_back(current);
            current.clear();
        }
    }
    if (!current.empty()) syllables.push_back(current);
    return syllables;
}

// Decodes characters [begin, end) as one sequence framed by the begin and end
// symbols and reads the dictionary words off the best path.
bool MandarinPronunciationAnalyzer::Search(const std::vector<std::string>& characters, std::size_t begin,
                                           std::size_t end, std::vector<DictionaryWord>& words) {
    std::vector<std::uint64_t> inputs;
    inputs.reserve(end - begin + 2);
    if (!begin_.empty()) inputs.push_back(character_symbols_.GetId(begin_));
    for (std::size_t i = begin; i < end; ++i) inputs.push_back(character_symbols_.GetId(characters[i]));
    if (!end_.empty()) inputs.push_back(character_symbols_.GetId(end_));

    std::vector<std::uint64_t> outputs;
    if (!DecodeBestPath(dictionary_network_, inputs, band_width_, outputs, search_start_)) return false;

    // The lengths on the path say how many characters each word covers. A
    // damaged network may give too few or too many; the text is still cut
    // so that every character lands in exactly one word.
    std::vector<DictionaryWord> found;
    DictionaryWord current;
    std::uint64_t length = 0;
    bool open = false;
    std::size_t next = begin;
    auto close = [&] {
        if (!open) return;
        std::uint64_t take = length == 0 ? 1 : length;
        while (take-- > 0 && next < end) current.text += characters[next++];
        if (current.text.empty() && !found.empty()) {
            auto& last = found.back().syllables;
            last.insert(last.end(), current.syllables.begin(), current.syllables.end());
        } else {
            found.push_back(std::move(current));
        }
        current = DictionaryWord();
        length = 0;
        open = false;
    };
    for (std::uint64_t id : outputs) {
        if (id > pronunciation_symbols_.GetSize()) return false;  // not a symbol of the table
        const std::string symbol = pronunciation_symbols_.GetString(id);
        if (symbol == word_boundary_) {
            close();
            continue;
        }
        open = true;
        if (StartsWith(symbol, "<length:") && symbol.back() == '>') {
            length = StringToUInt64(symbol.substr(8, symbol.size() - 9));
        } else if (StartsWith(symbol, "<pos:") && symbol.back() == '>') {
            current.pos = symbol.substr(5, symbol.size() - 6);
        } else {
            current.syllables.push_back(symbol);
        }
    }
    close();
    if (found.empty()) return false;
    while (next < end) found.back().text += characters[next++];
    words.insert(words.end(), found.begin(), found.end());
    return true;
}

bool MandarinPronunciationAnalyzer::Lookup(const std::vector<std::string>& characters,
                                           std::vector<DictionaryWord>& words) {
    words.clear();
    if (characters.empty()) return false;
    if (Search(characters, 0, characters.size(), words)) return true;

    // No path covers the whole word: take the longest decodable stretch from
    // each position in turn. A stretch cannot reach past the first character
    // at which stepping fails, so only the ends before it are tried.
    words.clear();
    std::vector<std::uint64_t> inputs;
    std::size_t position = 0;
    while (position < characters.size()) {
        inputs.clear();
        if (!begin_.empty()) inputs.push_back(character_symbols_.GetId(begin_));
        for (std::size_t i = position; i < characters.size(); ++i) {
            inputs.push_back(character_symbols_.GetId(characters[i]));
        }
        const std::size_t framing = begin_.empty() ? 0 : 1;
        const std::size_t consumed = DecodablePrefix(dictionary_network_, inputs, band_width_, search_start_);
        if (consumed <= framing) return false;
        std::size_t end = position + (consumed - framing);
        while (end > position && !Search(characters, position, end, words)) --end;
        if (end == position) return false;
        position = end;
    }
    return true;
}

bool MandarinPronunciationAnalyzer::Analyze(StructuredText::DataManager& data) {
    std::vector<std::string> characters;
    std::vector<DictionaryWord> found;
    for (std::uint64_t i = 0; i < data.GetNumberOfWords(); ++i) {
        StructuredText::Word& word = *data.GetWord(i);
        if (word.IsMark()) continue;

        const std::string given = word.GetAttribute("pronunciation");
        if (!given.empty()) {
            if (syllable_to_phoneme_.Convert(SplitSyllables(given), word)) continue;
            word.SetAttribute("pronunciation", "");
            word.GetSyllables().clear();
        }

        SplitUtf8Characters(char_range_, word.GetText(), characters);
        if (!Lookup(characters, found)) return false;
        if (word.IsFixed() && found.size() > 1) {
            DictionaryWord whole;
            for (DictionaryWord& piece : found) {
                whole.text += piece.text;
                whole.syllables.insert(whole.syllables.end(), piece.syllables.begin(), piece.syllables.end());
                if (whole.pos.empty()) whole.pos = piece.pos;
            }
            found.assign(1, std::move(whole));
        }

        for (std::size_t k = 0; k < found.size(); ++k) {
            StructuredText::Word* target = &word;
            if (k == 0) {
                word.SetText(found[0].text);
            } else {
                target = data.InsertWord(++i, found[k].text, false, true);
            }
            target->SetAttribute("pronunciation", JoinSyllables(found[k].syllables));
            if (!found[k].pos.empty()) target->SetAttribute("pos", found[k].pos);
            if (!syllable_to_phoneme_.Convert(found[k].syllables, *target)) return false;
        }
    }
    return true;
}

}  // namespace orvane2
