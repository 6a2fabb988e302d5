#include "engine/foundation/file_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/foundation/exceptions.h"
#include "tests/support/test_files.h"

namespace orvane2 {
namespace {

std::filesystem::path OutputDir() { return testing::TestOutputDir("file_stream"); }

TEST(InputFileTest, MissingFileIsFailedAndSeekThrows) {
    InputFile file((OutputDir() / "does-not-exist.bin").string());
    EXPECT_TRUE(file.IsFail());
    try {
        file.Seek(0, FROM_BEGIN);
        FAIL();
    } catch (const StreamException& e) {
        EXPECT_STREQ(e.what(), "InputRandomAccessFileWrapper::seek() stream is fail");
    }
    char c;
    EXPECT_THROW(file.Read(&c, 1), StreamException);
}

TEST(InputFileTest, ReadsInRequestedStepsThenZero) {
    const auto path = OutputDir() / "ten.bin";
    std::ofstream(path, std::ios::binary) << "0123456789";
    InputFile file(path.string());
    ASSERT_FALSE(file.IsFail());
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(file.Read(buffer, 4), 2u);
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(file.Read(buffer, 4), 0u);
}

TEST(InputFileTest, SeeksFromEveryBase) {
    const auto path = OutputDir() / "seek.bin";
    std::ofstream(path, std::ios::binary) << "abcdefghij";
    InputFile file(path.string());
    EXPECT_EQ(file.Seek(-3, FROM_END), 7u);
    char c = 0;
    file.Read(&c, 1);
    EXPECT_EQ(c, 'h');
    EXPECT_EQ(file.Seek(-5, FROM_CURRENT), 3u);
    EXPECT_EQ(file.Seek(1, FROM_BEGIN), 1u);
    file.Read(&c, 1);
    EXPECT_EQ(c, 'b');
}

TEST(InputFileTest, OpensNonAsciiPath) {
    // UTF-8 bytes of a name with CJK and accented letters.
    const std::string path = OutputDir().string() + "/\xE5\xA3\xB0\xE3\x83\x87-\xC3\xA9.bin";
    std::ofstream(path, std::ios::binary) << "xyz";
    InputFile file(path);
    ASSERT_FALSE(file.IsFail());
    char buffer[3];
    EXPECT_EQ(file.Read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "xyz");
}

TEST(InputFileTest, ReadingPastTheEndLeavesTheStreamFailed) {
    const auto path = OutputDir() / "short.bin";
    std::ofstream(path, std::ios::binary) << "abc";
    InputFile file(path.string());
    char buffer[8];
    EXPECT_EQ(file.Read(buffer, 8), 3u);
    EXPECT_TRUE(file.IsFail());
    EXPECT_THROW(file.Seek(0, FROM_BEGIN), StreamException);
}

TEST(FileWrapperTest, PositionsCountFromWhereTheStreamStood) {
    std::istringstream in("0123456789");
    in.seekg(4);
    InputRandomAccessFileWrapper reader(in, true);
    EXPECT_EQ(reader.GetPosition(), 0u);
    EXPECT_EQ(reader.Seek(2, FROM_BEGIN), 2u);
    char c = 0;
    reader.Read(&c, 1);
    EXPECT_EQ(c, '6');
    try {
        reader.Seek(-5, FROM_CURRENT);  // before the base
        reader.GetPosition();
        FAIL();
    } catch (const std::range_error& e) {
        EXPECT_STREQ(e.what(), "InputRandomAccessFileWrapper::GetPosition. Invalid position.");
    }

    std::ostringstream out;
    out << "head";
    OutputRandomAccessFileWrapper writer(out, true);
    writer.Write("abcd", 4);
    EXPECT_EQ(writer.Seek(1, FROM_BEGIN), 1u);
    writer.Write("X", 1);
    EXPECT_EQ(out.str(), "headaXcd");
}

TEST(OutputFileTest, SeekBackOverwrites) {
    const auto path = OutputDir() / "overwrite.bin";
    {
        OutputFile file(path.string());
        ASSERT_FALSE(file.IsFail());
        EXPECT_EQ(file.Write("01234567", 8), 8u);
        EXPECT_EQ(file.Seek(0, FROM_BEGIN), 0u);
        EXPECT_EQ(file.Write("ABCD", 4), 4u);
        EXPECT_EQ(file.GetPosition(), 4u);
    }
    EXPECT_EQ(testing::FileText(path), "ABCD4567");
}

TEST(OutputFileTest, UncreatableFileThrowsOnFirstWrite) {
    OutputFile file((OutputDir() / "no-such-dir" / "x.bin").string());
    EXPECT_TRUE(file.IsFail());
    try {
        file.Write("a", 1);
        FAIL();
    } catch (const StreamException& e) {
        EXPECT_STREQ(e.what(), "OutputStreamWrapper::write()");
    }
}

}  // namespace
}  // namespace orvane2
