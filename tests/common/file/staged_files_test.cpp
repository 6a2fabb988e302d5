#include "common/file/staged_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/failing_sink.h"

namespace {

namespace fs = std::filesystem;

fs::path FreshDir(const char* name) {
    const fs::path dir = fs::path(SORVEL_TEST_OUTPUT_DIR) / "staged_files" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(StagedFiles, NothingIsInPlaceBeforeCommitAndAllIsAfter) {
    const fs::path dir = FreshDir("commit");
    sorvel::file::StagedFiles out;
    ASSERT_TRUE(out.Stage((dir / "a.bin").string(), "alpha"));
    ASSERT_TRUE(out.Stage((dir / "b.bin").string(), std::string(100000, 'b')));
    EXPECT_FALSE(fs::exists(dir / "a.bin"));
    EXPECT_FALSE(fs::exists(dir / "b.bin"));
    ASSERT_TRUE(out.Commit()) << out.error();
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"a.bin", "b.bin"}));
    EXPECT_EQ(Read(dir / "a.bin"), "alpha");
    EXPECT_EQ(Read(dir / "b.bin"), std::string(100000, 'b'));
}

TEST(StagedFiles, ASinkFailingPartWayLeavesEarlierOutputAndNoTemporary) {
    // Budgets that fail inside the first file, inside the second, and at its
    // very end.
    for (const std::size_t budget : {std::size_t{3}, std::size_t{5000}, std::size_t{5 + 99999}}) {
        const fs::path dir = FreshDir("fail");
        Put(dir / "a.bin", "old a");
        Put(dir / "b.bin", "old b");
        {
            sorvel_test::FailingSink full(budget);
            sorvel::file::StagedFiles out;
            const bool staged = out.Stage((dir / "a.bin").string(), "alpha") &&
                                out.Stage((dir / "b.bin").string(), std::string(100000, 'b'));
            EXPECT_FALSE(staged) << budget;
            EXPECT_FALSE(out.Commit()) << budget;
            EXPECT_EQ(out.error(), "cannot write " + (dir / (budget < 5 ? "a.bin" : "b.bin")).string() +
                                       ": No space left on device")
                << budget;
        }
        EXPECT_EQ(Names(dir), (std::vector<std::string>{"a.bin", "b.bin"})) << budget;
        EXPECT_EQ(Read(dir / "a.bin"), "old a") << budget;
        EXPECT_EQ(Read(dir / "b.bin"), "old b") << budget;
    }
}

TEST(StagedFiles, AFolderAsTheLastTargetLeavesEveryEarlierTargetAsItWas) {
    // An old a.bin, no b.bin yet, and a folder where c.bin should go.
    const fs::path dir = FreshDir("folder_last");
    Put(dir / "a.bin", "old a");
    fs::create_directories(dir / "c.bin" / "inside");
    Put(dir / "c.bin" / "inside" / "keep", "kept");
    sorvel::file::StagedFiles out;
    ASSERT_TRUE(out.Stage((dir / "a.bin").string(), "new a"));
    ASSERT_TRUE(out.Stage((dir / "b.bin").string(), "new b"));
    ASSERT_TRUE(out.Stage((dir / "c.bin").string(), "new c"));
    EXPECT_FALSE(out.Commit());
    EXPECT_EQ(out.error(), "cannot replace " + (dir / "c.bin").string() + ": Is a directory");
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"a.bin", "c.bin"}));
    EXPECT_EQ(Read(dir / "a.bin"), "old a");
    EXPECT_EQ(Names(dir / "c.bin" / "inside"), (std::vector<std::string>{"keep"}));
    // The set is spent: a second commit does nothing.
    EXPECT_FALSE(out.Commit());
    EXPECT_EQ(Read(dir / "a.bin"), "old a");
}

