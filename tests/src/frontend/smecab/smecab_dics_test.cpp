// Loading of SMecab language packages: run-control file, dictionary sets,
// matrix, character classes and word costs, from directories and tar files,
// and refusal of damaged files.
#include <gtest/gtest.h>

#include <memory>

#include "nlp/package/dir_package.h"
#include "nlp/package/tar_file_package.h"
#include "src/frontend/smecab/smecab_dics.h"
#include "tests/nlp/support/smecab_fixture.h"

namespace {

using FE_SMecab::SMecabDics;
using Members = std::vector<std::pair<std::string, std::string>>;

// Header sizes of the builder's files without comment.
constexpr std::size_t kDicBody = 37;
// The offsets patched in sys.fea below show the header layout: 8 leading bytes, a record of 9, one
// of 12 and an end record of 8, together 37. The .tok body starts 9 bytes later, at 46. A change
// to the header records moves both constants and those offsets.
constexpr std::size_t kTokBody = 46;

// A name that is not there yet is appended empty, so one call serves to replace, patch or add a
// member. The reference points into the vector: a later call that appends may reallocate it, so
// each reference is used before the next call.
std::string& Member(Members& m, const std::string& name) {
    for (auto& [n, bytes] : m)
        if (n == name) return bytes;
    m.emplace_back(name, "");
    return m.back().second;
}

// The folder is emptied first because some tests load many cases under one name; a member left by
// an earlier case would otherwise hide that the current one lacks it. The package is destroyed on
// return, so later queries rely on what dics keeps.
bool LoadDir(const std::string& test, const Members& members, SMecabDics& dics) {
    const std::string dir = nlp_test::TestDir("smecab_dics/" + test);
    std::filesystem::remove_all(dir);
    nlp_test::WriteMembers(dir, members);
    Kro::DirPackage package(dir);
    return dics.Load(&package);
}

Members Fixture(const std::string& wcost = "") {
    return nlp_test::LanguageMembers(nlp_test::TestDir("smecab_dics/scratch"), wcost);
}

// Only a match as long as the whole key counts; a shorter prefix is passed over. The loop stops at
// 8 as well as at n, so it stays inside m even if the returned count is larger. 0xFFFFFFFF stands
// for no match.
std::uint32_t FirstToken(const FE_SMecab::SMecabDicFile& set, const std::string& key) {
    FE_SMecab::PrefixMatch m[8];
    const std::size_t n = set.CommonPrefixSearch(key.data(), key.size(), m, 8);
    for (std::size_t i = 0; i < n && i < 8; ++i)
        if (m[i].length == key.size()) return m[i].value;
    return 0xFFFFFFFFu;
}

TEST(SMecabDics, LoadsAPackageFromADirectoryAndATarFile) {
    const Members members = Fixture();
    SMecabDics fromDir;
    ASSERT_TRUE(LoadDir("plain", members, fromDir));

    const std::string tar = nlp_test::TestDir("smecab_dics") + "/lang.tar";
    nlp_test::WriteFileBytes(tar, nlp_test::TarOf(members));
    Kro::TarFilePackage package(tar, "");
    SMecabDics fromTar;
    ASSERT_TRUE(fromTar.Load(&package));

    for (const SMecabDics* d : {&fromDir, &fromTar}) {
        EXPECT_EQ(d->setCount(), 1u);
        EXPECT_EQ(d->rows(), 5);
        EXPECT_EQ(d->ConnectionCost(4, 4), -100);  // numeral after numeral: a signed cost
        EXPECT_EQ(d->ConnectionCost(1, 2), 50);    // particle after noun: row 2, column 1
        EXPECT_EQ(d->classNames().size(), 8u);
        // The shift binds tighter than the mask, so this reads bits 18 to 25 of the character's
        // entry.
        EXPECT_EQ(d->CharInfo(0x6771) >> 18 & 0xFF, 2u);  // 東 is KANJI
        EXPECT_EQ(d->UnknownTokens(2).at(0).cost, 11218);
        EXPECT_EQ(d->UnknownTokens(40).at(0).cost, 2338);  // class 12 or more uses list 0
        const auto& set = d->set(0);
        // Prefixes of 東京都 found: 東 and 東京, shortest first.
        const std::string text = "東京都";
        FE_SMecab::PrefixMatch m[4];
        // Lengths count UTF-8 bytes, three for each of these characters, so the two matches are 3
        // and 6 long.
        ASSERT_EQ(set.CommonPrefixSearch(text.data(), text.size(), m, 4), 2u);
        EXPECT_EQ(m[0].length, 3u);
        EXPECT_EQ(m[1].length, 6u);
        EXPECT_NE(FirstToken(set, "行く"), 0xFFFFFFFFu);
        EXPECT_EQ(FirstToken(set, "京"), 0xFFFFFFFFu);
        EXPECT_EQ(d->WordCost(1234), (std::pair<std::int16_t, std::int16_t>{9000, 2000}));
    }
}

TEST(SMecabDics, RunControlLinesChooseTheSets) {
    const Members base = Fixture();
    struct Case {
        const char* rc;
        bool loads;
        std::size_t sets;
    };
    // The one name sys may be listed repeatedly and each listing counts: optdic sys with sysdic
    // sys sys gives 3 sets. A keyword must match exactly, including its case, and a set that
    // cannot be found refuses the whole load.
    const Case cases[] = {
        {"; only comments\n// and this\n\n", true, 0},
        {"userdic sys sys\r\n", true, 2},
        {"optdic sys\nsysdic sys sys\n", true, 3},
        {"sysdic sys sys\nuserdic sys sys\n", false, 0},  // a fourth set
        {"sysdicx sys\n", false, 0},
        {"SYSDIC sys\n", false, 0},
        {"sysdic missing\n", false, 0},
    };
    for (const Case& c : cases) {
        Members m = base;
        Member(m, "smecabrc") = c.rc;
        SMecabDics dics;
        EXPECT_EQ(LoadDir("rc", m, dics), c.loads) << c.rc;
        if (c.loads) {
            EXPECT_EQ(dics.setCount(), c.sets) << c.rc;
        }
    }
}

TEST(SMecabDics, UserFlaggedSetIsRefusedAsSystemSet) {
    Members m = Fixture();
    // The flag matters in one direction: the run-control test above loads this set unflagged
    // through userdic, whereas a flagged one in the system role must fail.
    Member(m, "smecab/sys.tok")[nlp_test::kTokUserFlagOffset] = 1;
    SMecabDics dics;
    EXPECT_FALSE(LoadDir("userflag", m, dics));
}

TEST(SMecabDics, DamagedFilesAreRefused) {
    using Mutate = void (*)(Members&);
    struct Case {
        const char* what;
        Mutate mutate;
    };
    // Each mutation gets a fresh fixture and breaks one thing, so a refusal points at that check.
    // The lambdas capture nothing, which lets them convert to the plain Mutate pointer.
    const Case cases[] = {
        {"no smecabrc", [](Members& m) { m.erase(m.begin()); }},
        {"dic body one unit short",
         [](Members& m) {
             auto& d = Member(m, "smecab/sys.dic");
             d.resize(d.size() - 4);
         }},
        {"dic body 4 bytes longer", [](Members& m) { Member(m, "smecab/sys.dic").append(4, '\0'); }},
        {"dic magic", [](Members& m) { Member(m, "smecab/sys.dic")[1] = 'X'; }},
        {"fea stamp differs", [](Members& m) { Member(m, "smecab/sys.fea")[8 + 9 + 8 + 3] = 1; }},
        {"tok format byte", [](Members& m) { Member(m, "smecab/sys.tok")[16] = 1; }},
        {"tok count beyond the file",
         [](Members& m) {
             auto& t = Member(m, "smecab/sys.tok");
             // The count is stored high byte first, so this makes it at least 0x7F000000 records,
             // far more than the bytes that follow can hold.
             t[kTokBody] = '\x7F';
         }},
        {"tok cut in a record",
         [](Members& m) {
             auto& t = Member(m, "smecab/sys.tok");
             t.resize(t.size() - 1);
         }},
        {"fea missing", [](Members& m) { Member(m, "smecab/sys.fea").clear(); }},
        {"header end record with length",
         [](Members& m) {
             auto& f = Member(m, "smecab/sys.fea");
             // This is the last byte of the end record's length, stored high byte first: the
             // length becomes 1, while an end record must carry no data.
             f[8 + 9 + 12 + 7] = 1;
         }},
        {"root unit with a label", [](Members& m) { Member(m, "smecab/sys.dic")[kDicBody] = 5; }},
        {"matrix short",
         [](Members& m) {
             // Dimensions 3 and 2 call for six costs and only five are written, so the file ends
             // two bytes early.
             std::string x;
             nlp_test::PutLe16(x, 3);
             nlp_test::PutLe16(x, 2);
             for (int i = 0; i < 5; ++i) nlp_test::PutLe16(x, 1);
             Member(m, "smecab/matrix.bin") = x;
         }},
        {"char.bin short",
         [](Members& m) {
             auto& c = Member(m, "smecab/char.bin");
             c.resize(c.size() - 4);
         }},
        {"char.bin huge class count", [](Members& m) { Member(m, "smecab/char.bin")[3] = '\x7F'; }},
    };
    for (const Case& c : cases) {
        Members m = Fixture();
        c.mutate(m);
        SMecabDics dics;
        EXPECT_FALSE(LoadDir("damaged", m, dics)) << c.what;
    }
}

TEST(SMecabDics, HeaderSkipsUnknownRecordsBeforeTheEnd) {
    FE_SMecab::SMecabDicHeader h;
    // The comment goes into a record of its own, which Read steps over. Read returns the length of
    // the whole header, the place where a body would begin, and -1 for each bad header below.
    std::string bytes = h.Write(FE_SMecab::DicFileKind::Fea, "note");
    EXPECT_EQ(FE_SMecab::SMecabDicHeader{}.Read(FE_SMecab::DicFileKind::Fea, bytes),
              static_cast<std::int64_t>(bytes.size()));
    // Without the end record the header fails; a record running past the
    // data fails.
    EXPECT_EQ(
        FE_SMecab::SMecabDicHeader{}.Read(FE_SMecab::DicFileKind::Fea, bytes.substr(0, bytes.size() - 8)),
        -1);
    std::string cut = bytes;
    // Counted from the back: 8 bytes of end record, 4 of "note", then the 4-byte length with its
    // high byte first. The length becomes 0x7F000004, far past the end of the data.
    cut[bytes.size() - 8 - 4 - 4] = '\x7F';  // high byte of the comment length
    EXPECT_EQ(FE_SMecab::SMecabDicHeader{}.Read(FE_SMecab::DicFileKind::Fea, cut), -1);
    EXPECT_EQ(FE_SMecab::SMecabDicHeader{}.Read(FE_SMecab::DicFileKind::Tok, bytes), -1);
}

TEST(SMecabDics, WordCostLines) {
    SMecabDics dics;
    // Tabs and spaces both separate fields, and a CR before the line end is tolerated. The * line
    // sets the fallback pair, so 9999, which has no line, gets 5000 and 1800. Id 0 is an ordinary
    // id, and a negative first value is kept.
    ASSERT_TRUE(LoadDir("wcost", Fixture("; costs\n*\t5000\t1800\r\n0 10 20\n1915 -3 4000\n"), dics));
    EXPECT_EQ(dics.WordCost(9999), (std::pair<std::int16_t, std::int16_t>{5000, 1800}));
    EXPECT_EQ(dics.WordCost(0), (std::pair<std::int16_t, std::int16_t>{10, 20}));
    EXPECT_EQ(dics.WordCost(1915), (std::pair<std::int16_t, std::int16_t>{-3, 4000}));
}

}  // namespace

