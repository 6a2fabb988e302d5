#include "src/frontend/cabocha_069/parser_options.h"

namespace CaboCha {

const std::vector<Option>& ParserOptions() {
    static const std::vector<Option> kOptions = {
        {"output-format", 'f', nullptr, "TYPE",
         "set output format style\n\t\t\t    0 - tree(default)\n\t\t\t    1 - lattice\n\t\t\t    2 - tree + "
         "lattice\n\t\t\t    3 - XML\n\t\t\t    4 - CoNLL"},
        {"input-layer", 'I', nullptr, "LAYER",
         "set input layer\n\t\t\t    1 - POS tagged layer\n\t\t\t    2 - POS tagger and Chunked "
         "layer\n\t\t\t    3 - POS tagged, Chunked and Feature selected layer"},
        {"output-layer", 'O', nullptr, "LAYER",
         "set output layer\n\t\t\t    1 - POS tagged layer\n\t\t\t    2 - POS tagged and Chunked "
         "layer\n\t\t\t    3 - POS tagged, Chunked and Feature selected layer\n\t\t\t    4 - Parsed "
         "layer(default)"},
        {"ne", 'n', nullptr, "MODE",
         "output NE tag\n\t\t\t    0 - without NE(default)\n\t\t\t    1 - output NE with chunk "
         "constraint\n\t\t\t    2 - output NE without chunk constraint"},
        {"parser-model", 'm', nullptr, "FILE", "use FILE as parser model file"},
        {"chunker-model", 'M', nullptr, "FILE", "use FILE as chunker model file"},
        {"ne-model", 'N', nullptr, "FILE", "use FILE as NE tagger model file"},
        {"posset", 'P', "IPA", "STR", "make posset of morphological analyzer (default IPA)"},
        {"charset", 't', "SHIFT-JIS", "ENC", "make charset of binary dictionary ENC (default SHIFT-JIS)"},
        {"charset-file", 'T', nullptr, "FILE", "use charset written in FILE"},
        {"rcfile", 'r', nullptr, "FILE", "use FILE as resource file"},
        {"output", 'o', nullptr, "FILE", "use FILE as output file"},
        {"version", 'v', nullptr, nullptr, "show the version and exit"},
        {"help", 'h', nullptr, nullptr, "show this help and exit"},
    };
    return kOptions;
}

}  // namespace CaboCha
