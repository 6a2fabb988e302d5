#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "nlp/package/dir_package.h"
#include "nlp/package/package_path.h"
#include "nlp/package/tar_file_package.h"
#include "tests/nlp/support/tar_writer.h"

namespace {

using Kro::File;
using nlp_test::TarArchive;
using nlp_test::TarEntry;

std::string ReadAll(File* f) {
    std::string out;
    char buffer[7];
    for (;;) {
        const std::size_t got = f->read(f->user, buffer, 1, sizeof buffer, f->handle);
        if (got == 0) break;
        out.append(buffer, got);
    }
    return out;
}

std::string WriteArchive(const std::string& name, const std::vector<TarEntry>& entries,
                         bool endBlocks = true) {
    const std::string path = nlp_test::TestDir("tar") + "/" + name + ".tar";
    nlp_test::WriteFileBytes(path, TarArchive(entries, endBlocks));
    return path;
}

TEST(PackagePath, MakePathDropsOneSeparatorEachSide) {
    EXPECT_EQ(Kro::MakePath("dir/", "/x"), "dir/x");
    EXPECT_EQ(Kro::MakePath("dir//", "x"), "dir//x");
    EXPECT_EQ(Kro::MakePath("dir\\", "\\x"), "dir/x");
}

TEST(PackagePath, ComparePathIgnoresSeparatorKindAndOneTrailingSeparator) {
    EXPECT_EQ(Kro::ComparePath("lang\\a.txt", "lang/a.txt"), 0);
    EXPECT_EQ(Kro::ComparePath("lang/", "lang"), 0);
    EXPECT_NE(Kro::ComparePath("lang//", "lang"), 0);
    EXPECT_NE(Kro::ComparePath("lang/a", "lang/b"), 0);
    EXPECT_NE(Kro::ComparePath("lang", "lang/a"), 0);
    EXPECT_TRUE(Kro::IsPathOrAncestor("lang/x/y.dic", "lang"));
    EXPECT_TRUE(Kro::IsPathOrAncestor("lang/x/y.dic", "lang/x/"));
    EXPECT_FALSE(Kro::IsPathOrAncestor("lang/x/y.dic", "lan"));
}

TEST(PackagePath, NamesLeavingThePackageAreNotContained) {
    const struct {
        const char* name;
        bool contained;
    } cases[] = {
        {"a/b.dic", true}, {"/a/b.dic", true}, {"..", false},    {"a/../../x", false}, {"a\\..\\x", false},
        {"//etc", false},  {"C:/x", false},    {"a..b/c", true}, {"...", true},        {"", true},
    };
    for (const auto& c : cases) EXPECT_EQ(Kro::IsContainedName(c.name), c.contained) << c.name;
}

TEST(TarPackage, FindsMembersBySeparatorBlindNames) {
    const std::string path =
        WriteArchive("names", {{"lang\\a.txt", "alpha"}, {"b.txt", "beta", '0', "lang/sub"}});
    Kro::TarFilePackage package(path, "");
    for (const char* name : {"lang/a.txt", "lang/a.txt/", "lang\\a.txt"}) {
        File* f = package.openFile(name, "rb");
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(ReadAll(f), "alpha");
        EXPECT_EQ(Kro::CloseFile(f), 0);
    }
    Kro::TarFilePackage rooted(path, "lang");
    File* f = rooted.openFile("sub/b.txt", "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), "beta");
    Kro::CloseFile(f);
    EXPECT_EQ(rooted.openFile("missing", "rb"), nullptr);
}

TEST(TarPackage, ExistsAndIsDirectoryFollowImpliedDirectories) {
    const std::string path = WriteArchive("dirs", {{"lang/x.dic", "x"}, {"other/", "", '5'}});
    Kro::TarFilePackage package(path, "");
    EXPECT_TRUE(package.exists("lang"));
    EXPECT_TRUE(package.exists("lang/x.dic"));
    EXPECT_TRUE(package.isDirectory("lang"));
    EXPECT_FALSE(package.isDirectory("lang/x.dic"));
    EXPECT_TRUE(package.isDirectory("other"));
    EXPECT_TRUE(package.exists("other"));
    EXPECT_FALSE(package.exists("nothing"));
    EXPECT_FALSE(package.exists(nullptr));
    EXPECT_FALSE(package.isDirectory(nullptr));
    Kro::TarFilePackage missing(path + ".none", "");
    EXPECT_FALSE(missing.exists("lang"));
}

TEST(TarPackage, TextModeJoinsCrLfAndKeepsLoneCr) {
    const std::string path = WriteArchive("text", {{"t.txt", "a\r\nb\rc\r"}});
    Kro::TarFilePackage package(path, "");
    File* text = package.openFile("t.txt", "r");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(ReadAll(text), "a\nb\rc\r");
    Kro::CloseFile(text);
    File* binary = package.openFile("t.txt", "rb");
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(ReadAll(binary), "a\r\nb\rc\r");
    Kro::CloseFile(binary);
}

TEST(TarPackage, CrLfAcrossTheReadWindowIsJoined) {
    std::string data(4095, 'x');
    data += "\r\nend";
    const std::string path = WriteArchive("window", {{"w.txt", data}});
    Kro::TarFilePackage package(path, "");
    File* f = package.openFile("w.txt", "rt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), std::string(4095, 'x') + "\nend");
    Kro::CloseFile(f);
}

TEST(TarPackage, RefusesWritingModes) {
    const std::string path = WriteArchive("modes", {{"a", "1"}});
    Kro::TarFilePackage package(path, "");
    for (const char* mode : {"w", "r+", "rb+", "a", ""})
        EXPECT_EQ(package.openFile("a", mode), nullptr) << mode;
    std::unique_ptr<Kro::basic_ifstream> out(package.openStream("a", std::ios_base::in | std::ios_base::out));
    EXPECT_TRUE(out->bad());
}

TEST(TarPackage, StreamsDeliverLinesOrAllBytes) {
    const std::string path = WriteArchive("stream", {{"s.txt", "one\r\ntwo\r\n"}});
    Kro::TarFilePackage package(path, "");
    std::unique_ptr<Kro::basic_ifstream> text(package.openStream("s.txt", std::ios_base::in));
    ASSERT_TRUE(text->good());
    std::string line;
    std::getline(*text, line);
    EXPECT_EQ(line, "one");
    std::getline(*text, line);
    EXPECT_EQ(line, "two");
    std::unique_ptr<Kro::basic_ifstream> binary(package.openStream("s.txt", std::ios_base::binary));
    std::string all((std::istreambuf_iterator<char>(*binary)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "one\r\ntwo\r\n");
    std::unique_ptr<Kro::basic_ifstream> missing(package.openStream("none", std::ios_base::in));
    EXPECT_TRUE(missing->fail());
}

TEST(TarPackage, AcceptsSignedOrUnsignedChecksumAndRefusesAChangedHeader) {
    TarEntry signedSum{"\xE9\xE9\xE9.txt", "s"};
    signedSum.signedChecksum = true;
    TarEntry corrupt{"c.txt", "c"};
    corrupt.corruptAfterChecksum = true;
    const std::string path = WriteArchive("checksum", {signedSum, {"\xE9u.txt", "u"}, corrupt});
    Kro::TarFilePackage package(path, "");
    File* s = package.openFile("\xE9\xE9\xE9.txt", "rb");
    ASSERT_NE(s, nullptr);
    Kro::CloseFile(s);
    File* u = package.openFile("\xE9u.txt", "rb");
    ASSERT_NE(u, nullptr);
    Kro::CloseFile(u);
    EXPECT_TRUE(package.exists("b.txt"));                 // the changed name byte: c -> b
    EXPECT_EQ(package.openFile("b.txt", "rb"), nullptr);  // found, but its checksum no longer matches
}

TEST(TarPackage, SizeFieldParsing) {
    const struct {
        const char* raw;
        bool ok;
        std::int64_t value;
    } cases[] = {
        {"0000000001 ", true, 1}, {"777777777777", true, 0777777777777LL},
        {" 12", true, 0},         {"12 9", true, 10},
        {"0000000008", false, 0}, {"-1", false, 0},
    };
    for (const auto& c : cases) {
        unsigned char field[12] = {};
        std::memcpy(field, c.raw, std::min<std::size_t>(std::strlen(c.raw), 12));
        std::int64_t value = -5;
        EXPECT_EQ(Kro::tar::ParseOctal(field, 12, value), c.ok) << c.raw;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.raw;
        }
    }
}

TEST(TarPackage, HugeSizeFieldNeverReadsPastTheArchive) {
    TarEntry huge{"big", "abc"};
    huge.rawSize = "77777777777";
    const std::string path = WriteArchive("huge", {huge, {"after", "z"}});
    Kro::TarFilePackage package(path, "");
    // The archive does not hold the stated bytes: the member is refused
    // rather than handed out with a length no read delivers.
    EXPECT_EQ(package.openFile("big", "rb"), nullptr);
    EXPECT_EQ(package.openFile("after", "rb"), nullptr);  // skipping "big" runs off the end
    TarEntry bad{"bad", "x"};
    bad.rawSize = "12x";
    const std::string badPath = WriteArchive("badsize", {bad, {"later", "y"}});
    Kro::TarFilePackage badPackage(badPath, "");
    EXPECT_EQ(badPackage.openFile("bad", "rb"), nullptr);
    EXPECT_EQ(badPackage.openFile("later", "rb"), nullptr);
}

TEST(TarPackage, SeekClampsToTheMemberAndRefusesBeforeItsStart) {
    const std::string path = WriteArchive("seek", {{"pad", std::string(700, 'p')}, {"m", "0123456789"}});
    Kro::TarFilePackage package(path, "");
    File* f = package.openFile("m", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->seek(f->user, f->handle, 10, SEEK_END), 0);
    EXPECT_EQ(f->tell(f->user, f->handle), 10);
    EXPECT_EQ(f->seek(f->user, f->handle, -1, SEEK_SET), -1);
    EXPECT_EQ(f->tell(f->user, f->handle), 10);
    EXPECT_EQ(f->seek(f->user, f->handle, 4, SEEK_SET), 0);
    char buffer[16] = {};
    EXPECT_EQ(f->read(f->user, buffer, 1, sizeof buffer, f->handle), 6u);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(f->seek(f->user, f->handle, 0, 7), -1);
    EXPECT_EQ(f->seek(f->user, f->handle, INT64_MAX, SEEK_CUR), -1);
    EXPECT_EQ(f->flush, nullptr);
    EXPECT_EQ(f->vprintf, nullptr);
    Kro::CloseFile(f);
}

TEST(TarPackage, ReadCountsWholeElementsOnly) {
    const std::string path = WriteArchive("elements", {{"e", "1234567"}});
    Kro::TarFilePackage package(path, "");
    File* f = package.openFile("e", "rb");
    ASSERT_NE(f, nullptr);
    char buffer[8] = {};
    EXPECT_EQ(f->read(f->user, buffer, 3, 5, f->handle), 2u);
    EXPECT_EQ(f->read(f->user, buffer, 3, 5, f->handle), 0u);
    Kro::CloseFile(f);
}

TEST(TarPackage, ArchiveWithoutEndBlockEndsAtTheShortRead) {
    const std::string path = WriteArchive("noend", {{"a", "1"}, {"b", "2"}}, false);
    Kro::TarFilePackage package(path, "");
    File* f = package.openFile("b", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), "2");
    Kro::CloseFile(f);
    EXPECT_EQ(package.openFile("c", "rb"), nullptr);
    EXPECT_FALSE(package.exists("c"));
}

TEST(TarPackage, MembersEscapingThePackageAreNeverMatched) {
    const std::string path = WriteArchive("escape", {{"../evil", "e"}, {"/abs", "a"}, {"ok", "o"}});
    Kro::TarFilePackage package(path, "");
    EXPECT_EQ(package.openFile("../evil", "rb"), nullptr);
    EXPECT_FALSE(package.exists("../evil"));
    File* ok = package.openFile("ok", "rb");
    ASSERT_NE(ok, nullptr);
    Kro::CloseFile(ok);
}

TEST(TarPackage, DirectoryHeaderWithTheSameNameDoesNotHideTheFile) {
    const std::string path = WriteArchive("dirfirst", {{"d", "", '5'}, {"d", "file"}});
    Kro::TarFilePackage package(path, "");
    File* f = package.openFile("d", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), "file");
    Kro::CloseFile(f);
}

TEST(DirPackage, ReadsMembersAndRefusesEscapingNames) {
    const std::string root = nlp_test::TestDir("dirpkg");
    std::filesystem::create_directories(root + "/sub");
    nlp_test::WriteFileBytes(root + "/sub/a.txt", "hello");
    nlp_test::WriteFileBytes(nlp_test::TestDir("") + "/outside.txt", "secret");
    Kro::DirPackage package(root + "/");
    File* f = package.openFile("/sub/a.txt", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), "hello");
    Kro::CloseFile(f);
    EXPECT_TRUE(package.exists("sub/a.txt"));
    EXPECT_FALSE(package.exists("sub"));
    EXPECT_TRUE(package.isDirectory("sub"));
    EXPECT_FALSE(package.isDirectory(nullptr));
    EXPECT_EQ(package.openFile("../outside.txt", "rb"), nullptr);
    EXPECT_FALSE(package.exists("../outside.txt"));
    std::unique_ptr<Kro::basic_ifstream> s(package.openStream("sub/a.txt", std::ios_base::in));
    std::string line;
    std::getline(*s, line);
    EXPECT_EQ(line, "hello");
    std::unique_ptr<Kro::basic_ifstream> missing(package.openStream("none", std::ios_base::in));
    EXPECT_TRUE(missing->fail());
}

