// Option set of the parser and the base of the analyzers it chains over a
// tree (chunker, named-entity tagger, selector, dependency parser).
#pragma once

#include <istream>
#include <map>
#include <string>

#include "src/frontend/cabocha_069/error_log.h"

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

private:
    std::map<std::string, std::string> conf_;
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
