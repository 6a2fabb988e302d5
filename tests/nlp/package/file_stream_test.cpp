#include "nlp/package/basic_filebuf.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>

#include "nlp/text/text_create_params.h"
#include "nlp/package/tar_file_package.h"
#include "tests/nlp/support/tar_writer.h"

namespace {

TEST(FileStream, WritesThenReadsBackThroughTheCallbacks) {
    const std::string path = nlp_test::TestDir("streams") + "/out.txt";
    {
        Kro::basic_ofstream out(path);
        ASSERT_TRUE(out.good());
        out << "line one\n" << 42 << '\n';
        std::string big(10000, 'z');
        out << big;
    }
    Kro::basic_ifstream in(path);
    ASSERT_TRUE(in.good());
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "line one");
    int number = 0;
    in >> number;
    EXPECT_EQ(number, 42);
    in.seekg(-3, std::ios_base::end);
    std::getline(in, line);
    EXPECT_EQ(line, "zzz");
    in.seekg(5);
    std::getline(in, line);
    EXPECT_EQ(line, "one");
}

TEST(FileStream, OpenModesMapToFileModesAndRefuseTheRest) {
    using std::ios_base;
    EXPECT_STREQ(Kro::basic_filebuf::ModeString(ios_base::in), "r");
    EXPECT_STREQ(Kro::basic_filebuf::ModeString(ios_base::out | ios_base::trunc), "w");
    EXPECT_STREQ(Kro::basic_filebuf::ModeString(ios_base::in | ios_base::out | ios_base::binary), "r+b");
    EXPECT_STREQ(Kro::basic_filebuf::ModeString(ios_base::app), "a");
    EXPECT_STREQ(Kro::basic_filebuf::ModeString(ios_base::in | ios_base::app | ios_base::binary), "a+b");
    EXPECT_STREQ(Kro::basic_filebuf::ModeString(ios_base::in | ios_base::out | ios_base::trunc), "w+");
    EXPECT_EQ(Kro::basic_filebuf::ModeString(ios_base::trunc), nullptr);
    EXPECT_EQ(Kro::basic_filebuf::ModeString(ios_base::in | ios_base::trunc), nullptr);
    Kro::basic_filebuf buffer;
    EXPECT_EQ(buffer.open("/nonexistent/x", ios_base::in), nullptr);
    EXPECT_EQ(buffer.close(), nullptr);
}

TEST(FileStream, UngetWorksAcrossABufferRefillAsWithStdIfstream) {
    const std::string path = nlp_test::TestDir("streams") + "/unget.bin";
    std::string bytes;
    for (int i = 0; i < 4099; ++i) bytes.push_back(static_cast<char>('a' + i % 26));
    nlp_test::WriteFileBytes(path, bytes);
    Kro::basic_ifstream ours(path, std::ios_base::in | std::ios_base::binary);
    std::ifstream standard(path, std::ios_base::in | std::ios_base::binary);
    for (std::istream* in : {static_cast<std::istream*>(&ours), static_cast<std::istream*>(&standard)}) {
        ASSERT_TRUE(in->good());
        for (int i = 0; i < 4096; ++i) in->get();
        EXPECT_EQ(in->peek(), bytes[4096]);
        EXPECT_TRUE(in->unget().good());
        EXPECT_EQ(in->get(), bytes[4095]);
        // putback of another byte changes what is read, not the file.
        EXPECT_TRUE(in->putback('#').good());
        EXPECT_EQ(in->get(), '#');
        EXPECT_EQ(in->get(), bytes[4096]);
        EXPECT_EQ(in->tellg(), 4097);
    }
}

TEST(FileStream, SetbufBeforeReadingAndImbueKeepTheBytes) {
    const std::string path = nlp_test::TestDir("streams") + "/setbuf.bin";
    nlp_test::WriteFileBytes(path, "one\ntwo\nthree");
    for (std::streamsize size : {0, 1, 3, 100000}) {
        Kro::basic_ifstream in;
        ASSERT_NE(in.rdbuf()->pubsetbuf(nullptr, size), nullptr) << size;
        in.open(path.c_str(), std::ios_base::in | std::ios_base::binary);
        in.imbue(std::locale::classic());
        EXPECT_TRUE(in.rdbuf()->always_noconv());
        std::string a, b, c;
        in >> a >> b;
        in.unget();
        in >> c;
        EXPECT_EQ(a + "|" + b + "|" + c, "one|two|o") << size;
        in.seekg(4);
        in >> c;
        EXPECT_EQ(c, "two") << size;
    }
    // Not once data is pending.
    Kro::basic_ifstream busy(path, std::ios_base::in | std::ios_base::binary);
    EXPECT_EQ(busy.peek(), 'o');
    EXPECT_EQ(busy.rdbuf()->pubsetbuf(nullptr, 0), nullptr);
    EXPECT_EQ(busy.get(), 'o');
}

