// Members of tiny language packages with the data of every analysis stage,
// for tests that run the whole pipeline: a chunker that opens a chunk at
// "東京" and "行く", a parser that links each chunk to the next, number rules
// with nothing to read, boundary rules that put a clause boundary after every
// case particle, and an empty alphabet model; and the registration of such a
// package through the nlp:: interface.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "nlp/api/nlp.h"
#include "nlp/util/encoding.h"
#include "tests/nlp/support/alphabet_model_fixture.h"
#include "tests/nlp/support/number_rules.h"
#include "tests/nlp/support/smecab_fixture.h"

namespace nlp_test {

using Members = std::vector<std::pair<std::string, std::string>>;

struct NlpDeleter {
    void operator()(nlp::INLP* p) const { nlp::DestroyNLP(p); }
};
struct TextDeleter {
    void operator()(nlp::IText* p) const { nlp::DestroyText(p); }
};
using NlpPtr = std::unique_ptr<nlp::INLP, NlpDeleter>;
using TextPtr = std::unique_ptr<nlp::IText, TextDeleter>;

inline std::string Cp932(const std::string& utf8) { return nlp::Utf8ToCp932(utf8.data(), utf8.size(), " "); }

// With `brokenNe` the parser loads but every parse fails.
inline Members ParserMembers(bool brokenNe = false) {
    std::string rc =
        "input-layer=1\noutput-layer=4\noutput-format=1\nchunker-model=chunk.txt\nparser-model=dep.txt\n"
        "charset=CP932\n";
    if (brokenNe) rc += "ne=1\nne-model=absent\n";
    const std::string chunk =
        "version: 100\ncost-factor: 1\nmaxid: 6\nxsize: 2\n\nB\nI\n\nU00:%x[0,0]\n\n0 U00:" + Cp932("東京") +
        "\n2 U00:" + Cp932("に") + "\n4 U00:" + Cp932("行く") + "\n\n1\n0\n0\n1\n1\n0\n";
    return {{"cabochamrc", rc},
            {"chunk.txt", chunk},
            {"dep.txt", "charset: CP932\nposset: IPA\n\n0 DIST:1\n\n1 0\n"}};
}

inline Members NumberRuleMembers() {
    return {{"bancharc",
             Cp932("[前置助数詞]\n約\n\n[助数詞]\n個\tRead=コ\tSound=コ\tTn=BGIKL\n\n[接辞]\n目\n\n[END]\n")},
            {"bandivrc", "[END]\n"},
            {"bancutrc", "[END]\n"},
            {"bantanrc", Cp932("個") + ":12\n:\n00012:D0" + Cp932("コ") + "\n"},
            {"bandakrc", "[END]\n"}};
}

// The number rules with the rules that read telephone numbers, counted
// quantities and prices.
inline Members ReadingNumberRuleMembers() {
    Members members = NumberRuleMembers();
    for (auto& m : members)
        if (m.first == "bancharc") m.second = Cp932(ReadingNumberRules());
    return members;
}

// `useParser` is the settings' [UseCabocha] mode.
inline Members PauseMembers(const std::string& useParser = "false") {
    return {{"ipadic.bou", Cp932("<BoundarySet><Body><List><Boundary name=\"節境界\"><Pattern name=\"p\">"
                                 "<PrevList><Pos>助詞-格助詞-一般</Pos></PrevList></Pattern></Boundary>"
                                 "</List></Body></BoundarySet>")},
            {"cabochaset", Cp932("[UseCabocha]\n" + useParser + "\n[BoundarySet]\n非修飾境界３\n")}};
}

// ctest runs every test in a process of its own, all at once: each test
// writes its packages under a folder of its own in `group`.
inline std::string RunningTestDir(const std::string& group) {
    return TestDir(group + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// The stages whose data a test can make: morphemes and alphabet words.
inline Members MorphAlphabetMembers(const std::string& scratch) {
    Members members = LanguageMembers(scratch);
    members.emplace_back("abc2aiu.cbtz", EmptyAlphabetModel());
    return members;
}

// Registers the package in `dir` under `key` with the stages `exec` and the
// further configuration lines `lines`, through a configuration file written
// in `scratch`, as a host would.
inline bool RegisterPackage(const std::string& scratch, const std::string& dir, const std::string& key,
                            const std::string& exec, const std::string& lines = "") {
    const std::string config = scratch + "/" + key + ".conf";
    WriteFileBytes(config, "LANGDIC\t" + dir + "\nLANGDICKEY\t" + key + "\nEXEC\t" + exec + "\n" + lines);
    nlp::IDicMng* manager = nlp::CreateDicMng();
    const bool loaded = manager->LoadConfigFile(config.c_str());
    nlp::DestroyDicMng(manager);
    return loaded;
}

// The phonetic text of a short input (UTF-8) by `nlp`, with the user
// dictionaries `contexts` in force.
inline std::string PhoneticText(nlp::INLP& nlp, const char* input, const char* contexts = "",
                                std::size_t sizeLimit = 2500) {
    TextPtr text(nlp::CreateText(input, static_cast<tts::TextEncoding>(0), sizeLimit, tts::Toi{},
                                 tts::ReadPtn{}, contexts, static_cast<tts::EosWaitLast>(0), "#[[", "]]",
                                 false, "", "", "", false));
    std::string out;
    for (int guard = 0; text != nullptr && !text->IsAtEnd() && guard < 10; ++guard)
        out += nlp.Analyze(text.get(), false);
    return out;
}

// A user word set holding the text user dictionary `lines` under `name`,
// converted into `outdir`; null when it does not convert or load.
inline nlp::IUserWordDics* UserWords(const std::string& outdir, const char* name, const std::string& lines) {
    std::filesystem::create_directories(outdir);
    const std::string words = outdir + "/words.txt";
    WriteFileBytes(words, lines);
    nlp::Udic_FmtErr_Buff errors{};
    if (nlp::ConvertTextUserWordDicToBin(outdir.c_str(), words.c_str(), "user", &errors) != 0) return nullptr;
    nlp::IUserWordDics* dics = nlp::CreateUserWordDics();
    if (!dics->Add(name, outdir.c_str(), tts::TYPE_0)) {
        nlp::DestroyUserWordDics(dics);
        return nullptr;
    }
    return dics;
}

// A user word set holding "山田" under `name`.
inline nlp::IUserWordDics* YamadaUserWords(const std::string& outdir, const char* name) {
    return UserWords(outdir, name, "名詞-固有名詞-人名-姓;山田;2000;ヤマダ;0-3:C1\n");
}

inline Members FullLanguageMembers(const std::string& scratch) {
    Members members = MorphAlphabetMembers(scratch);
    for (Members part : {ParserMembers(), NumberRuleMembers(), PauseMembers()})
        for (auto& m : part) members.push_back(std::move(m));
    return members;
}

}  // namespace nlp_test
