// Text user dictionaries converted into packages, opened as user word
// dictionaries, and their cost levels resolved.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "nlp/api/nlp.h"
#include "nlp/config/nlp_log.h"
#include "nlp/core/dictionary_objects.h"
#include "nlp/package/dir_package.h"
#include "src/frontend/smecab/smecab_dics.h"
#include "src/frontend/smecab/smecab_feature_decoder.h"
#include "src/frontend/smecab/user_dic_converter.h"
#include "src/frontend/smecab/user_word_dic.h"
#include "tests/nlp/support/smecab_fixture.h"

namespace {

struct Conversion {
    int result = 0;
    nlp::Udic_FmtErr_Buff errors{};
    std::string outdir;
};

Conversion Convert(const std::string& test, const std::string& text) {
    Conversion c;
    c.outdir = nlp_test::TestDir("smecab_udic/" + test);
    // The output of an earlier run goes first, so that a file found afterwards was written by this
    // conversion. Several tests convert many texts under one name and check for exactly that.
    std::filesystem::remove_all(c.outdir + "/uwdic");
    const std::string input = c.outdir + "/words.txt";
    nlp_test::WriteFileBytes(input, text);
    // Zeroing the whole buffer lets the tests read an unused slot of lines as 0, which is how they
    // tell that no second line was recorded.
    std::memset(&c.errors, 0, sizeof c.errors);
    c.result = nlp::ConvertTextUserWordDicToBin(c.outdir.c_str(), input.c_str(), "user", &c.errors);
    return c;
}

std::unique_ptr<FE_SMecab::UserWordDicSet> Open(const Conversion& c) {
    Kro::DirPackage package(c.outdir);
    return FE_SMecab::OpenUserWordDicSet(&package);
}

// The fields are part of speech with its levels joined by hyphens, surface, cost level, reading,
// and accent with its connection after a colon. Many cases below put this valid line first so that
// the conversion has something to keep.
const std::string kLine = "名詞-一般;東京;3000;トウキョウ;0-4:0\n";

TEST(UserDicConverter, ConvertsLinesIntoAnOpenableUserPackage) {
    const Conversion c =
        Convert("basic", "#my words\r\n" + kLine +
                             "名詞-固有名詞-人名-姓;山田;2000;ヤマダ;0-3:C1\r\n# later comment\n;x\n\n");
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(c.errors.error, 0);
    EXPECT_EQ(nlp_test::ReadFileBytes(c.outdir + "/uwdic/FORMAT"), "uwdic\n1\n");
    const std::string tok = nlp_test::ReadFileBytes(c.outdir + "/uwdic/smecab/user.tok");
    // The text of the opening # line is stored in the token file, without its mark.
    EXPECT_NE(tok.find("my words"), std::string::npos);
    auto set = Open(c);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->userFlag, 1);
    // Two entries remain: the later comment, the line starting with a semicolon and the blank line
    // add none and are not reported as errors.
    ASSERT_EQ(set->set.tokens().size(), 2u);
    // The key is found and its record decodes to what the line said.
    const std::string key = "東京";
    FE_SMecab::PrefixMatch m[4];
    ASSERT_EQ(set->set.CommonPrefixSearch(key.data(), key.size(), m, 4), 1u);
    // The value stored for a key is an index into the token list, which leads on to the cost and
    // the feature.
    const auto& token = set->set.tokens()[m[0].value];
    EXPECT_EQ(token.posId(), 1915);
    EXPECT_EQ(token.cost, 3000);
    fe_commlangzu::ZuMorph morph;
    ASSERT_TRUE(FE_SMecab::FillMorph(set->set, token.feature, token.cform, 0, morph));
    EXPECT_EQ(morph.posId, 0x01000000u);
    // The input is UTF-8, but the decoded strings are Shift_JIS: 93 8C 8B 9E is 東京, and the
    // reading below is トウキョウ in the same encoding.
    EXPECT_EQ(morph.base, "\x93\x8C\x8B\x9E");
    EXPECT_EQ(morph.GetRead(), "\x83\x67\x83\x45\x83\x4C\x83\x87\x83\x45");
    // The line has a single reading field, which serves as pronunciation too.
    EXPECT_EQ(morph.GetPron(), morph.GetRead());
    // The connection 0 of the line comes back as an asterisk.
    EXPECT_EQ(morph.GetAccentFeature(), "accent=0-4:accent_con=*");
}

