#include "engine/label/structured_text_io.h"

#include <sstream>
#include <stdexcept>

#include "engine/foundation/exceptions.h"
#include "engine/foundation/stream_adapters.h"
#include "engine/foundation/string_utility.h"
#include "engine/label/char_range.h"

namespace orvane2 {

namespace {

using Level = StructuredText::PhraseLevel;
using Attributes = std::map<std::string, std::string>;

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void WriteAttributes(std::ostream& output, const StructuredText::AttributeData& data) {
    for (const auto& [key, value] : data.GetAttributes()) {
        if (key.empty() || key.front() == '_') continue;
        // A value holding a double quote is enclosed in single quotes, which
        // the reader accepts as well, so that it reads back as written.
        const char quote =
            value.find('"') != std::string::npos && value.find('\'') == std::string::npos ? '\'' : '"';
        output << ' ' << key << '=' << quote << value << quote;
    }
}

bool IsWordName(const std::string& name) { return name == "word" || name == "w"; }
bool IsPhraseName(const std::string& name) { return name == "acoustic_phrase" || name == "ap"; }

// Splits "name key='value' ..." into its lower-cased name and attributes;
// false for a tag that does not follow that syntax.
bool ParseTag(std::string tag, std::string& name, Attributes& attributes) {
    Trim(tag);
    attributes.clear();
    std::size_t position = 0;
    while (position < tag.size() && !IsSeparator(tag[position])) ++position;
    name = tag.substr(0, position);
    ToLower(name);

    while (true) {
        while (position < tag.size() && IsSeparator(tag[position])) ++position;
        if (position >= tag.size()) return true;
        const std::size_t equals = tag.find('=', position);
        if (equals == std::string::npos) return false;
        std::string key = tag.substr(position, equals - position);
        Trim(key);
        if (key.empty()) return false;
        ToLower(key);
        position = equals + 1;
        while (position < tag.size() && IsSeparator(tag[position])) ++position;
        if (position >= tag.size()) return false;
        const char quote = tag[position];
        if (quote != '"' && quote != '\'') return false;
        const std::size_t close = tag.find(quote, position + 1);
        if (close == std::string::npos) return false;
        attributes[key] = tag.substr(position + 1, close - position - 1);
        position = close + 1;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Writer

std::ostream& StructuredTextWriter::ToString(std::ostream& output) {
    const StructuredText::DataManager& data = text_.GetDataManager();
    const std::uint64_t count = data.GetNumberOfWords();
    if (count == 0) return output;
    const bool acoustic = (flags_ & kAcousticPhrases) != 0;
    const bool linguistic = (flags_ & kLinguisticPhrases) != 0;

    auto open = [&](const char* name, Level level, std::uint64_t word) {
        output << '<' << name;
        WriteAttributes(output, *data.GetPhrase(data.GetPhraseIndexFromWordIndex(word, level), level));
        output << '>';
    };

    if (linguistic) open("linguistic_phrase", Level::kLinguistic, 0);
    if (acoustic) open("acoustic_phrase", Level::kAcoustic, 0);
    for (std::uint64_t i = 0; i < count; ++i) {
        const StructuredText::Word& word = *data.GetWord(i);
        output << "<word";
        WriteAttributes(output, word);
        output << '>' << word.GetText() << "</word>";
        const bool more = i + 1 < count;
        const bool ends_acoustic = acoustic && data.IsEndOfPhrase(i, Level::kAcoustic);
        if (ends_acoustic) output << "</acoustic_phrase>";
        if (linguistic && data.IsEndOfPhrase(i, Level::kLinguistic)) {
            output << "</linguistic_phrase>";
            if (more) open("linguistic_phrase", Level::kLinguistic, i + 1);
        }
        if (ends_acoustic && more) open("acoustic_phrase", Level::kAcoustic, i + 1);
    }
    return output;
}

std::string StructuredTextWriter::ToString() {
    std::ostringstream output;
    ToString(output);
    return output.str();
}

// ---------------------------------------------------------------------------
// Reader

struct StructuredTextReader::Token {
    std::string text;
    std::string tag;
    bool has_tag = false;
};

// One character as the range cuts it; false at the end of the input.
bool StructuredTextReader::ReadCharacter(IInputStream& stream, std::string& character) {
    character.clear();
    char lead = 0;
    if (stream.Read(&lead, 1) == 0) return false;
    const std::uint64_t size = range_.GetCharSize(static_cast<std::uint8_t>(lead));
    if (size == 0) throw std::logic_error("GetNextValidMultiByteChar() Unknown error.");
    character.push_back(lead);
    // A character cut off by the end of the input is kept as the bytes that
    // came, like any other malformed sequence: the front end decides about
    // it, and the text before it is still spoken.
    for (std::uint64_t i = 1; i < size; ++i) {
        char next = 0;
        if (stream.Read(&next, 1) == 0) break;
        character.push_back(next);
    }
    return true;
}

// The plain text up to the next tag and that tag's content; false when
// nothing was read. "<>" is a tag with empty content, kept apart from
// "no tag" so that it is not lost from the text.
bool StructuredTextReader::NextToken(IInputStream& stream, Token& token) {
    token.text.clear();
    token.tag.clear();
    token.has_tag = false;

    std::string character;
    if (!ReadCharacter(stream, character)) return false;
    while (character.size() == 1 && IsSeparator(character[0])) {
        token.text += character;
        if (!ReadCharacter(stream, character)) {
            token.text.clear();  // trailing separators are dropped
            return false;
        }
    }

    while (!(character.size() == 1 && character[0] == '<')) {
        token.text += character;
        if (!ReadCharacter(stream, character)) return true;
    }

    std::string tag;
    while (true) {
        if (!ReadCharacter(stream, character)) {
            token.text += '<';
            token.text += tag;
            return true;
        }
        if (character.size() == 1 && character[0] == '>') break;
        tag += character;
    }
    token.tag = std::move(tag);
    token.has_tag = true;
    return true;
}

IInputStream& StructuredTextReader::FromStream(IInputStream& stream) {
    Reset();
    Token token;
    while (NextToken(stream, token)) {
        buffer_ += token.text;
        if (token.has_tag) HandleTag(token.tag);
    }
    if (!buffer_.empty()) {
        if (inside_word_) {
            StructuredText::DataManager& data = text_.GetDataManager();
            data.GetWord(data.GetNumberOfWords() - 1)->SetText(buffer_);
        } else {
            AddWord(buffer_);
        }
    }
    Reset();
    return stream;
}

void StructuredTextReader::Reset() {
    pending_attributes_.clear();
    inside_word_ = false;
    inside_phrase_ = false;
    new_phrase_pending_ = true;
    open_word_opened_phrase_ = false;
    buffer_.clear();
}

void StructuredTextReader::HandleTag(const std::string& raw) {
    std::string name;
    Attributes attributes;
    if (!raw.empty() && raw.front() == '/') {
        if (ParseTag(raw.substr(1), name, attributes)) {
            if (IsWordName(name)) {
                EndWord();
                return;
            }
            if (IsPhraseName(name) && !inside_word_) {
                EndPhrase();
                return;
            }
        }
    } else {
        std::string content = raw;
        const bool self_closing = !content.empty() && content.back() == '/';
        if (self_closing) content.pop_back();
        if (ParseTag(content, name, attributes)) {
            if (IsWordName(name)) {
                StartWord(attributes, self_closing);
                return;
            }
            if (IsPhraseName(name) && !inside_word_) {
                if (!self_closing) StartPhrase(attributes);
                return;
            }
        }
    }
    buffer_ += '<';
    buffer_ += raw;
    buffer_ += '>';
}

void StructuredTextReader::AddWord(const std::string& text) {
    StructuredText::DataManager& data = text_.GetDataManager();
    data.InsertWord(data.GetNumberOfWords(), text, false, false);
    open_word_opened_phrase_ = false;
    if (new_phrase_pending_ && data.GetNumberOfWords() >= 2) {
        data.SetEndOfPhrase(data.GetNumberOfWords() - 2, true, Level::kAcoustic);
        open_word_opened_phrase_ = true;
    }
    new_phrase_pending_ = false;
}

void StructuredTextReader::AddWordFromBuffer() {
    if (buffer_.empty()) return;
    AddWord(buffer_);
    buffer_.clear();
}

void StructuredTextReader::StartWord(const Attributes& attributes, bool self_closing) {
    if (self_closing) return;
    StructuredText::DataManager& data = text_.GetDataManager();
    if (!buffer_.empty()) {
        if (inside_word_) {
            data.GetWord(data.GetNumberOfWords() - 1)->SetText(buffer_);
            inside_word_ = false;
        } else {
            AddWord(buffer_);
        }
        buffer_.clear();
    }
    if (!inside_word_) AddWord("");
    StructuredText::Word& word = *data.GetWord(data.GetNumberOfWords() - 1);
    for (const auto& [key, value] : attributes) {
        word.SetAttribute(key == "pron" ? std::string("pronunciation") : key, value);
    }
    inside_word_ = true;
}

void StructuredTextReader::EndWord() {
    StructuredText::DataManager& data = text_.GetDataManager();
    if (inside_word_) {
        const std::uint64_t last = data.GetNumberOfWords() - 1;
        if (!buffer_.empty()) {
            StructuredText::Word& word = *data.GetWord(last);
            word.SetText(buffer_);
            word.SetFixed(true);
        } else {
            data.DeleteWord(last);
            // The phrase this word opened went with it.
            if (open_word_opened_phrase_) new_phrase_pending_ = true;
        }
    } else if (!buffer_.empty()) {
        AddWord(buffer_);
    }
    open_word_opened_phrase_ = false;
    buffer_.clear();
    inside_word_ = false;
}

void StructuredTextReader::StartPhrase(const Attributes& attributes) {
    AddWordFromBuffer();
    EndPhrase();
    pending_attributes_ = attributes;
    inside_phrase_ = true;
    new_phrase_pending_ = true;
}

void StructuredTextReader::EndPhrase() {
    if (!inside_phrase_) return;
    AddWordFromBuffer();
    StructuredText::DataManager& data = text_.GetDataManager();
    if (data.GetNumberOfWords() > 0 && !new_phrase_pending_) {
        StructuredText::Phrase& phrase = *data.GetAcousticPhrase(data.GetNumberOfAcousticPhrases() - 1);
        phrase.SetFixed(true);
        for (const auto& [key, value] : pending_attributes_) phrase.SetAttribute(key, value);
        new_phrase_pending_ = true;
    }
    pending_attributes_.clear();
    inside_phrase_ = false;
}

void ReadFromString(StructuredTextReader& reader, const std::string& text) {
    ConverterFromStringToInputStream stream(text);
    try {
        reader.FromStream(stream);
    } catch (const StreamException&) {
        throw std::runtime_error("Failed to read text from string.");
    }
}

}  // namespace orvane2