TEST(StagedFiles, ARenameThatFailsPutsTheEarlierTargetsBack) {
    // b.bin's temporary vanishes before the commit, so its rename fails after
    // a.bin was replaced: a.bin must come back as it was, or go when new.
    for (const bool old_a : {true, false}) {
        const fs::path dir = FreshDir("put_back");
        if (old_a) Put(dir / "a.bin", "old a");
        sorvel::file::StagedFiles out;
        ASSERT_TRUE(out.Stage((dir / "a.bin").string(), "new a"));
        ASSERT_TRUE(out.Stage((dir / "b.bin").string(), "new b"));
        for (const std::string& name : Names(dir))
            if (name.rfind("b.bin.", 0) == 0) fs::remove(dir / name);
        EXPECT_FALSE(out.Commit()) << old_a;
        EXPECT_NE(out.error().find("cannot replace " + (dir / "b.bin").string() + ": "), std::string::npos)
            << out.error();
        EXPECT_EQ(Names(dir), old_a ? std::vector<std::string>{"a.bin"} : std::vector<std::string>{})
            << old_a;
        if (old_a) EXPECT_EQ(Read(dir / "a.bin"), "old a");
    }
}

TEST(StagedFiles, ACommitLeavesNoKeptOldFileBehind) {
    const fs::path dir = FreshDir("kept");
    Put(dir / "a.bin", "old a");
    Put(dir / "b.bin", "old b");
    sorvel::file::StagedFiles out;
    ASSERT_TRUE(out.Stage((dir / "a.bin").string(), "new a"));
    ASSERT_TRUE(out.Stage((dir / "b.bin").string(), "new b"));
    ASSERT_TRUE(out.Commit()) << out.error();
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"a.bin", "b.bin"}));
    EXPECT_EQ(Read(dir / "a.bin"), "new a");
    EXPECT_EQ(Read(dir / "b.bin"), "new b");
}

TEST(StagedFiles, AnAbandonedSetRemovesItsTemporaries) {
    const fs::path dir = FreshDir("abandon");
    {
        sorvel::file::StagedFiles out;
        ASSERT_TRUE(out.Stage((dir / "a.bin").string(), "alpha"));
        EXPECT_EQ(Names(dir).size(), 1u);  // the temporary, beside its target
    }
    EXPECT_TRUE(Names(dir).empty());
}

TEST(StagedFiles, ReasonsNameThePathAndTheSystemsCause) {
    const fs::path dir = FreshDir("reasons");
    std::string error;
    const std::string missing = (dir / "no" / "such" / "x.bin").string();
    EXPECT_FALSE(sorvel::file::WriteWholeFile(missing, "x", error));
    EXPECT_EQ(error, "cannot create " + missing + ": No such file or directory");
    // A folder in the target's place cannot be replaced by a file.
    fs::create_directories(dir / "taken" / "inside");
    EXPECT_FALSE(sorvel::file::WriteWholeFile((dir / "taken").string(), "x", error));
    EXPECT_NE(error.find("cannot replace " + (dir / "taken").string() + ": "), std::string::npos) << error;
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"taken"}));
}

TEST(StagedFile, StreamsIntoTheTemporaryAndReplacesTheTarget) {
    const fs::path dir = FreshDir("stream");
    Put(dir / "t.bin", "old");
    {
        sorvel::file::StagedFile file((dir / "t.bin").string());
        ASSERT_TRUE(file.Write("ne", 2));
        ASSERT_TRUE(file.Write("w", 1));
        EXPECT_EQ(Read(dir / "t.bin"), "old");
        ASSERT_TRUE(file.Commit()) << file.error();
    }
    EXPECT_EQ(Read(dir / "t.bin"), "new");
    {
        sorvel::file::StagedFile file((dir / "t.bin").string());
        ASSERT_TRUE(file.Write("never", 5));
    }  // destroyed before Commit
    EXPECT_EQ(Read(dir / "t.bin"), "new");
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"t.bin"}));
}

}  // namespace
