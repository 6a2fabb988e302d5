// The version record of a language dictionary package, from "VERSION.json"
// or the one-line "VERSION".
#pragma once

#include <cstdint>
#include <istream>
#include <string>

namespace nlp {

class LangDicVersion {
public:
    virtual ~LangDicVersion() = default;
    virtual bool loaded() const { return loaded_; }
    virtual std::uint64_t major() const { return major_; }
    virtual std::uint64_t minor() const { return minor_; }
    virtual std::uint64_t revision() const { return revision_; }
    virtual const std::string& analyzer() const { return analyzer_; }
    virtual const std::string& dialect() const { return dialect_; }
    virtual const std::string& edition() const { return edition_; }
    virtual const std::string& comment() const { return comment_; }

protected:
    bool loaded_ = false;
    std::uint64_t major_ = 0;
    std::uint64_t minor_ = 0;
    std::uint64_t revision_ = 0;
    std::string analyzer_ = "smecab";
    std::string dialect_ = "hyoujun";
    std::string edition_ = "standard";
    std::string comment_;
};

class LangDicJsonVersion : public LangDicVersion {
public:
    // Loaded when the stream's lines parse as JSON.
    explicit LangDicJsonVersion(std::istream& stream);
};

class LangDicOneLinerVersion : public LangDicVersion {
public:
    // "x_x_analyzer_dialect_edition_comment"; unreadable fields keep their
    // defaults. The numbers are always 0.
    explicit LangDicOneLinerVersion(std::istream& stream);
};

}  // namespace nlp
