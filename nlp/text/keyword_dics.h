// Named user keyword dictionaries: keys stored normalised to full width and
// bucketed by their first character, so that every key that is a prefix of
// a text position can be found quickly.
#pragma once

#include <cstdint>
#include <istream>
#include <list>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "nlp/text/keyword_list.h"

namespace fe_commlangzu::kdic_util {

class InvalidUtf8Exception : public std::runtime_error {
public:
    InvalidUtf8Exception() : std::runtime_error("Invalid UTF-8 sequence has been detected.") {}
};

}  // namespace fe_commlangzu::kdic_util

namespace nlp {

struct KeywordDicEntry {
    std::string key;
    std::string normKey;
    std::string value;
    std::int32_t kind = 0;  // 1: only at phrase boundaries
};

class KeywordDic {
public:
    KeywordDic(std::string tag, std::int32_t priority) : tag_(std::move(tag)), priority_(priority) {}

    // 1 when stored, 0 when refused (an equal key exists and priority is not 1).
    int AddEntry(const std::string& key, const std::string& value, std::int32_t kind);
    std::size_t AddEntries(const KeywordList& list, std::int32_t kind);
    std::size_t RemoveEntries(const std::string& normKey);
    // Entries whose normalised key is a prefix of text, in bucket order.
    std::vector<const KeywordDicEntry*> FindCandidates(const std::string& text) const;

    const std::string& tag() const { return tag_; }
    std::int32_t priority() const { return priority_; }
    std::size_t size() const;

private:
    std::map<std::string, std::vector<KeywordDicEntry>> buckets_;
    std::string tag_;
    std::int32_t priority_;
};

// Entries stored, or -1 for a file with a line that is not UTF-8 (then
// nothing is stored).
int ReadKdic(KeywordDic& dic, std::istream& stream);

class KeywordDics {
public:
    using List = std::list<std::pair<std::string, KeywordDic>>;

    explicit KeywordDics(std::int32_t priority = 1) : priority_(priority) {}

    List::iterator Find(const std::string& name);
    List::const_iterator Find(const std::string& name) const;
    bool Add(const std::string& name, const std::string& tag);
    // The kdic member of a package (pkgType 1 tar, else directory).
    bool AddFromPackage(const std::string& name, const std::string& path, std::int32_t pkgType,
                        const std::string& tag);
    bool AddFromFile(const std::string& name, const std::string& filePath, const std::string& tag);
    // Puts a filled dictionary at the front; false when the name exists.
    bool Insert(const std::string& name, KeywordDic dic);
    bool Remove(const std::string& name);

    const List& dics() const { return dics_; }
    List& dics() { return dics_; }
    std::int32_t priority() const { return priority_; }

private:
    List dics_;  // newest first
    std::int32_t priority_;
};

// (targetLength, sourceLength) of each normalisation step, in bytes.
using OffsetPairs = std::vector<std::pair<std::size_t, std::size_t>>;

std::string NormalizeWithOffsetMap(const char* text, std::size_t length, OffsetPairs* map);

struct OffsetMap {
    // Source bytes covered once the target sum reaches targetLength.
    static std::size_t Map(const OffsetPairs& map, std::size_t targetLength);
};

}  // namespace nlp