TEST(UserDicConverter, RejectedLinesAreNumbered) {
    struct Case {
        const char* what;
        std::string text;
        int result;
        int code;
        int firstLine;
    };
    const Case cases[] = {
        {"pos of one level", "名詞;東京;3000;トウキョウ;0-4:0\n" + kLine, 0, 1, 1},
        {"after a comment", "#c\n名詞;東京;3000;トウキョウ;0-4:0\n" + kLine, 0, 1, 2},
        {"accent number above 99", kLine + "名詞-一般;京都;3000;キョウト;100-2:0\n", 0, 1, 2},
        {"accent ending in a comma", kLine + "名詞-一般;京都;3000;キョウト;1-2,:0\n", 0, 1, 2},
        {"empty connection", kLine + "名詞-一般;京都;3000;キョウト;1-2:\n", 0, 1, 2},
        {"second colon", kLine + "名詞-一般;京都;3000;キョウト;1-2:0:1\n", 0, 1, 2},
        {"missing separator", kLine + "名詞-一般;京都;3000\n", 0, 1, 2},
        {"cost not a number", kLine + "名詞-一般;京都;abc;キョウト;1-2:0\n", 0, 1, 2},
        {"cost with trailing text", kLine + "名詞-一般;京都;30x;キョウト;1-2:0\n", 0, 1, 2},
        {"only rejected lines", "名詞;東京;3000;トウキョウ;0-4:0\n", -1, -4, 1},
        {"fatal builder error", kLine + "名詞-一般;京都;3000;キョウト;x-2:0\n" + kLine, -1, -4, 2},
        {"UTF-16 byte-order mark", "\xFF\xFE" + kLine, -1, -4, 1},
    };
    for (const Case& c : cases) {
        const Conversion r = Convert("rejected", c.text);
        EXPECT_EQ(r.result, c.result) << c.what;
        EXPECT_EQ(r.errors.error, c.code) << c.what;
        EXPECT_EQ(r.errors.lines[0], c.firstLine) << c.what;
        EXPECT_EQ(r.errors.lines[1], 0) << c.what;
        EXPECT_EQ(std::filesystem::exists(r.outdir + "/uwdic/smecab/user.dic"), c.result == 0) << c.what;
    }
}

void CollectLog(const char* text, std::size_t length, void* user) {
    // The text comes with a length, so that many bytes are appended. A newline is added for each
    // call to keep messages apart.
    static_cast<std::string*>(user)->append(text, length).push_back('\n');
}

TEST(UserDicConverter, RefusalsNameTheFileTheLineAndTheReason) {
    std::string log;
    nlp::SetNlpLogSink(&CollectLog, &log);
    const Conversion c = Convert("reason", kLine + "名詞-一般;京都;abc;キョウト;1-2:0\n");
    // The sink holds the address of a local string, so it is taken out before that string goes out
    // of scope; later logging would otherwise write to a dead object.
    nlp::SetNlpLogSink(nullptr, nullptr);
    EXPECT_EQ(c.result, 0);
    EXPECT_NE(log.find("user dic format error: 名詞-一般;京都;abc;キョウト;1-2:0 (" + c.outdir +
                       "/words.txt line 2: cost is not a whole number: abc)"),
              std::string::npos)
        << log;
}