#include "nlp/cipher/cipher_reader.h"
#include "nlp/core/dictionary.h"

namespace {

TEST(SMecabDics, LanguageDictionaryLoadsItsMorphologyUnderExecBit4) {
    Members m = Fixture();
    const std::string dir = nlp_test::TestDir("smecab_dics/langdic");
    std::filesystem::remove_all(dir);
    nlp_test::WriteMembers(dir, m);
    nlp::GlobalConfig config;
    config.langDic = dir;
    config.langDicKey = "k";
    config.exec = 0x04;
    nlp::Dictionary dictionary;
    ASSERT_TRUE(dictionary.Load(config));
    const FE_SMecab::SMecabDics* dics = dictionary.morphology();
    ASSERT_NE(dics, nullptr);
    EXPECT_EQ(dics->setCount(), 1u);

    // The config stays the same, so the lost char.bin is the only difference: a morphology that
    // cannot be loaded makes the whole dictionary load fail.
    std::filesystem::remove(dir + "/smecab/char.bin");
    nlp::Dictionary broken;
    EXPECT_FALSE(broken.Load(config));
}

TEST(SMecabDics, EncipheredWordCostsAreRead) {
    Members m = Fixture();
    Member(m, "smecab/wcost.bin") =
        nlp::EncipherForReader("; x\n*\t7000\t1600\n12 1 2\n", nlp::kDefaultCipherKey);
    Member(m, "smecab/wcost.def") = "* 1 1\n";  // not read when the enciphered file is there
    SMecabDics dics;
    ASSERT_TRUE(LoadDir("wcost_bin", m, dics));
    // Had wcost.def been read, 999 would give 1 and 1.
    EXPECT_EQ(dics.WordCost(999), (std::pair<std::int16_t, std::int16_t>{7000, 1600}));
    EXPECT_EQ(dics.WordCost(12), (std::pair<std::int16_t, std::int16_t>{1, 2}));
}

TEST(SMecabDics, APlainWordCostBinEndsLikeAMissingFile) {
    // Neither the plain "wcost.bin" nor "wcost.def" is read: only the
    // fallback entry stays, and the word costs report false.
    Members m = Fixture();
    Member(m, "smecab/wcost.bin") = "* 5 5\n";
    Member(m, "smecab/wcost.def") = "* 1 1\n12 3 4\n";
    SMecabDics plain;
    // Load succeeds although the word costs could not be read. A true result is therefore no proof
    // that costs were found; only LoadWordCosts, called directly below, reports it.
    ASSERT_TRUE(LoadDir("wcost_plain", m, plain));
    EXPECT_EQ(plain.WordCost(999), (std::pair<std::int16_t, std::int16_t>{9000, 2000}));
    EXPECT_EQ(plain.WordCost(12), (std::pair<std::int16_t, std::int16_t>{9000, 2000}));
    EXPECT_EQ(plain.wordCosts().size(), 1u);
    const std::string dir = nlp_test::TestDir("smecab_dics/wcost_plain");
    Kro::DirPackage package(dir);
    EXPECT_FALSE(plain.LoadWordCosts(&package, "smecab/"));
    // With only "wcost.def" the same package reads it.
    std::filesystem::remove(dir + "/smecab/wcost.bin");
    EXPECT_TRUE(plain.LoadWordCosts(&package, "smecab/"));
    EXPECT_EQ(plain.WordCost(12), (std::pair<std::int16_t, std::int16_t>{3, 4}));
}

}  // namespace
