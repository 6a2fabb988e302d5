// The number-reading rule set from the rule file "bancharc": character
// classes and readings, context tables, number patterns, reading types,
// accent rows and special readings.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nlp/bancha/num_list.h"

namespace Kro {
class IPackage;
}

namespace fe_bancha::bancha {

class BangouRC;

struct CNumChar {
    int cls = 0;  // 1 kanji digit, 2 digit, 3 place or unit, 4 sign
    CNumStr ch, read, sound, eng, jap, tj, tk;
    // `shown` is what messages show for the line (the line when null).
    bool Parse(const std::string& line, const std::string* shown = nullptr);
};

class CNumPat {
public:
    bool Parse(const std::string& text);
    // texts: prefix-counter run, sign run, number text, counter run,
    // follower run.
    bool Match(const std::string (&texts)[5]) const;
    static bool MatchContext(const std::string& text, const std::string& alt);
    bool MatchNumber(const std::string& text, const std::string& alt) const;

    int type = 0;
    CNumTypeList<CNumStr> parts[5];
    const BangouRC* rules = nullptr;
};

struct SpecialReading {
    std::string surface, reading, read, sound, info;
    bool Parse(const std::string& line);
};

class BangouRC {
public:
    static constexpr int kTypeRows = 10;
    static constexpr int kAccentRows = 300;

    // Builds the tables and loads the rule file.
    explicit BangouRC(Kro::IPackage& package);
    BangouRC();  // empty tables with the built-in accent rows
    virtual ~BangouRC() = default;
    BangouRC(const BangouRC&) = delete;
    BangouRC& operator=(const BangouRC&) = delete;

    bool Load(Kro::IPackage& package);

    bool IsCharClass(int cls, const std::string& text) const;
    int FindAccent(const std::string& text, std::string& accent, std::string& flag) const;
    void ToReading(const std::string& text, std::string& reading) const;
    std::string FindTypeEntry(const std::string& key, const std::string& label) const;
    std::string CounterField(const std::string& counter, const std::string& label) const;
    std::string SignReading(const std::string& ch, const std::string& joined, std::size_t pos,
                            std::size_t length) const;
    const CNumChar* FindChar(const std::string& ch) const;
    // Name (CP932) of a number type id; empty for unknown ids.
    static std::string TypeName(int id);
    // Id of a number type name (CP932), or -1.
    static int TypeId(const std::string& name);

    std::map<std::string, std::unique_ptr<CNumChar>> chars;
    std::map<std::string, CNumStr> tables[4];  // prefix counters, signs, counters, followers
    std::vector<std::unique_ptr<CNumPat>> patterns;
    std::vector<std::unique_ptr<CNumPat>> groupings;
    CNumStr typeKeys[kTypeRows], typeValues[kTypeRows];
    int typeCount = 0;
    CNumStr accentKeys[kAccentRows], accentReads[kAccentRows], accentAccents[kAccentRows],
        accentFlags[kAccentRows];
    int accentCount = 0;
    std::vector<SpecialReading> specials;
    bool loaded = false;

private:
    // Messages show the line of a plain file, only its number (line N of
    // the file) for an enciphered one.
    void ParseLine(const std::string& line, int section, bool enciphered, int number);
    bool AddPattern(std::vector<std::unique_ptr<CNumPat>>& list, const std::string& name,
                    const std::string& text);
};

}  // namespace fe_bancha::bancha