TEST(UserDicConverter, AFolderAsTheTextFileIsRefused) {
    const std::string dir = nlp_test::TestDir("smecab_udic/folder");
    std::filesystem::remove_all(dir + "/uwdic");
    // A folder is created under the name of the text file, so the path exists but cannot be read
    // as text. The message must carry the system's own reason.
    std::filesystem::create_directories(dir + "/words.txt");
    std::string log;
    nlp::SetNlpLogSink(&CollectLog, &log);
    nlp::Udic_FmtErr_Buff errors{};
    const int result =
        nlp::ConvertTextUserWordDicToBin(dir.c_str(), (dir + "/words.txt").c_str(), "user", &errors);
    nlp::SetNlpLogSink(nullptr, nullptr);
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(std::filesystem::exists(dir + "/uwdic/smecab/user.dic"));
    EXPECT_NE(log.find(dir + "/words.txt: Is a directory"), std::string::npos) << log;
}

TEST(UserDicConverter, AnOutputNameThatLeavesTheFolderIsRefused) {
    const std::string dir = nlp_test::TestDir("smecab_udic/names");
    const std::string input = dir + "/words.txt";
    nlp_test::WriteFileBytes(input, kLine);
    // Both kinds of slash are refused when they lead upwards, and so is a bare pair of dots. Two
    // dots inside a name, as in my..words, are no path step and stay allowed.
    const struct {
        const char* name;
        bool written;
    } cases[] = {
        {"../../escape", false}, {"..\\..\\escape", false}, {"sub/../../../../escape", false}, {"..", false},
        {"user", true},          {"my..words", true},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(dir + "/uwdic");
        // Joined to uwdic/smecab, the first name resolves to escape.dic directly in dir. A file
        // left there by an earlier run would fail the check below, so it is removed beforehand.
        std::filesystem::remove(dir + "/escape.dic");
        std::string log;
        nlp::SetNlpLogSink(&CollectLog, &log);
        nlp::Udic_FmtErr_Buff errors{};
        const int result = nlp::ConvertTextUserWordDicToBin(dir.c_str(), input.c_str(), c.name, &errors);
        nlp::SetNlpLogSink(nullptr, nullptr);
        EXPECT_EQ(result, c.written ? 0 : -1) << c.name;
        EXPECT_EQ(std::filesystem::exists(dir + "/uwdic/smecab/" + c.name + ".dic"), c.written) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir + "/escape.dic")) << c.name;
        if (!c.written)
            EXPECT_NE(log.find(std::string("output name leaves the output folder: ") + c.name),
                      std::string::npos)
                << log;
    }
}

TEST(UserDicConverter, ElevenRejectedLinesRecordTheFirstTen) {
    std::string text = kLine;
    for (int i = 0; i < 11; ++i) text += "名詞;x;1;ア;0-1:0\n";
    const Conversion r = Convert("eleven", text);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.errors.error, 1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(r.errors.lines[i], i + 2);
}

TEST(UserDicConverter, LongLinesSplitAndMarksAreHandled) {
    // 1,500 bytes: one piece of 1,023 bytes and one of 477, both numbered.
    std::string longLine(1499, 'x');
    longLine += "\n";
    const Conversion r = Convert("long", "\xEF\xBB\xBF" + kLine + longLine);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.errors.lines[0], 2);
    EXPECT_EQ(r.errors.lines[1], 3);
    const Conversion empty = Convert("empty", "#only a comment\n\n;\n");
    // A text without any entry converts to a valid empty dictionary, unlike a text whose entries
    // were all rejected, which fails with -4.
    EXPECT_EQ(empty.result, 0);
    auto set = Open(empty);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->set.tokens().empty());
}

