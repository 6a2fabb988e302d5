// The tagged text form of a structured text, read and written.
//
//   plain text                        word text
//   <word k="v" ...>text</word>       a word with attributes ("w" on input)
//   <acoustic_phrase k="v">...</acoustic_phrase>   ("ap" on input)
//   <linguistic_phrase ...>           written on request only; read as text
//
// Keys are lower-cased on input and "pron" is stored as "pronunciation".
// Malformed mark-up never fails a read: unknown or unparsable tags stay in
// the word text as written.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>

#include "engine/foundation/stream.h"
#include "engine/label/structured_text.h"

namespace orvane2 {

class ICharRange;

// Objects that write themselves as text.
class IStringWritable {
public:
    virtual ~IStringWritable() = default;
    virtual std::ostream& ToString(std::ostream& output) = 0;
};

// Values are written in double quotes, or in single quotes when they hold a
// double quote and no single one, so that they read back as written. A
// value holding both quote kinds, and word text holding mark-up, are
// written as they are: no escape exists that the reader could accept
// without changing what ordinary input means.
class StructuredTextWriter : public IStringWritable {
public:
    static constexpr std::uint8_t kAcousticPhrases = 2;
    static constexpr std::uint8_t kLinguisticPhrases = 4;

    // flags: kAcousticPhrases and/or kLinguisticPhrases; without them only
    // word elements are written.
    StructuredTextWriter(const StructuredText& text, std::uint8_t flags) noexcept
        : text_(text), flags_(flags) {}

    std::ostream& ToString(std::ostream& output) override;
    std::string ToString();

private:
    const StructuredText& text_;
    std::uint8_t flags_;
};

class StructuredTextReader : public IStreamReadable {
public:
    // `range` cuts the input into characters; both are borrowed.
    StructuredTextReader(StructuredText& text, const ICharRange& range) noexcept
        : text_(text), range_(range) {}

    // Appends the words of the stream's text; the caller clears the text
    // first. A character cut off by the end of the input is read as the
    // bytes that remain.
    IInputStream& FromStream(IInputStream& stream) override;

private:
    struct Token;
    bool ReadCharacter(IInputStream& stream, std::string& character);
    bool NextToken(IInputStream& stream, Token& token);
    void HandleTag(const std::string& raw);
    void AddWordFromBuffer();
    void AddWord(const std::string& text);
    void StartWord(const std::map<std::string, std::string>& attributes, bool self_closing);
    void EndWord();
    void StartPhrase(const std::map<std::string, std::string>& attributes);
    void EndPhrase();
    void Reset();

    StructuredText& text_;
    const ICharRange& range_;
    std::map<std::string, std::string> pending_attributes_;
    bool inside_word_ = false;
    bool inside_phrase_ = false;
    bool new_phrase_pending_ = true;
    // The open word was the first of a new acoustic phrase; deleting it
    // (an element without text) must leave the phrase start pending.
    bool open_word_opened_phrase_ = false;
    std::string buffer_;
};

// Reads `text` through the reader; a stream error becomes std::runtime_error
// "Failed to read text from string.".
void ReadFromString(StructuredTextReader& reader, const std::string& text);

}  // namespace orvane2
