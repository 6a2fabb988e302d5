#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/frontend/mecab/connector.h"
#include "tests/engine/frontend/mecab/support/tiny_dictionary.h"
#include "tests/support/log_capture.h"

namespace {

using namespace orvane2::open_jtalk::MeCab;
namespace fs = std::filesystem;

fs::path Dir() {
    const fs::path d = mecab_test::OutputDir("connector");
    fs::create_directories(d);
    return d;
}

TEST(Connector, MissingDefinitionGivesOneByOneMatrix) {
    const fs::path out = Dir() / "minimal.bin";
    ASSERT_TRUE(Connector::compile((Dir() / "none.def").string().c_str(), out.string().c_str()));
    Connector c;
    ASSERT_TRUE(c.open(out.string())) << c.what();
    EXPECT_EQ(c.left_size(), 1u);
    EXPECT_EQ(c.right_size(), 1u);
    EXPECT_EQ(c.cost(0, 0), 0);
}

TEST(Connector, CostIsStoredAtRightTimesLeftSizePlusLeft) {
    const fs::path def = Dir() / "m.def";
    const fs::path out = Dir() / "m.bin";
    mecab_test::WriteText(def, "3 3\n2 0 -100\n1 2 7\n1 2 8\n");
    ASSERT_TRUE(Connector::compile(def.string().c_str(), out.string().c_str()));
    const std::string bytes = mecab_test::ReadBytes(out);
    ASSERT_EQ(bytes.size(), 2u * (9 + 2));
    const auto at = [&](std::size_t i) {
        return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[4 + 2 * i]) |
                                         static_cast<unsigned char>(bytes[5 + 2 * i]) << 8);
    };
    EXPECT_EQ(at(2), -100);
    EXPECT_EQ(at(2 * 3 + 1), 8);
    Connector c;
    ASSERT_TRUE(c.open(out.string()));
    EXPECT_EQ(c.cost(2, 0), -100);
    EXPECT_EQ(c.cost(1, 2), 8);
    EXPECT_EQ(c.cost(0, 0), 0);
    EXPECT_TRUE(c.is_valid(2, 2));
    EXPECT_FALSE(c.is_valid(3, 0));
}

TEST(Connector, CostsPastSixteenBitsClampInsteadOfWrapping) {
    const struct {
        const char* cost;
        std::int16_t stored;
    } cases[] = {
        {"40000", 32767},  // would wrap to -25536, the cheapest join
        {"2147483647", 32767}, {"32767", 32767},        {"-32768", -32768},
        {"-40000", -32768},    {"-2147483648", -32768}, {"-5", -5},
    };
    for (const auto& c : cases) {
        const fs::path def = Dir() / "clamp.def";
        const fs::path out = Dir() / "clamp.bin";
        mecab_test::WriteText(def, std::string("1 1\n0 0 ") + c.cost + "\n");
        ASSERT_TRUE(Connector::compile(def.string().c_str(), out.string().c_str())) << c.cost;
        Connector m;
        ASSERT_TRUE(m.open(out.string())) << m.what();
        EXPECT_EQ(m.cost(0, 0), c.stored) << c.cost;
    }
}

TEST(Connector, BadDefinitionsAreRefused) {
    const char* cases[] = {"3\n",
                           "2 2\n0 2 5\n",
                           "2 2\n0 0\n",
                           "70000 1\n",
                           "x 2\n",
                           "2 2\n0 y 5\n",
                           "2 2\n0 1 99999999999999999999\n"};
    for (const char* text : cases) {
        const fs::path def = Dir() / "bad.def";
        mecab_test::WriteText(def, text);
        EXPECT_FALSE(Connector::compile(def.string().c_str(), (Dir() / "bad.bin").string().c_str())) << text;
    }
}

#if defined(__SANITIZE_ADDRESS__)
#define SORVEL_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORVEL_UNDER_ASAN 1
#endif
#endif

TEST(Connector, AMatrixTooLargeForMemoryIsRefusedWithItsSize) {
#ifdef SORVEL_UNDER_ASAN
    GTEST_SKIP() << "the address sanitizer does not run under an address-space limit";
#else
    // 40000 x 40000 costs need 3.2 GB; the child may have 512 MB.
    const fs::path def = Dir() / "huge.def";
    const fs::path out = Dir() / "huge.bin";
    const fs::path log = Dir() / "huge.log";
    mecab_test::WriteText(def, "40000 40000\n0 0 1\n");
    fs::remove(out);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit cap{512u << 20, 512u << 20};
        setrlimit(RLIMIT_AS, &cap);
        sorvel_test::CaptureLog();
        const bool built = Connector::compile(def.string().c_str(), out.string().c_str());
        mecab_test::WriteText(log, sorvel_test::TakeCapturedLog());
        _exit(built ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string reason = mecab_test::ReadBytes(log);
    EXPECT_NE(reason.find("matrix is too large: 40000 x 40000 needs 3200000004 bytes"), std::string::npos)
        << reason;
    EXPECT_NE(reason.find(def.string() + " line 1"), std::string::npos) << reason;
    EXPECT_FALSE(fs::exists(out));
#endif
}

TEST(Connector, DamagedMatrixFilesAreRefused) {
    const fs::path def = Dir() / "ok.def";
    const fs::path out = Dir() / "ok.bin";
    mecab_test::WriteText(def, "2 3\n1 1 5\n");
    ASSERT_TRUE(Connector::compile(def.string().c_str(), out.string().c_str()));
    const std::string bytes = mecab_test::ReadBytes(out);
    struct Case {
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {bytes.substr(0, bytes.size() - 2), "file size is invalid: "},
        {bytes + std::string(1, '\0'), "file size is invalid: "},
        {bytes.substr(0, 2), "file size is invalid: "},
        {"", "matrix is NULL"},
    };
    for (const Case& c : cases) {
        const fs::path bad = Dir() / "damaged.bin";
        mecab_test::WriteText(bad, c.bytes);
        Connector m;
        EXPECT_FALSE(m.open(bad.string()));
        EXPECT_NE(m.what().find(c.message), std::string::npos) << m.what();
    }
    Connector m;
    EXPECT_FALSE(m.open((Dir() / "absent.bin").string()));
    EXPECT_NE(m.what().find("cannot open: "), std::string::npos);
}

TEST(ContextId, LooksUpFeaturesAndGivesMinusOneWhenAbsent) {
    const fs::path l = Dir() / "left-id.def";
    const fs::path r = Dir() / "right-id.def";
    mecab_test::WriteText(l, "0 BOS/EOS\n1 noun\n");
    mecab_test::WriteText(r, "0 BOS/EOS\n3 verb\n");
    ContextID cid;
    ASSERT_TRUE(cid.open(l.string().c_str(), r.string().c_str()));
    EXPECT_EQ(cid.lid("noun"), 1);
    EXPECT_EQ(cid.rid("verb"), 3);
    sorvel_test::CaptureLog();
    EXPECT_EQ(cid.lid("verb"), -1);
    const std::string err = sorvel_test::TakeCapturedLog();
    EXPECT_NE(err.find("cannot find LEFT-ID  for verb"), std::string::npos) << err;
    ContextID missing;
    EXPECT_FALSE(missing.open((Dir() / "nope").string().c_str(), r.string().c_str()));
}

}  // namespace
