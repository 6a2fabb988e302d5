#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "crf/model.h"
#include "crf/tagger.h"
#include "tests/crf/support/crfpp_text_decoder.h"

namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ReferenceDecoding : public ::testing::TestWithParam<const char*> {};

TEST_P(ReferenceDecoding, ReproducesReferenceOutputByteForByte) {
  const std::filesystem::path dir = std::filesystem::path(SORVEL_SHARED_DIR) / "testdata" / "crfpp" / GetParam();
  if (!std::filesystem::exists(dir / "model.bin")) {
    GTEST_SKIP() << "reference data not present at " << dir.string();
  }
  const std::string model_path = (dir / "model.bin").string();
  const char* argv[] = {"crf_test", "-m", model_path.c_str()};
  std::unique_ptr<crf::Tagger> tagger = crf::create_tagger(3, argv);
  ASSERT_NE(tagger, nullptr) << crf::last_error();

  const std::string expected = read_file(dir / "expected.out");
  const std::string actual = crftest::decode_document(*tagger, read_file(dir / "test.data"));
  ASSERT_FALSE(expected.empty());
  if (actual != expected) {
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    std::size_t line_start = expected.rfind('\n', at == 0 ? 0 : at - 1);
    line_start = line_start == std::string::npos ? 0 : line_start + 1;
    FAIL() << "first difference at byte " << at << ", expected line: "
           << expected.substr(line_start, expected.find('\n', at) - line_start) << "\nactual: "
           << actual.substr(line_start, actual.find('\n', at) - line_start);
  }
}

INSTANTIATE_TEST_SUITE_P(ReferenceModels, ReferenceDecoding, ::testing::Values("seg", "basenp", "JapaneseNE"));

}  // namespace