std::string AccentOf(const FE_SMecab::UserWordDicSet& set, const std::string& key) {
    FE_SMecab::PrefixMatch m[4];
    // Exactly one match is expected, so a key that has another entry as its prefix would also give
    // the "(missing)" text. The keys used below are single characters.
    if (set.set.CommonPrefixSearch(key.data(), key.size(), m, 4) != 1) return "(missing)";
    const auto& token = set.set.tokens()[m[0].value];
    fe_commlangzu::ZuMorph morph;
    FE_SMecab::FillMorph(set.set, token.feature, token.cform, 0, morph);
    return morph.GetAccentFeature() + " " + morph.GetRead();
}

// A two-number item in k-accent mode takes the level the accent class rule
// gives: 0-3 has class 2.
TEST(UserDicConverter, AccentModesRewriteTheItems) {
    // The lookup takes all six comma-separated levels, with asterisks for the unused ones, and
    // gives an empty string when no id belongs to them.
    EXPECT_EQ(FE_SMecab::UserDicConverter::LookupPosId("名詞,一般,*,*,*,*"), "1915");
    EXPECT_EQ(FE_SMecab::UserDicConverter::LookupPosId("名詞,*,*,*,*,*"), "");
    const Conversion c = Convert("modes",
                                 "名詞-一般;甲;3000;コウ;1-0-4,0-3:C1\n名詞-一般;乙;3000;オツ;0-4,1-0-3:C2\n"
                                 "名詞-一般;丙;3000;;0-4:0\n名詞-一般;丁;3000;テイ;0-2,s1:F1@-2\n");
    ASSERT_EQ(c.result, 0);
    auto set = Open(c);
    ASSERT_NE(set, nullptr);
    // The first item has three numbers, so the entry is in k-accent mode, and 0-3 is widened to
    // 2-0-3.
    EXPECT_EQ(AccentOf(*set, "甲"), "kaccent=1-0-4,2-0-3:kaccent_con=C1 \x83\x52\x83\x45");
    // Here the first item has two numbers, so the entry stays in plain accent mode and 1-0-3 loses
    // its leading number.
    EXPECT_EQ(AccentOf(*set, "乙"), "accent=0-4,0-3:accent_con=C2 \x83\x49\x83\x63");
    EXPECT_EQ(AccentOf(*set, "丙"), "accent=0-4:accent_con=* \x81\x96");  // empty reading
    EXPECT_EQ(AccentOf(*set, "丁"), "accent=0-2,s1:accent_con=F1@-2 \x83\x65\x83\x43");
}

// The user flag of an entry is the one its token file carries.
TEST(UserWordDics, EntriesTakeTheUserFlagOfTheirSet) {
    // The same entry is built with and without the flag, so a fixed value in the entry would fail
    // one of the two rounds.
    for (const bool flagged : {true, false}) {
        const std::string dir = nlp_test::TestDir(std::string("smecab_udic/flag") + (flagged ? "1" : "0"));
        nlp_test::WriteMembers(
            dir, nlp_test::BuildSet(
                     dir, "uwdic/smecab/user",
                     {{"東京", "1,1,2000,名詞,一般,*,*,*,*,東京,ア,ア,accent=0-1:accent_con=C1"}}, flagged));
        nlp::UserWordDics dics(2);
        ASSERT_TRUE(dics.Add("u", dir.c_str(), tts::TYPE_0, ""));
        ASSERT_EQ(dics.entries().size(), 1u);
        EXPECT_EQ(dics.entries()[0].user, flagged);
    }
}

// With no output folder the package is written in the working folder, never
// at the filesystem root.
TEST(UserDicConverter, AnEmptyOutputFolderMeansTheWorkingFolder) {
    const std::string dir = nlp_test::TestDir("smecab_udic/cwd");
    std::filesystem::remove_all(dir + "/uwdic");
    // The working folder belongs to the whole process. It is put back right after the conversion,
    // before the checks, so that a failed check cannot leave other tests in the wrong folder and
    // dir is resolved from the same place as before.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    nlp_test::WriteFileBytes("words.txt", kLine);
    nlp::Udic_FmtErr_Buff errors{};
    const int result = nlp::ConvertTextUserWordDicToBin("", "words.txt", "user", &errors);
    std::filesystem::current_path(before);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(std::filesystem::exists(dir + "/uwdic/smecab/user.dic"));
}

