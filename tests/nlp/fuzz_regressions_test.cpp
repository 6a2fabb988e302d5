// Inputs found by the fuzz targets of the language library, each the
// smallest that showed its fault.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "nlp/package/basic_filebuf.h"
#include "nlp/package/tar_file_package.h"
#include "src/frontend/cabocha_069/mmap.h"
#include "src/frontend/smecab/smecab_dic_file.h"
#include "tests/nlp/support/tar_writer.h"

namespace {

using nlp_test::TarEntry;

// A one-block archive whose header states 8 GiB of data: the readers that
// size a buffer by the member's length allocated that much before reading.
TEST(NlpFuzzRegressions, TarMemberLongerThanItsArchiveIsRefused) {
    TarEntry cut{"a", "hello"};
    cut.rawSize = "77777777777";
    const std::string path = nlp_test::TestDir("fuzz_regressions") + "/cut.tar";
    nlp_test::WriteFileBytes(path, nlp_test::TarArchive({cut}, false));
    Kro::TarFilePackage package(path, "");
    EXPECT_EQ(package.openFile("a", "rb"), nullptr);
    EXPECT_EQ(package.openFile("a", "r"), nullptr);
    std::unique_ptr<Kro::basic_ifstream> stream(package.openStream("a", std::ios_base::in));
    EXPECT_FALSE(stream->is_open());
    std::string bytes;
    EXPECT_FALSE(FE_SMecab::ReadPackageMember(&package, "a", bytes));
    EXPECT_TRUE(bytes.empty());
    CaboCha::Mmap mapped;
    mapped.setPackage(&package);
    EXPECT_FALSE(mapped.open("a"));

    // A member whose data end exactly at the archive's end still opens.
    const std::string whole = nlp_test::TestDir("fuzz_regressions") + "/whole.tar";
    std::string archive = nlp_test::TarArchive({{"b", std::string(512, 'x')}}, false);
    nlp_test::WriteFileBytes(whole, archive);
    Kro::TarFilePackage fits(whole, "");
    EXPECT_TRUE(FE_SMecab::ReadPackageMember(&fits, "b", bytes));
    EXPECT_EQ(bytes, std::string(512, 'x'));
    archive.pop_back();  // one byte short
    nlp_test::WriteFileBytes(whole, archive);
    EXPECT_FALSE(FE_SMecab::ReadPackageMember(&fits, "b", bytes));
}

}  // namespace