TEST(FileStream, AteOpensAtTheEnd) {
    const std::string path = nlp_test::TestDir("streams") + "/ate.txt";
    nlp_test::WriteFileBytes(path, "abc");
    Kro::basic_ifstream in(path, std::ios_base::in | std::ios_base::ate);
    ASSERT_TRUE(in.good());
    EXPECT_EQ(in.tellg(), 3);
}

TEST(FileStream, TarMemberStreamSeeksWithinTheMember) {
    const std::string path = nlp_test::TestDir("streams") + "/seek.tar";
    nlp_test::WriteFileBytes(path, nlp_test::TarArchive({{"first", "xxxx"}, {"m", "0123456789"}}));
    Kro::TarFilePackage package(path, "");
    std::unique_ptr<Kro::basic_ifstream> in(package.openStream("m", std::ios_base::binary));
    ASSERT_TRUE(in->good());
    in->seekg(7);
    std::string rest;
    std::getline(*in, rest);
    EXPECT_EQ(rest, "789");
    in->clear();
    in->seekg(0, std::ios_base::end);
    EXPECT_EQ(in->tellg(), 10);
    in->close();  // the member table has no flush: closing must not call one
    EXPECT_FALSE(in->fail());
}

TEST(TextCreateParams, RubyMarksReachTheTextOnlyWhenRubyIsOn) {
    const tts::Toi toi{1, "alt", 1};
    const auto off =
        nlp::MakeTextCreateParams("t", tts::TextEncoding{}, 100, toi, tts::ReadPtn{3}, {"a", "b"},
                                  tts::EosWaitLast{}, {"<"}, {">"}, false, "|", "(", ")", true);
    EXPECT_EQ(off.rubyMarker, "");
    EXPECT_EQ(off.rubyOpen, "");
    EXPECT_EQ(off.rubyClose, "");
    EXPECT_EQ(off.contexts, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(off.sizeLimit, 100u);
    EXPECT_EQ(off.toi.alternative, "alt");
    EXPECT_EQ(off.readPtn.mode, 3u);
    EXPECT_TRUE(off.lastFlag);
    const auto on = nlp::MakeTextCreateParams("t", tts::TextEncoding{}, 100, toi, tts::ReadPtn{}, {},
                                              tts::EosWaitLast{}, {}, {}, true, "|", "(", ")", false);
    EXPECT_EQ(on.rubyMarker, "|");
    EXPECT_EQ(on.rubyClose, ")");
    const nlp::TextCreateParams defaults(tts::TextEncoding{});
    EXPECT_EQ(defaults.sizeLimit, 2500u);
    EXPECT_EQ(defaults.tagOpenMarks, (std::vector<std::string>{"#[["}));
    EXPECT_EQ(defaults.tagCloseMarks, (std::vector<std::string>{"]]"}));
    EXPECT_EQ(defaults.rubyMarker, "｜");
    EXPECT_EQ(defaults.rubyOpen, "《");
    EXPECT_EQ(defaults.rubyClose, "》");
}

// Archives with random damage in their headers: every lookup must end
// without reading outside the archive or the member (checked under the
// sanitizers) and a member's bytes never exceed its archive.
TEST(TarPackage, DamagedHeadersNeverCrashTheReader) {
    const std::string base = nlp_test::TarArchive({{"lang/a.dic", std::string(600, 'a')},
                                                   {"lang/sub/", "", '5'},
                                                   {"lang/b.txt", "b\r\nb"},
                                                   {"c", "c"}});
    const std::string path = nlp_test::TestDir("streams") + "/damaged.tar";
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        std::string damaged = base;
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < changes; ++i) {
            // Mostly header bytes: the size, checksum, type and name fields.
            const std::size_t header = (random() % 4) * 512 * (random() % 2 ? 1 : 3) % damaged.size();
            const std::size_t at = (header + random() % 512) % damaged.size();
            damaged[at] = static_cast<char>(random());
        }
        if (round % 10 == 0) damaged.resize(random() % damaged.size());
        nlp_test::WriteFileBytes(path, damaged);
        Kro::TarFilePackage package(path, "lang");
        for (const char* name : {"a.dic", "b.txt", "sub", "../c", "", "x"}) {
            package.exists(name);
            package.isDirectory(name);
            for (const char* mode : {"r", "rb"}) {
                Kro::File* f = package.openFile(name, mode);
                if (f == nullptr) continue;
                char buffer[256];
                std::size_t total = 0;
                for (std::size_t got; (got = f->read(f->user, buffer, 1, sizeof buffer, f->handle)) > 0;)
                    total += got;
                EXPECT_LE(total, damaged.size());
                f->seek(f->user, f->handle, -5, SEEK_END);
                f->read(f->user, buffer, 1, sizeof buffer, f->handle);
                Kro::CloseFile(f);
            }
            std::unique_ptr<Kro::basic_ifstream> s(package.openStream(name, std::ios_base::in));
            std::string line;
            while (std::getline(*s, line)) {
            }
        }
    }
}

}  // namespace
