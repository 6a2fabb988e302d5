// Option set of the parser and the base of the analyzers it chains over a
// tree (chunker, named-entity tagger, selector, dependency parser).
#pragma once

#include <istream>
#include <map>
#include <string>
#include <vector>

#include "src/frontend/cabocha_069/error_log.h"
#include "src/frontend/cabocha_069/parser_options.h"

namespace Kro {
class IPackage;
}

namespace CaboCha {

class Tree;

class Param {
public:
    // Absent keys and values that are not a whole integer give 0.
    int getInt(const std::string& key) const;
    std::string getString(const std::string& key) const;
    void set(const std::string& key, const std::string& value) { conf_[key] = value; }
    // Resource lines "key = value"; ';' and '#' start comments.
    bool load(std::istream& in);
    const char* what() { return log_.Text(); }

    // Takes the program name, builds the help and version texts from the
    // option table and sets the table's defaults.
    void setup(const std::string& program_name, const std::vector<Option>& options);
    const std::string& program_name() const { return program_name_; }
    const char* help() const { return help_.c_str(); }
    const char* version() const { return version_.c_str(); }
    // Arguments that are no option; nothing fills them here.
    const std::vector<std::string>& rest_args() const { return rest_; }

private:
    std::map<std::string, std::string> conf_;
    std::vector<std::string> rest_;
    std::string program_name_;
    std::string help_;
    std::string version_;
    ErrorLog log_;
};

class Analyzer {
public:
    virtual ~Analyzer() = default;
    virtual bool open(const Param&, Kro::IPackage*) { return false; }
    virtual bool open(const Param& param) = 0;
    virtual void close() = 0;
    virtual bool parse(Tree* tree) const = 0;

    const char* what() { return log_.Text(); }
    int charset() const { return charset_; }
    int posset() const { return posset_; }
    void set_charset(int charset) { charset_ = charset; }
    void set_posset(int posset) { posset_ = posset; }

protected:
    ErrorLog log_;
    int action_mode_ = 0;
    int charset_ = 0;
    int posset_ = 0;
};

}  // namespace CaboCha