TEST(UserWordDic, CostLevelsResolveAgainstTheWordCosts) {
    // Up to level 3000 the base is scaled: 1500 x 9000 / 3000 = 4500. From there to 4000 the
    // spread is added in proportion: 3500 gives 9000 + 500 x 2000 / 1000 = 10000. Above 4000 the
    // cost reached there scales on: 11000 x 5000 / 4000 = 13750. Levels 0, 1 and -32768 pass
    // through unchanged.
    struct Case {
        std::int16_t level;
        std::int16_t cost;
    };
    // Fallback entry: base 9000, spread 2000.
    const Case cases[] = {{-32768, -32768}, {0, 0},        {1, 1},        {2, 6},       {1500, 4500},
                          {3000, 9000},     {3500, 10000}, {4000, 11000}, {5000, 13750}};
    for (const Case& c : cases)
        EXPECT_EQ(FE_SMecab::UserWordDic::ResolveCost(c.level, 9000, 2000), c.cost) << c.level;
    // A small spread counts as 1500; level 4000 is raised to 10000.
    EXPECT_EQ(FE_SMecab::UserWordDic::ResolveCost(4000, 100, 10), 10000);
    // With the spread taken as 1500 this is 100 + 500 x 1500 / 1000 = 850. The minimum of 10000
    // does not apply at this level.
    EXPECT_EQ(FE_SMecab::UserWordDic::ResolveCost(3500, 100, 10), 850);
}

TEST(UserWordDic, ResolvedCostsClampToTheSixteenBitRange) {
    // The arithmetic has to be done in a wider type and cut to the range at the end. Fractions are
    // dropped: level 2999 with base -32768 gives about -32757.08 and is stored as -32757.
    const struct {
        std::int16_t level, base, spread, cost;
    } cases[] = {
        {12000, 9000, 2000, 32767},    // 33000 would wrap to -32536, the most preferred
        {32767, 9000, 2000, 32767},    // 80998
        {10666, 9000, 2000, 29331},    // just below the top
        {3000, -32768, 2000, -32767},  // the low end stops short of the forced mark
        {2999, -32768, 2000, -32757},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FE_SMecab::UserWordDic::ResolveCost(c.level, c.base, c.spread), c.cost) << c.level;
}

TEST(UserDicConverter, CostLevelsPastSixteenBitsClampInsteadOfWrapping) {
    // This clamp acts on the level as text, before any word cost is involved; the largest cases do
    // not even fit 32 bits, so narrowing before the comparison would lose them.
    const struct {
        const char* level;
        std::int16_t cost;
    } cases[] = {
        {"40000", 32767},  // would wrap to -25536, the most preferred
        {"32768", 32767},
        {"32767", 32767},
        {"99999999999", 32767},
        // Below the range a level stops at -32767: -32768 is the forced-word
        // mark, which only that level written as itself gives.
        {"-40000", -32767},  // would wrap to 25536, expensive
        {"-32769", -32767},
        {"-99999999999", -32767},
        {"-32767", -32767},
        {"-32768", -32768},
        {"-5", -5},
    };
    for (const auto& c : cases) {
        const Conversion conv =
            Convert("clamp", std::string("名詞-一般;東京;") + c.level + ";トウキョウ;0-4:0\n");
        ASSERT_EQ(conv.result, 0) << c.level;
        auto set = Open(conv);
        ASSERT_NE(set, nullptr) << c.level;
        ASSERT_EQ(set->set.tokens().size(), 1u) << c.level;
        // The token stores the level itself, not a resolved cost. Turning it into a cost is a
        // later step that needs the language's word costs.
        EXPECT_EQ(set->set.tokens()[0].cost, c.cost) << c.level;
    }
}

