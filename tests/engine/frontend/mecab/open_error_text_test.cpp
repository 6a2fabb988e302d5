// An object reopened after a failed open reports no error of that earlier
// open: a later caller reads its error text only after its own failure.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/frontend/mecab/char_property.h"
#include "engine/frontend/mecab/connector.h"
#include "engine/frontend/mecab/dictionary.h"
#include "engine/frontend/mecab/param.h"
#include "engine/frontend/mecab/tokenizer.h"
#include "engine/frontend/mecab/utils.h"
#include "tests/engine/frontend/mecab/support/tiny_dictionary.h"

namespace {

using namespace orvane2::open_jtalk::MeCab;

Param Settings(const std::string& dicdir) {
    Param p;
    const char* argv[] = {"mecab", "-d", dicdir.c_str()};
    p.open(3, argv, kAnalyzerOptions);
    p.load(create_filename(dicdir, "dicrc"));
    return p;
}

template <typename T>
void ExpectReopenClearsTheError(const char* what, const std::function<bool(T&, bool)>& open) {
    T object;
    EXPECT_FALSE(open(object, false)) << what;
    EXPECT_FALSE(object.what().empty()) << what;
    EXPECT_TRUE(open(object, true)) << what << ": " << object.what();
    EXPECT_EQ(object.what(), "") << what;
}

TEST(MecabOpen, ASuccessfulOpenClearsTheErrorOfAnEarlierOne) {
    const std::string dir = mecab_test::OutputDir("open_error_text").string();
    ASSERT_TRUE(mecab_test::BuildTinyDictionary(dir));
    const std::string missing = dir + "/missing";
    ExpectReopenClearsTheError<Dictionary>("Dictionary", [&](Dictionary& d, bool good) {
        return d.open(create_filename(good ? dir : missing, "sys.dic"));
    });
    ExpectReopenClearsTheError<CharProperty>("CharProperty", [&](CharProperty& c, bool good) {
        return c.open(create_filename(good ? dir : missing, "char.bin"));
    });
    ExpectReopenClearsTheError<Connector>("Connector", [&](Connector& c, bool good) {
        return c.open(create_filename(good ? dir : missing, "matrix.bin"));
    });
    ExpectReopenClearsTheError<NodeTokenizer>(
        "Tokenizer", [&](NodeTokenizer& t, bool good) { return t.open(Settings(good ? dir : missing)); });
    ExpectReopenClearsTheError<Param>("Param", [&](Param& p, bool good) {
        const char* bad[] = {"mecab", "--no-such-option"};
        const char* fine[] = {"mecab", "-d", dir.c_str()};
        return good ? p.open(3, fine, kAnalyzerOptions) : p.open(2, bad, kAnalyzerOptions);
    });
}

}  // namespace