// A named pipe or a device in a package folder is no member: opening one
// would wait for a writer, or read without end.
TEST(DirPackage, ANamedPipeOrADeviceIsNoMember) {
    const std::string root = nlp_test::TestDir("dirpkg_special");
    std::filesystem::remove(root + "/pipe");
    ASSERT_EQ(::mkfifo((root + "/pipe").c_str(), 0600), 0);
    std::filesystem::remove(root + "/zero");
    std::filesystem::create_symlink("/dev/zero", root + "/zero");
    Kro::DirPackage package(root + "/");
    for (const char* name : {"pipe", "zero"}) {
        EXPECT_EQ(package.openFile(name, "rb"), nullptr) << name;
        EXPECT_FALSE(package.exists(name)) << name;
        EXPECT_FALSE(package.isDirectory(name)) << name;
        std::unique_ptr<Kro::basic_ifstream> s(package.openStream(name, std::ios_base::in));
        EXPECT_TRUE(s->fail()) << name;
    }
}

TEST(File, OpenOfAMissingFileReturnsNull) {
    EXPECT_EQ(Kro::OpenFile("/nonexistent/dir/file", "rb"), nullptr);
    EXPECT_EQ(Kro::CloseFile(nullptr), 0);
}

}  // namespace

namespace {

TEST(PlatformTables, MutexMemoryAndClockCallbacksWork) {
    const Kro::MutexTable mutex = Kro::DefaultMutexTable();
    void* handle = nullptr;
    ASSERT_EQ(mutex.create(mutex.user, &handle), 0);
    EXPECT_EQ(mutex.wait(mutex.user, handle), 0);
    EXPECT_EQ(mutex.release(mutex.user, handle), 0);
    EXPECT_EQ(mutex.destroy(mutex.user, handle), 0);
    EXPECT_EQ(mutex.destroy(mutex.user, nullptr), 0);
    EXPECT_EQ(mutex.create(mutex.user, nullptr), -1);
    const Kro::MemoryTable memory = Kro::DefaultMemoryTable();
    void* block = memory.calloc(memory.user, 4, 4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(block)[15], 0);
    block = memory.realloc(memory.user, block, 64);
    ASSERT_NE(block, nullptr);
    memory.free(memory.user, block);
    const Kro::ClockTable clock = Kro::DefaultClockTable();
    std::uint64_t first = 0, second = 0;
    clock.ticks(clock.user, &first);
    clock.ticks(clock.user, &second);
    clock.ticks(clock.user, nullptr);
    EXPECT_LE(first, second);
}

}  // namespace
