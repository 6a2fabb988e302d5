// Word id -> candidates, each a text part (usually a pronunciation) and a
// list of named attribute values. Compiled into the analyzers' dictionaries
// and also read from the word-dictionary text form (user dictionaries):
//
//   ;;; header text            (first line only)
//   word [part] key=value,key2="value, with comma"   ;;; comment
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/foundation/stream.h"
#include "engine/frontend/toolkit/id_table.h"
#include "engine/frontend/toolkit/streamable_string_list.h"
#include "engine/frontend/toolkit/string_id_tree.h"

namespace orvane2 {

class WordDictionary : public IStreamReadable, public IStreamWritable {
public:
    // View of one candidate; owns nothing.
    class Candidate {
    public:
        Candidate(const WordDictionary& dictionary, std::uint32_t text_index,
                  std::uint32_t attribute_list) noexcept
            : dictionary_(&dictionary), textIndex_(text_index), attributeList_(attribute_list) {}
        // The text part; empty for an index the dictionary does not hold.
        std::string GetText() const;
        // The value of the first attribute with that key, or empty.
        std::string GetValue(std::string_view key) const;
        std::uint32_t GetTextIndex() const noexcept { return textIndex_; }
        std::uint32_t GetAttributeList() const noexcept { return attributeList_; }

    private:
        const WordDictionary* dictionary_;
        std::uint32_t textIndex_;
        std::uint32_t attributeList_;
    };

    // The candidates of one word id, in file order; owns nothing.
    class CandidateList {
    public:
        CandidateList(const WordDictionary& dictionary, std::uint64_t word_id) noexcept
            : dictionary_(&dictionary), results_(dictionary.words_, word_id) {}
        std::uint64_t GetSize() const noexcept { return results_.GetSize(); }
        bool IsEmpty() const noexcept { return results_.IsEmpty(); }
        // std::out_of_range as IdTable::ResultList::GetResult.
        Candidate GetCandidate(std::uint64_t i) const;

    private:
        const WordDictionary* dictionary_;
        IdTable::ResultList results_;
    };

    void Clear();

    // Replaces the contents with the text file at `path`; word ids come from
    // `word_ids` (unknown words are added to it). False when the file cannot
    // be opened or a line is malformed (what was added before stays).
    bool LoadTextFile(const std::string& path, StringIdTree& word_ids);
    // The same over an already open stream.
    bool LoadText(IInputStream& stream, StringIdTree& word_ids);

    CandidateList GetCandidates(std::uint64_t word_id) const noexcept {
        return CandidateList(*this, word_id);
    }
    const std::string& GetHeader() const noexcept { return header_; }
    const StreamableStringList& GetStrings() const noexcept { return strings_; }
    const IdTable& GetWords() const noexcept { return words_; }
    const IdTable& GetAttributes() const noexcept { return attributes_; }
    const StringIdTree& GetSymbols() const noexcept { return symbols_; }

    // Stored form: u32 header length, the header bytes, then the string
    // list, the word table, the attribute table and the symbol tree. Any
    // failure leaves the dictionary cleared.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    bool AddAttributes(const std::string& text, std::uint32_t& list_index);

    std::string header_;
    StreamableStringList strings_;
    IdTable words_;       // word id -> (text index, attribute list)
    IdTable attributes_;  // attribute list -> (key id, value id)
    StringIdTree symbols_;
};

}  // namespace orvane2
