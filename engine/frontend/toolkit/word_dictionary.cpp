#include "engine/frontend/toolkit/word_dictionary.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/foundation/file_stream.h"
#include "engine/foundation/stream_serializers.h"
#include "engine/foundation/string_utility.h"

namespace orvane2 {
namespace {

constexpr std::uint64_t kMaxIndex = std::numeric_limits<std::uint32_t>::max();

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Splits "key=value,key='v, w'" into trimmed pairs; false on any malformed
// piece (see LoadTextFile).
bool ParseAttributes(const std::string& text, std::vector<std::pair<std::string, std::string>>& pairs) {
    pairs.clear();
    std::string key;
    std::string current;
    bool have_key = false;
    bool single = false;
    bool dbl = false;
    auto finish = [&]() {
        std::string value = current;
        Trim(key);
        Trim(value);
        if (key.empty() || value.empty()) return false;
        if (value.size() > 2 && (value.front() == '\'' || value.front() == '"') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        pairs.emplace_back(key, value);
        key.clear();
        current.clear();
        have_key = false;
        return true;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool escaped = i > 0 && text[i - 1] == '\\';
        if (c == '\'' && !dbl && !escaped) {
            single = !single;
        } else if (c == '"' && !single && !escaped) {
            dbl = !dbl;
        } else if (!single && !dbl && c == '=') {
            if (have_key) return false;
            key = current;
            current.clear();
            have_key = true;
            continue;
        } else if (!single && !dbl && c == ',') {
            if (!have_key || !finish()) return false;
            continue;
        }
        current.push_back(c);
    }
    if (single || dbl) return false;
    if (have_key) return finish();
    std::string rest = current;
    Trim(rest);
    return rest.empty();
}

}  // namespace

std::string WordDictionary::Candidate::GetText() const {
    if (textIndex_ >= dictionary_->strings_.GetCount()) return std::string();
    return dictionary_->strings_.GetString(textIndex_);
}

std::string WordDictionary::Candidate::GetValue(std::string_view key) const {
    const StringIdTree& symbols = dictionary_->symbols_;
    const std::uint64_t key_id = symbols.GetId(key);
    if (key_id == 0) return std::string();
    const IdTable& attributes = dictionary_->attributes_;
    const std::uint64_t list = attributeList_ < attributes.GetEntryCount() ? attributeList_ : 0;
    if (list == 0) return std::string();
    const IdTable::ResultList pairs = attributes.GetResults(list);
    for (std::uint64_t i = 0; i < pairs.GetSize(); ++i) {
        const IdTable::Result pair = pairs.GetResult(i);
        if (pair.GetFirstValue() != key_id) continue;
        const std::uint64_t value_id = pair.GetSecondValue();
        // A stored dictionary may name a value the symbols do not hold.
        if (value_id >= symbols.GetStrings().GetCount()) return std::string();
        return symbols.GetString(value_id);
    }
    return std::string();
}

WordDictionary::Candidate WordDictionary::CandidateList::GetCandidate(std::uint64_t i) const {
    const IdTable::Result result = results_.GetResult(i);
    return Candidate(*dictionary_, result.GetFirstValue(), result.GetSecondValue());
}

void WordDictionary::Clear() {
    header_.clear();
    strings_.Clear();
    words_.Clear();
    attributes_.Clear();
    symbols_.Clear();
}

bool WordDictionary::LoadTextFile(const std::string& path, StringIdTree& word_ids) {
    Clear();
    InputFile file(path);
    if (!file.IsOpen() || file.IsFail()) return false;
    return LoadText(file, word_ids);
}

bool WordDictionary::AddAttributes(const std::string& text, std::uint32_t& list_index) {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!ParseAttributes(text, pairs)) return false;
    const std::uint64_t list = attributes_.GetEntryCount() == 0 ? 1 : attributes_.GetEntryCount();
    if (list > kMaxIndex) return false;
    for (const auto& [key, value] : pairs) {
        const std::uint64_t key_id = symbols_.Add(key);
        const std::uint64_t value_id = symbols_.Add(value);
        if (key_id > kMaxIndex || value_id > kMaxIndex) return false;
        if (!attributes_.Add(list, static_cast<std::uint32_t>(key_id),
                             static_cast<std::uint32_t>(value_id))) {
            return false;
        }
    }
    list_index = static_cast<std::uint32_t>(list);
    return true;
}

bool WordDictionary::LoadText(IInputStream& stream, StringIdTree& word_ids) {
    Clear();
    struct Entry {
        std::uint64_t word;
        std::uint64_t text;
        std::uint64_t attributes;  // index into attribute_texts, 0 = none
    };
    std::vector<Entry> entries;
    std::vector<std::string> attribute_texts(1);

    std::string all;
    {
        char buffer[1 << 14];
        for (;;) {
            const std::uint64_t got = stream.Read(buffer, sizeof buffer);
            if (got == 0) break;
            all.append(buffer, static_cast<std::size_t>(got));
        }
    }
    bool first_line = true;
    std::size_t position = 0;
    while (position < all.size()) {
        std::size_t end = all.find('\n', position);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(position, end - position);
        position = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();

        if (first_line) {
            first_line = false;
            if (line.compare(0, 3, ";;;") == 0) {
                header_ = line.substr(3);
                Trim(header_);
                continue;
            }
        }
        const std::size_t comment = line.find(";;;");
        if (comment != std::string::npos) line.resize(comment);
        Trim(line);
        if (line.empty()) continue;

        std::size_t word_end = 0;
        while (word_end < line.size() && !IsSeparator(line[word_end])) ++word_end;
        if (word_end >= line.size()) return false;
        const std::size_t open = line.find('[', word_end + 1);
        if (open == std::string::npos) return false;
        const std::size_t close = line.find(']', open + 1);
        if (close == std::string::npos) return false;
        std::string attributes = line.substr(close + 1);
        Trim(attributes);

        const std::uint64_t word = word_ids.Add(line.substr(0, word_end));
        if (strings_.GetCount() >= kMaxIndex) return false;
        const std::uint64_t text = strings_.Add(line.substr(open + 1, close - open - 1));
        std::uint64_t attribute_index = 0;
        if (!attributes.empty()) {
            attribute_index = attribute_texts.size();
            attribute_texts.push_back(std::move(attributes));
        }
        entries.push_back(Entry{word, text, attribute_index});
    }

    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.word, a.text, a.attributes) < std::tie(b.word, b.text, b.attributes);
    });
    for (const Entry& entry : entries) {
        std::uint32_t list = 0;
        if (entry.attributes != 0 && !AddAttributes(attribute_texts[entry.attributes], list)) {
            return false;
        }
        if (!words_.Add(entry.word, static_cast<std::uint32_t>(entry.text), list)) return false;
    }
    return true;
}

IInputStream& WordDictionary::FromStream(IInputStream& stream) {
    Clear();
    try {
        StreamReadableString(header_).FromStream(stream);
        strings_.FromStream(stream);
        words_.FromStream(stream);
        attributes_.FromStream(stream);
        symbols_.FromStream(stream);
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& WordDictionary::ToStream(IOutputStream& stream) {
    StreamWritableString(header_).ToStream(stream);
    strings_.ToStream(stream);
    words_.ToStream(stream);
    attributes_.ToStream(stream);
    symbols_.ToStream(stream);
    return stream;
}

}  // namespace orvane2