TEST(UserWordDic, ResolvesEveryTokenWithItsOwnOrTheFallbackEntry) {
    const std::string dir = nlp_test::TestDir("smecab_udic/lang");
    // Id 1915 gets its own base of 3000, while other ids keep the fallback base of 9000.
    nlp_test::WriteMembers(dir, nlp_test::LanguageMembers(dir + "/..", "1915 3000 0\n"));
    Kro::DirPackage package(dir);
    FE_SMecab::SMecabDics dics;
    ASSERT_TRUE(dics.Load(&package));
    // Both lines have level 3000, which yields the plain base, so the results differ only by the
    // entry used: 3000 for 東京 with id 1915 and 9000 for 山田.
    const Conversion c = Convert("resolve", kLine + "名詞-固有名詞-人名-姓;山田;3000;ヤマダ;0-3:C1\n");
    auto set = Open(c);
    ASSERT_NE(set, nullptr);
    FE_SMecab::UserWordDic::ResolveCosts(set->set, dics);
    ASSERT_EQ(set->set.resolvedCosts().size(), 2u);
    std::vector<std::int16_t> costs;
    for (std::size_t i = 0; i < 2; ++i) costs.push_back(set->set.resolvedCosts()[i]);
    // Tokens need not be stored in the order of the lines, so the costs are sorted before they are
    // compared.
    std::sort(costs.begin(), costs.end());
    EXPECT_EQ(costs, (std::vector<std::int16_t>{3000, 9000}));
}

TEST(UserWordDic, ListAddsReplacesAndRefusesPackages) {
    const Conversion a = Convert("list_a", kLine);
    const Conversion b = Convert("list_b", kLine + "名詞-一般;京都;3000;キョウト;1-3:0\n");
    nlp::UserWordDics list(4);
    ASSERT_TRUE(list.Add("w", a.outdir.c_str(), tts::TYPE_0));
    ASSERT_TRUE(list.Add("w", b.outdir.c_str(), tts::TYPE_0));
    ASSERT_EQ(list.Count(), 1u);
    // The list owns the set and this pointer only borrows it. It is used at once, because a later
    // Add under the same name replaces the entry.
    FE_SMecab::UserWordDicSet* set = list.entries()[0].set.get();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->set.tokens().size(), 2u);
    // Without its ".tok" a package is refused and the entry stays.
    std::filesystem::remove(a.outdir + "/uwdic/smecab/user.tok");
    EXPECT_FALSE(list.Add("w", a.outdir.c_str(), tts::TYPE_0));
    EXPECT_EQ(list.Count(), 1u);
    // From a tar package too.
    std::vector<std::pair<std::string, std::string>> members;
    for (const char* ext : {".dic", ".fea", ".tok"})
        members.emplace_back(std::string("uwdic/smecab/user") + ext,
                             nlp_test::ReadFileBytes(b.outdir + "/uwdic/smecab/user" + ext));
    // TYPE_1 goes with the path of a tar file, while TYPE_0 above goes with a folder. The tar
    // holds just the three dictionary files, without FORMAT, and is still accepted.
    const std::string tar = b.outdir + "/../udic.tar";
    nlp_test::WriteFileBytes(tar, nlp_test::TarOf(members));
    EXPECT_TRUE(list.Add("t", tar.c_str(), tts::TYPE_1));
    EXPECT_EQ(list.Count(), 2u);
    // Adding a name again moves the newer entry to the end.
    ASSERT_TRUE(list.Add("w", b.outdir.c_str(), tts::TYPE_0));
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.entries()[0].name, "t");
    EXPECT_EQ(list.entries()[1].name, "w");
    EXPECT_TRUE(list.Remove("t"));
    // A second removal finds nothing, returns false and leaves the other entry in place.
    EXPECT_FALSE(list.Remove("t"));
    EXPECT_EQ(list.Count(), 1u);
}

}  // namespace
