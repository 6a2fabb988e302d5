// Key/value table of strings: loaded from "key = value" settings files,
// stored in voice files and dictionaries in the map form of
// stream_serializers.h, and read back through small getter objects that
// split a value into a list or a two-level table.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/foundation/stream.h"

namespace orvane2 {

class Configuration : public IStreamReadable, public IStreamWritable {
public:
    class IListGetter {
    public:
        virtual ~IListGetter() = default;
        // false rejects the item and ends the parse.
        virtual bool Add(const std::string& item) = 0;
        virtual char GetSeparator() = 0;
    };

    // Appends every item to a caller's vector.
    class ListGetter : public IListGetter {
    public:
        ListGetter(std::vector<std::string>& destination, char separator) noexcept
            : destination_(destination), separator_(separator) {}
        bool Add(const std::string& item) override;
        char GetSeparator() override { return separator_; }

    private:
        std::vector<std::string>& destination_;
        char separator_;
    };

    class ITableGetter {
    public:
        virtual ~ITableGetter() = default;
        virtual bool Add(const std::string& key, const std::string& value) = 0;
        virtual char GetSeparator() = 0;      // between rows
        virtual char GetPairSeparator() = 0;  // between key and value in a row
    };

    // Inserts into a caller's map; a repeated key is rejected (first wins).
    class TableGetter : public ITableGetter {
    public:
        TableGetter(std::map<std::string, std::string>& destination, char separator,
                    char pair_separator) noexcept
            : destination_(destination), separator_(separator), pair_separator_(pair_separator) {}
        bool Add(const std::string& key, const std::string& value) override;
        char GetSeparator() override { return separator_; }
        char GetPairSeparator() override { return pair_separator_; }

    private:
        std::map<std::string, std::string>& destination_;
        char separator_;
        char pair_separator_;
    };

    Configuration() = default;

    // Replaces the table with a settings file (UTF-8 path). false when the
    // file cannot be opened (table unchanged) or a line has an empty key
    // (lines before it stay).
    bool Load(const std::string& path);

    void Set(const std::string& key, const std::string& value);
    // The value, or the empty string for an absent key.
    std::string GetValue(const std::string& key) const;
    bool HasKey(const std::string& key) const { return table_.count(key) != 0; }
    void Clear() noexcept { table_.clear(); }
    const std::map<std::string, std::string>& GetEntries() const noexcept { return table_; }

    // Splits `text` at the getter's separator; a backslash before the
    // separator makes it literal, before anything else it is kept. A trailing
    // separator adds no empty item.
    static bool ParseList(const std::string& text, IListGetter& getter);
    // ParseList of the key's value; an absent key gives true and no items.
    bool Get(const std::string& key, IListGetter& getter) const;
    bool GetList(const std::string& key, IListGetter& getter) const { return Get(key, getter); }
    // Rows at the getter's separator, each row "key<pair separator>value";
    // empty rows are skipped, a row that does not split into exactly two
    // parts or that the getter rejects gives false.
    bool GetList(const std::string& key, ITableGetter& getter) const;
    bool GetTable(const std::string& key, ITableGetter& getter) const { return GetList(key, getter); }

    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    std::map<std::string, std::string> table_;
};

}  // namespace orvane2
