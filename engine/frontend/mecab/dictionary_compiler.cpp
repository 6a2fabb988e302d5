#include "engine/frontend/mecab/dictionary_compiler.h"

#include <iostream>
#include <string>
#include <vector>

#include "engine/frontend/mecab/char_property.h"
#include "engine/frontend/mecab/check_message.h"
#include "engine/frontend/mecab/connector.h"
#include "engine/frontend/mecab/dictionary.h"
#include "engine/frontend/mecab/feature_index.h"
#include "engine/frontend/mecab/param.h"
#include "engine/frontend/mecab/utils.h"

namespace orvane2::open_jtalk::MeCab {

namespace {

const Option kCompilerOptions[] = {
    {"dicdir", 'd', ".", "DIR", "set DIR as dic dir (default \".\")"},
    {"outdir", 'o', ".", "DIR", "set DIR as output dir (default \".\")"},
    {"model", 'm', nullptr, "FILE", "use FILE as model file"},
    {"userdic", 'u', nullptr, "FILE", "build user dictionary"},
    {"userdic-type", '@', "f", "STR", "user dictionary type (f:FILE s:STR)"},
    {"assign-user-dictionary-costs", 'a', nullptr, nullptr,
     "only assign costs/ids to user dictionary"},
    {"build-unknown", 'U', nullptr, nullptr, "build parameters for unknown words"},
    {"build-model", 'M', nullptr, nullptr, "build model file"},
    {"build-charcategory", 'C', nullptr, nullptr, "build character category maps"},
    {"build-sysdic", 's', nullptr, nullptr, "build system dictionary"},
    {"build-matrix", 'm', nullptr, nullptr, "build connection matrix"},
    {"charset", 'c', "UTF-8", "ENC", "make charset of binary dictionary ENC (default UTF-8)"},
    {"charset", 't', "UTF-8", "ENC", "alias of -c"},
    {"dictionary-charset", 'f', "UTF-8", "ENC",
     "assume charset of input CSVs as ENC (default UTF-8)"},
    {"wakati", 'w', nullptr, nullptr, "build wakati-gaki only dictionary"},
    {"posid", 'p', nullptr, nullptr, "assign Part-of-speech id"},
    {"node-format", 'F', nullptr, "STR", "use STR as the user defined node format"},
    {"version", 'v', nullptr, nullptr, "show the version and exit."},
    {"help", 'h', nullptr, nullptr, "show this help and exit."},
    {nullptr, 0, nullptr, nullptr, nullptr},
};

}  // namespace

int DictionaryIndexMain(int /*argc*/, const char* const* argv, DictionaryImage* image) {
    Param param;
    if (!param.open(8, argv, kCompilerOptions)) {
        std::cout << param.what() << "\n\n"
                  << "MeCab: Yet Another Part-of-Speech and Morphological Analyzer"
                  << "\ntry '--help' for more information." << std::endl;
        return -1;
    }
    if (param.get_bool("help")) {
        std::cout << param.help();
        return 0;
    }
    if (param.get_bool("version")) {
        std::cout << param.version();
        return 0;
    }
    const std::string dicdir = param.get_string("dicdir");
    const std::string outdir = param.get_string("outdir");
    const bool opt_unknown = param.get_bool("build-unknown");
    const bool opt_model = param.get_bool("build-model");
    const bool opt_sysdic = param.get_bool("build-sysdic");
    const bool opt_charcategory = param.get_bool("build-charcategory");
    const bool opt_matrix = param.get_bool("build-matrix");
    const bool opt_assign = param.get_bool("assign-user-dictionary-costs");
    const std::string userdic = param.get_string("userdic");
    const std::string userdic_type = param.get_string("userdic-type");

    param.load(create_filename(dicdir, "dicrc"));

    std::vector<std::string> dic;
    if (!userdic.empty())
        dic = param.rest_args();
    else
        dic = enum_csv_dictionaries(dicdir);

    if (!userdic.empty()) {
        if (dic.empty()) MECAB_REPORT("dic.size()", "no dictionaries are specified");
        param.set("type", static_cast<int>(MECAB_USR_DIC));
        if (opt_assign)
            return Dictionary::assignUserDictionaryCosts(param, dic, userdic.c_str()) ? 0 : -1;
        return Dictionary::compile(param, dic, userdic.c_str(), userdic_type == "f", image) ? 0
                                                                                             : -1;
    }

    const bool all = !(opt_unknown || opt_model || opt_sysdic || opt_charcategory || opt_matrix);
    if (all || opt_charcategory || opt_unknown) {
        CharProperty::compile(create_filename(dicdir, "char.def").c_str(),
                              create_filename(dicdir, "unk.def").c_str(),
                              create_filename(outdir, "char.bin").c_str());
    }
    if (all || opt_unknown) {
        param.set("type", static_cast<int>(MECAB_UNK_DIC));
        Dictionary::compile(param, {create_filename(dicdir, "unk.def")},
                            create_filename(outdir, "unk.dic").c_str(), true, nullptr);
    }
    if (all || opt_model) {
        const std::string model = create_filename(dicdir, "model.def");
        if (file_exists(model)) {
            DecoderFeatureIndex::compile(param, model.c_str(),
                                         create_filename(outdir, "model.bin").c_str());
        } else {
            std::cout << model << " is not found. skipped." << std::endl;
        }
    }
    if (all || opt_sysdic) {
        if (dic.empty()) MECAB_REPORT("dic.size()", "no dictionaries are specified");
        param.set("type", static_cast<int>(MECAB_SYS_DIC));
        Dictionary::compile(param, dic, create_filename(outdir, "sys.dic").c_str(), true, nullptr);
    }
    if (all || opt_matrix) {
        Connector::compile(create_filename(dicdir, "matrix.def").c_str(),
                           create_filename(outdir, "matrix.bin").c_str());
    }
    return 0;
}

}  // namespace orvane2::open_jtalk::MeCab
