#include "engine/frontend/mecab/param.h"
#include "engine/frontend/mecab/utils.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace orvane2::open_jtalk::MeCab {

const Option kAnalyzerOptions[] = {
    {"rcfile", 'r', nullptr, "FILE", "use FILE as resource file"},
    {"dicdir", 'd', nullptr, "DIR", "set DIR  as a system dicdir"},
    {"userdic", 'u', nullptr, "FILE", "use FILE as a user dictionary"},
    {"userdic-type", '@', "f", "STR", "user dictionary type (f:FILE s:STR)"},
    {"lattice-level", 'l', "0", "INT", "lattice information level (DEPRECATED)"},
    {"dictionary-info", 'D', nullptr, nullptr, "show dictionary information and exit"},
    {"output-format-type", 'O', nullptr, "TYPE", "set output format type (wakati,none,...)"},
    {"all-morphs", 'a', nullptr, nullptr, "output all morphs(default false)"},
    {"nbest", 'N', "1", "INT", "output N best results (default 1)"},
    {"partial", 'p', nullptr, nullptr, "partial parsing mode (default false)"},
    {"marginal", 'm', nullptr, nullptr, "output marginal probability (default false)"},
    {"max-grouping-size", 'M', "24", "INT", "maximum grouping size for unknown words (default 24)"},
    {"node-format", 'F', "%m\t%H\n", "STR", "use STR as the user-defined node format"},
    {"unk-format", 'U', "%m\t%H\n", "STR", "use STR as the user-defined unknown node format"},
    {"bos-format", 'B', "", "STR", "use STR as the user-defined beginning-of-sentence format"},
    {"eos-format", 'E', "EOS\n", "STR", "use STR as the user-defined end-of-sentence format"},
    {"eon-format", 'S', "", "STR", "use STR as the user-defined end-of-NBest format"},
    {"unk-feature", 'x', nullptr, "STR", "use STR as the feature for unknown word"},
    {"input-buffer-size", 'b', nullptr, "INT", "set input buffer size (default 8192)"},
    {"dump-config", 'P', nullptr, nullptr, "dump MeCab parameters"},
    {"allocate-sentence", 'C', nullptr, nullptr, "allocate new memory for input sentence"},
    {"theta", 't', "0.75", "FLOAT", "set temparature parameter theta (default 0.75)"},
    {"cost-factor", 'c', "700", "INT", "set cost factor (default 700)"},
    {"output", 'o', nullptr, "FILE", "set the output file name"},
    {"version", 'v', nullptr, nullptr, "show the version and exit."},
    {"help", 'h', nullptr, nullptr, "show this help and exit."},
    {nullptr, 0, nullptr, nullptr, nullptr},
};

namespace {

const char kBanner[] = "MeCab: Yet Another Part-of-Speech and Morphological Analyzer";

std::string BuildHelp(const std::string& command, const Option* opts) {
    std::string help = std::string(kBanner) + "\n\n";
    help += "\nUsage: " + command + " [options] files\n";
    std::size_t w = 0;
    for (const Option* o = opts; o->name != nullptr; ++o) {
        const std::size_t l = o->arg_description != nullptr
                                  ? std::strlen(o->name) + std::strlen(o->arg_description) + 3
                                  : std::strlen(o->name) + 1;
        w = std::max(w, l);
    }
    for (const Option* o = opts; o->name != nullptr; ++o) {
        std::size_t l = std::strlen(o->name);
        help += " -";
        help += o->short_name;
        help += ", --";
        help += o->name;
        if (o->arg_description != nullptr) {
            help += '=';
            help += o->arg_description;
            l += std::strlen(o->arg_description) + 1;
        }
        help.append(w - l + 1, ' ');
        help += o->description;
        help += '\n';
    }
    help += '\n';
    return help;
}

}  // namespace

