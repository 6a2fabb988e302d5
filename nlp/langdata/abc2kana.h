// The statistical alphabet-reading model "abc2aiu.cbtz": four tables read
// from the dictionary package.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace Kro {
class IPackage;
}

namespace fe_commlangzu {

struct Abc2KanaEntry {
    std::int16_t a = 0;
    std::int16_t b = 0;
    std::uint8_t c = 0;
    std::int8_t kind = 0;
    std::int16_t value = 0;  // when kind <= 0
    std::string text;        // when kind > 0
};

class Abc2KanaTable {
public:
    // Clears the table and reads one table; false on a short or
    // inconsistent table (offsets outside their pool or blob).
    bool Read(std::istream& in);
    void Clear();

    std::vector<Abc2KanaEntry> entries;
    std::vector<char> blob;
    // Offsets into `blob`, each checked against its size.
    std::vector<std::uint32_t> items;

    const char* Item(std::size_t i) const noexcept {
        return i < items.size() ? blob.data() + items[i] : nullptr;
    }
};

struct Abc2Kana {
    Abc2KanaTable tables[4];
    bool loaded = false;

    // Reads header, reserved field and the four tables.
    bool Read(std::istream& in);
    void Clear();
};

// Never null; `loaded` tells whether the member was read whole.
std::unique_ptr<Abc2Kana> LoadAbc2Kana(Kro::IPackage& package, const char* name);

}  // namespace fe_commlangzu
