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
    {"assign-user-dictionary-costs", 'a', nullptr, nullptr, "only assign costs/ids to user dictionary"},
    {"build-unknown", 'U', nullptr, nullptr, "build parameters for unknown words"},
    {"build-model", 'M', nullptr, nullptr, "build model file"},
    {"build-charcategory", 'C', nullptr, nullptr, "build character category maps"},
    {"build-sysdic", 's', nullptr, nullptr, "build system dictionary"},
    {"build-matrix", 'm', nullptr, nullptr, "build connection matrix"},
    {"charset", 'c', "UTF-8", "ENC", "make charset of binary dictionary ENC (default UTF-8)"},
    {"charset", 't', "UTF-8", "ENC", "alias of -c"},
    {"dictionary-charset", 'f', "UTF-8", "ENC", "assume charset of input CSVs as ENC (default UTF-8)"},
    {"wakati", 'w', nullptr, nullptr, "build wakati-gaki only dictionary"},
    {"posid", 'p', nullptr, nullptr, "assign Part-of-speech id"},
    {"node-format", 'F', nullptr, "STR", "use STR as the user defined node format"},
    {"version", 'v', nullptr, nullptr, "show the version and exit."},
    {"help", 'h', nullptr, nullptr, "show this help and exit."},
    {nullptr, 0, nullptr, nullptr, nullptr},
};

}  // namespace

int DictionaryIndexMain(int argc, const char* const* argv, DictionaryImage* image) {
    return DictionaryIndexMain(argc, argv, image, CompileProgress());
}

int DictionaryIndexMain(int argc, const char* const* argv, DictionaryImage* image,
                        const CompileProgress& progress) {
    Param param;
    if (!param.open(argc, argv, kCompilerOptions)) {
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
    // An unknown name would silently read as UTF-8.
    for (const char* key : {"dictionary-charset", "charset"}) {
        const std::string name = param.get_string(key);
        if (decode_known_charset(name) < 0) {
            MECAB_REPORT("known charset", "unknown charset " + name + " given as " + key +
                                              " (known: UTF-8, EUC-JP, EUC-JP-MS, SHIFT_JIS, CP932, "
                                              "UTF-16, UTF-16LE, UTF-16BE, ASCII)");
            return -1;
        }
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

    // The dictionary's resource file gives the compile only its cost factor
    // and its configuration charset.
    param.load(create_filename(dicdir, "dicrc"), Param::kCompilerResources);

    std::vector<std::string> dic;
    if (!userdic.empty())
        dic = param.rest_args();
    else
        dic = enum_csv_dictionaries(dicdir);

    if (!userdic.empty()) {
        if (dic.empty()) {
            MECAB_REPORT("dic.size()", "no dictionaries are specified");
            return -1;
        }
        param.set("type", static_cast<int>(MECAB_USR_DIC));
        if (opt_assign) return Dictionary::assignUserDictionaryCosts(param, dic, userdic.c_str()) ? 0 : -1;
        return Dictionary::compile(param, dic, userdic.c_str(), userdic_type == "f", image, &progress) ? 0
                                                                                                       : -1;
    }

    // Every step runs even after one failed, so that one run reports every
    // problem of the sources; any failure makes the result -1. The files
    // are staged in one set and put in place together only when every step
    // succeeded: a failed build leaves the output directory as it was.
    OutputFiles outputs;
    bool ok = true;
    const bool all = !(opt_unknown || opt_model || opt_sysdic || opt_charcategory || opt_matrix);
    if (all || opt_charcategory || opt_unknown) {
        ok &= CharProperty::compile(create_filename(dicdir, "char.def").c_str(),
                                    create_filename(dicdir, "unk.def").c_str(),
                                    create_filename(outdir, "char.bin").c_str(), &outputs);
    }
    if (all || opt_unknown) {
        param.set("type", static_cast<int>(MECAB_UNK_DIC));
        const std::string unk_def = create_filename(dicdir, "unk.def");
        const std::string unk_dic = create_filename(outdir, "unk.dic");
        // Without unk.def the character table holds only DEFAULT and SPACE
        // (see CharProperty::compile): give those two their entries.
        if (file_exists(unk_def))
            ok &= Dictionary::compile(param, {unk_def}, unk_dic.c_str(), true, nullptr, &progress, &outputs);
        else
            ok &= Dictionary::compile(param, {"DEFAULT,0,0,0,*\nSPACE,0,0,0,*\n"}, unk_dic.c_str(), false,
                                      nullptr, &progress, &outputs);
    }
    if (all || opt_model) {
        const std::string model = create_filename(dicdir, "model.def");
        if (file_exists(model)) {
            ok &= DecoderFeatureIndex::compile(param, model.c_str(),
                                               create_filename(outdir, "model.bin").c_str(), &outputs);
        } else {
            std::cout << model << " is not found. skipped." << std::endl;
        }
    }
    if (all || opt_sysdic) {
        if (dic.empty()) {
            MECAB_REPORT("dic.size()", "no dictionaries are specified");
            ok = false;
        } else {
            param.set("type", static_cast<int>(MECAB_SYS_DIC));
            ok &= Dictionary::compile(param, dic, create_filename(outdir, "sys.dic").c_str(), true, nullptr,
                                      &progress, &outputs);
        }
    }
    if (all || opt_matrix) {
        ok &= Connector::compile(create_filename(dicdir, "matrix.def").c_str(),
                                 create_filename(outdir, "matrix.bin").c_str(), &outputs);
    }
    if (!ok) {
        outputs.Abandon();
        MECAB_REPORT("every step built", "the build failed; nothing written to " + outdir);
        return -1;
    }
    if (!outputs.Commit()) {
        MECAB_REPORT("ofs", outputs.error());
        return -1;
    }
    return 0;
}

}  // namespace orvane2::open_jtalk::MeCab
