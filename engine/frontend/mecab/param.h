// Settings of the morphological analyzer: option name to text value, parsed
// from an argument vector against an option table, plus the arguments that
// are not options.
#pragma once

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace orvane2::open_jtalk::MeCab {

struct Option {
    const char* name;  // null ends a table
    char short_name;
    const char* default_value;    // null: no default
    const char* arg_description;  // null: a flag
    const char* description;
};

// The analyzer's own table (used when a model is opened).
extern const Option kAnalyzerOptions[];

class Param {
public:
    bool open(int argc, const char* const* argv, const Option* opts);
    // Sets the dictionary-resource defaults for what is still absent (so a
    // model opened from arguments keeps its cost-factor of 700, and 800 is
    // for a table without one). The analyzer reads nothing of the resource
    // file ("dicrc"): its settings come from the argument vector only. A
    // dictionary compile takes from the file ("key = value" lines, ';' or
    // '#' comments) only "cost-factor" and "config-charset", which shape the
    // compiled entries; an output format there never rewrites compiled
    // features. A value from the file never replaces an option given in the
    // argument vector. A missing file is no error; the result is always true.
    enum Resources { kAnalyzerResources, kCompilerResources };
    bool load(const std::string& path, Resources use = kAnalyzerResources);

    void set(const std::string& key, const std::string& value, bool overwrite = true);
    template <typename T>
    void set(const std::string& key, const T& value, bool overwrite = true) {
        set(key, std::to_string(value), overwrite);
    }

    std::string get_string(const std::string& key) const;
    bool get_bool(const std::string& key) const;
    int get_int(const std::string& key) const;
    double get_double(const std::string& key) const;
    bool has(const std::string& key) const { return conf_.count(key) != 0; }

    const std::vector<std::string>& rest_args() const { return rest_; }
    const std::string& command_name() const { return command_name_; }
    const std::string& help() const { return help_; }
    const std::string& version() const { return version_; }
    std::string what() const { return what_.str(); }

private:
    std::map<std::string, std::string> conf_;
    std::set<std::string> given_;  // set by the argument vector
    std::vector<std::string> rest_;
    std::string command_name_;
    std::string help_;
    std::string version_;
    std::ostringstream what_;
};

}  // namespace orvane2::open_jtalk::MeCab