bool Param::open(int argc, const char* const* argv, const Option* opts) {
    what_.str("");
    what_.clear();
    if (argc < 1) {
        command_name_ = "unknown";
        return true;
    }
    command_name_ = argv[0];
    help_ = BuildHelp(command_name_, opts);
    version_ = "open_jtalk of 1.05\n";
    for (const Option* o = opts; o->name != nullptr; ++o)
        if (o->default_value != nullptr) set(o->name, std::string(o->default_value));

    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg == nullptr) continue;
        if (arg[0] == '-' && arg[1] == '-') {
            if (arg[2] == '\0' || arg[2] == '=') return true;
            const char* eq = std::strchr(arg + 2, '=');
            const std::string name = eq != nullptr ? std::string(arg + 2, eq) : std::string(arg + 2);
            const Option* o = opts;
            for (; o->name != nullptr; ++o)
                if (name == o->name) break;
            if (o->name == nullptr) {
                what_ << "unrecognized option `" << arg << "`";
                return false;
            }
            if (o->arg_description != nullptr) {
                given_.insert(o->name);
                if (eq != nullptr) {
                    set(o->name, std::string(eq + 1));
                } else {
                    if (i + 1 >= argc || argv[i + 1] == nullptr) {
                        what_ << "`" << arg << "` requires an argument";
                        return false;
                    }
                    set(o->name, std::string(argv[++i]));
                }
            } else {
                if (eq != nullptr) {
                    what_ << "`" << arg << "` doesn't allow an argument";
                    return false;
                }
                given_.insert(o->name);
                set(o->name, std::string("1"));
            }
        } else if (arg[0] == '-') {
            if (arg[1] == '\0') continue;
            const Option* o = opts;
            for (; o->name != nullptr; ++o)
                if (o->short_name == arg[1]) break;
            if (o->name == nullptr) {
                what_ << "unrecognized option `" << arg << "`";
                return false;
            }
            given_.insert(o->name);
            if (o->arg_description != nullptr) {
                if (arg[2] != '\0') {
                    set(o->name, std::string(arg + 2));
                } else {
                    if (i + 1 >= argc || argv[i + 1] == nullptr) {
                        what_ << "`" << arg << "` requires an argument";
                        return false;
                    }
                    set(o->name, std::string(argv[++i]));
                }
            } else {
                if (arg[2] != '\0') {
                    what_ << "`" << arg << "` doesn't allow an argument";
                    return false;
                }
                set(o->name, std::string("1"));
            }
        } else {
            rest_.emplace_back(arg);
        }
    }
    return true;
}

bool Param::load(const std::string& path, Resources use) {
    // The analyzer's settings come from its arguments alone; a dictionary
    // compile takes the two settings that shape the compiled entries.
    const auto taken = [](const std::string& key) { return key == "cost-factor" || key == "config-charset"; };
    std::ifstream is;
    if (use == kCompilerResources) is.open(native_path(std::string(path)), std::ios::binary);
    std::string line;
    const auto trim = [](std::string s) {
        const std::size_t b = s.find_first_not_of(" \t\r");
        if (b == std::string::npos) return std::string();
        const std::size_t e = s.find_last_not_of(" \t\r");
        return s.substr(b, e - b + 1);
    };
    while (is && std::getline(is, line)) {
        line = trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trim(line.substr(0, eq));
        if (!taken(key) || given_.count(key) != 0) continue;
        set(key, trim(line.substr(eq + 1)));
    }
    static const char* const kDefaults[][2] = {
        {"cost-factor", "800"},
        {"bos-feature", "BOS/EOS,*,*,*,*,*,*,*,*"},
        {"eval-size", "8"},
        {"unk-eval-size", "4"},
        {"node-format-yomi", "%pS%f[7]"},
        {"unk-format-yomi", "%M"},
        {"eos-format-yomi", "\n"},
        {"node-format-simple", "%m\t%F-[0,1,2,3]\n"},
        {"eos-format-simple", "EOS\n"},
        {"node-format-chasen", "%m\t%f[7]\t%f[6]\t%F-[0,1,2,3]\t%f[4]\t%f[5]\n"},
        {"unk-format-chasen", "%m\t%m\t%m\t%F-[0,1,2,3]\t\t\n"},
        {"eos-format-chasen", "EOS\n"},
        {"node-format-chasen2", "%M\t%f[7]\t%f[6]\t%F-[0,1,2,3]\t%f[4]\t%f[5]\n"},
        {"unk-format-chasen2", "%M\t%m\t%m\t%F-[0,1,2,3]\t\t\n"},
        {"eos-format-chasen2", "EOS\n"},
    };
    for (const auto& d : kDefaults) set(d[0], std::string(d[1]), false);
    return true;
}

void Param::set(const std::string& key, const std::string& value, bool overwrite) {
    auto it = conf_.find(key);
    if (it != conf_.end()) {
        if (overwrite) it->second = value;
        return;
    }
    conf_.emplace(key, value);
}

std::string Param::get_string(const std::string& key) const {
    auto it = conf_.find(key);
    return it == conf_.end() ? std::string() : it->second;
}

bool Param::get_bool(const std::string& key) const {
    std::istringstream is(get_string(key));
    bool v = false;
    is >> v;
    return !is.fail() && v;
}

int Param::get_int(const std::string& key) const {
    std::istringstream is(get_string(key));
    int v = 0;
    is >> v;
    return is.fail() ? 0 : v;
}

double Param::get_double(const std::string& key) const {
    std::istringstream is(get_string(key));
    double v = 0;
    is >> v;
    return is.fail() ? 0.0 : v;
}

}  // namespace orvane2::open_jtalk::MeCab
