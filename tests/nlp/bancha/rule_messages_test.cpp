// What the rule-file loaders say about a faulty line: a plain file's line
// reaches its messages (log and standard error); an enciphered file's
// deciphered text never does, its lines are named by number.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "nlp/bancha/bancut_rc.h"
#include "nlp/bancha/bandak_rc.h"
#include "nlp/bancha/bandiv_rc.h"
#include "nlp/bancha/bangou_rc.h"
#include "nlp/bancha/bantan_rc.h"
#include "nlp/config/nlp_log.h"
#include "nlp/util/encoding.h"
#include "tests/nlp/bancha/fixtures/rule_package.h"

namespace fe_bancha::bancha {
namespace {

std::string Sj(std::string_view utf8) { return nlp::Utf8ToCp932(utf8.data(), utf8.size(), " "); }

void Collect(const char* text, std::size_t length, void* user) {
    static_cast<std::string*>(user)->append(text, length).push_back('\n');
}

struct Messages {
    std::string log;
    std::string err;
};

// Loads `text` as the rule file `base` (plain, or enciphered under base + "x").
Messages Load(const std::string& base, const std::string& text, bool enciphered,
              const std::function<void(Kro::IPackage&)>& load) {
    bancha_test::RulePackage p("messages_" + base + (enciphered ? "x" : ""));
    if (enciphered)
        p.PutEnciphered(base + "x", text);
    else
        p.Put(base, text);
    Messages m;
    nlp::SetNlpLogSink(&Collect, &m.log);
    ::testing::internal::CaptureStderr();
    load(p.package());
    m.err = ::testing::internal::GetCapturedStderr();
    nlp::SetNlpLogSink(nullptr, nullptr);
    return m;
}

TEST(BanchaRuleMessages, PlainLinesReachTheMessagesAndEncipheredLinesNever) {
    const auto bangou = [](Kro::IPackage& p) { BangouRC().Load(p); };
    const auto bandiv = [](Kro::IPackage& p) { BandivRC().Load(p); };
    const auto bandak = [](Kro::IPackage& p) { BandakRC().Load(p); };
    const auto bantan = [](Kro::IPackage& p) { BantanRC().Load(p); };
    const auto bancut = [](Kro::IPackage& p) { BancutRC().Load(p); };
    const std::string req = "[REQ]\n<IsNum>\n";
    const struct {
        const char* what;
        std::string base;
        std::string text;
        std::function<void(Kro::IPackage&)> load;
        std::string plainLog;  // expected in the log of the plain file
        std::string plainErr;  // the plain file's standard error
        std::string encipheredLog;
    } cases[] = {
        {"bancharc read line without a tab", "bancharc", Sj("[読み]") + "\nSECRET1\n\n[END]\n", bangou,
         "bancharc:read [SKIP] SECRET1\n", "", "bancharc:read [SKIP] line 2\n"},
        {"bancharc accent row", "bancharc", Sj("[アクセント]") + "\nSECRETKEY\tRead=a\n\n[END]\n", bangou,
         "bancharc:accent(SECRETKEY) [SKIP] SECRETKEY\tRead=a\n", "", "bancharc:accent() [SKIP] line 2\n"},
        {"bandivrc unknown condition", "bandivrc",
         Sj("(見出し語 方)(品詞 名詞-一般)(読み カタ)(発音 カタ)(不明 SECRET2)") + "\n", bandiv,
         Sj(" BandivRC format error! : (見出し語 方)(品詞 名詞-一般)(読み カタ)(発音 カタ)(不明 SECRET2)"),
         "", " BandivRC format error! : line 1\nBandivRC format error! : line 1\n"},
        {"bandakrc entry without a tab", "bandakrc", Sj("[和語]") + "\nSECRET3\n", bandak,
         "Bandak format Error!! : SECRET3\n", "", "Bandak format Error!! : line 2\n"},
        {"bantanrc bad code line", "bantanrc", "SECRET4\n", bantan, "bantanRC format error! : SECRET4\n", "",
         "bantanRC format error! : line 1\n"},
        {"bantanrc bad type", "bantanrc", "ab:1\n:\n00001:X0SECRET5\n", bantan, "",
         "bantanRC type error! 00001:X0SECRET5\n", "bantanRC type error! line 3\n"},
        {"bancutrc item without a tab", "bancutrc", req + "SECRET6\n", bancut,
         "Error format [REQ] : SECRET6\n", "Error format [REQ] SECRET6\n", "Error format [REQ] : line 3\n"},
        {"bancutrc unknown item key", "bancutrc", req + "SECRET7\tv\n<End>\n[END]\n", bancut, "",
         "REQ keyword Error!! SECRET7\n", "REQ keyword Error!! line 3\n"},
        {"bancutrc judge without a position", "bancutrc", "[JUDGE]\nCUT\tSECRET8\n", bancut,
         "Error format [JUDGE] : CUT\tSECRET8\n", "", "Error format [JUDGE] : line 2\n"},
    };
    for (const auto& c : cases) {
        const Messages plain = Load(c.base, c.text, false, c.load);
        EXPECT_NE(plain.log.find(c.plainLog), std::string::npos) << c.what << "\n" << plain.log;
        EXPECT_EQ(plain.err, c.plainErr) << c.what;
        const Messages enciphered = Load(c.base, c.text, true, c.load);
        EXPECT_NE(enciphered.log.find(c.encipheredLog), std::string::npos) << c.what << "\n"
                                                                           << enciphered.log;
        EXPECT_EQ(enciphered.log.find("SECRET"), std::string::npos) << c.what << "\n" << enciphered.log;
        EXPECT_EQ(enciphered.err, "") << c.what;
    }
}

}  // namespace
}  // namespace fe_bancha::bancha
