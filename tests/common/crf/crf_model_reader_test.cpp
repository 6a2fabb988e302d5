#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "common/crf/error.h"
#include "common/crf/model.h"
#include "common/crf/tagger.h"
#include "tools/crfgen/tiny_model.h"

namespace {

using crfgen::TinyModel;

TinyModel small_model() {
    TinyModel m;
    m.xsize = 2;
    m.labels = {"B-NP", "I-NP", "O"};
    m.templates = {"U00:%x[0,0]", "U01:%x[0,1]", "B"};
    m.features = {{"U00:the", {1.0, -0.5, 0.25}},
                  {"U01:DT", {0.75, 0, -1}},
                  {"U00:cat", {-0.5, 1.5, 0.1}},
                  {"B", {0, 0.5, 0, 0, 0.25, 0, 0.1, 0, 0.2}}};
    return m;
}

// Offsets of the fixed header fields.
constexpr std::size_t kVersion = 0, kCostFactor = 8, kMaxid = 16, kDsize = 24, kLabelBytes = 28;

void put_u32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>((v >> (8 * k)) & 0xff);
}

std::uint32_t get_u32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
    return v;
}

std::size_t template_size_offset(const std::string& bytes) { return 32 + get_u32(bytes, kLabelBytes); }
std::size_t trie_offset(const std::string& bytes) {
    std::size_t t = template_size_offset(bytes);
    return t + 4 + get_u32(bytes, t);
}

std::string refusal(const std::string& bytes) {
    try {
        crf::Model::from_bytes(bytes);
    } catch (const crf::Error& e) {
        return e.what();
    }
    return "";
}

TEST(CrfModelReader, EveryTruncationAndAnyTrailingByteIsRefused) {
    const std::string good = small_model().binary();
    ASSERT_EQ(refusal(good), "");
    for (std::size_t len = 0; len < good.size(); ++len) {
        EXPECT_NE(refusal(good.substr(0, len)), "") << "length " << len;
    }
    EXPECT_NE(refusal(good + '\0'), "");
}

// Loading from a file reads the blocks straight into the model; it must
// accept and refuse exactly what loading the same bytes does.
TEST(CrfModelReader, FilesLoadAndFailExactlyLikeTheirBytes) {
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / "crf_model_reader_file_test.bin";
    auto file_refusal = [&](const std::string& bytes) {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        try {
            crf::Model::from_file(path.string());
        } catch (const crf::Error& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    const std::string good = small_model().binary();
    std::vector<std::string> inputs = {good, good + '\0', small_model().text()};
    for (std::size_t len = 0; len < good.size(); ++len) inputs.push_back(good.substr(0, len));
    for (const auto& damage : std::vector<std::function<void(std::string&)>>{
             [](std::string& b) { put_u32(b, kMaxid, get_u32(b, kMaxid) + 1); },
             [](std::string& b) { put_u32(b, kDsize, 0xfffffff8u); },
             [](std::string& b) { put_u32(b, kLabelBytes, 0xffffffffu); },
             [](std::string& b) { put_u32(b, template_size_offset(b), 0xfffffff0u); },
             [](std::string& b) { put_u32(b, kVersion, 0x64000000u); }}) {
        inputs.push_back(good);
        damage(inputs.back());
    }
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        EXPECT_EQ(file_refusal(inputs[k]), refusal(inputs[k])) << "input " << k;
    }

    file_refusal(good);
    const std::unique_ptr<crf::Model> from_file = crf::Model::from_file(path.string());
    const std::unique_ptr<crf::Model> from_bytes = crf::Model::from_bytes(good);
    EXPECT_EQ(from_file->labels(), from_bytes->labels());
    EXPECT_EQ(from_file->template_text(), from_bytes->template_text());
    EXPECT_EQ(from_file->weights(), from_bytes->weights());
    ASSERT_EQ(from_file->index().size(), from_bytes->index().size());
    ASSERT_EQ(from_file->trie().size(), from_bytes->trie().size());
    for (const char* key : {"U00:the", "U01:DT", "U00:cat", "B", "U00:dog"}) {
        EXPECT_EQ(from_file->find(key), from_bytes->find(key)) << key;
    }
    std::filesystem::remove(path);
}

TEST(CrfModelReader, DamagedHeaderFieldsAreRefused) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    const Case cases[] = {
        {"version 200", [](std::string& b) { put_u32(b, kVersion, 200); }},
        {"version 99", [](std::string& b) { put_u32(b, kVersion, 99); }},
        {"other byte order", [](std::string& b) { put_u32(b, kVersion, 0x64000000u); }},
        {"maxid one more", [](std::string& b) { put_u32(b, kMaxid, get_u32(b, kMaxid) + 1); }},
        {"maxid huge", [](std::string& b) { put_u32(b, kMaxid, 0xffffffffu); }},
        {"dsize not a multiple of 8", [](std::string& b) { put_u32(b, kDsize, get_u32(b, kDsize) - 4); }},
        {"dsize huge", [](std::string& b) { put_u32(b, kDsize, 0xfffffff8u); }},
        {"label block huge", [](std::string& b) { put_u32(b, kLabelBytes, 0xffffffffu); }},
        {"template block huge", [](std::string& b) { put_u32(b, template_size_offset(b), 0xfffffff0u); }},
        {"unterminated label", [](std::string& b) { b[32 + get_u32(b, kLabelBytes) - 1] = 'X'; }},
        {"empty label", [](std::string& b) { b[32 + 5] = '\0'; }},
        {"empty first label", [](std::string& b) { b[32] = '\0'; }},
        {"bad template type", [](std::string& b) { b[template_size_offset(b) + 4] = 'X'; }},
    };
    const std::string good = small_model().binary();
    for (const Case& c : cases) {
        std::string bytes = good;
        c.damage(bytes);
        EXPECT_NE(refusal(bytes), "") << c.what;
    }
}

TEST(CrfModelReader, AcceptsTheWholeVersionFamilyAndIgnoresTheStoredCostFactor) {
    std::string bytes = small_model().binary();
    put_u32(bytes, kVersion, 199);
    double five = 5.0;
    std::memcpy(&bytes[kCostFactor], &five, sizeof five);
    std::unique_ptr<crf::Model> model = crf::Model::from_bytes(bytes);
    EXPECT_EQ(model->cost_factor(), 1.0);
    EXPECT_EQ(model->xsize(), 2u);
    EXPECT_EQ(model->ysize(), 3u);
    EXPECT_EQ(model->dsize(), 18u);
    EXPECT_STREQ(model->yname(2), "O");
}

// A trie whose leaves or links point outside the arrays must never be read
// out of bounds: lookups miss, and an id outside the weights fails the parse.
TEST(CrfModelReader, DamagedTrieEntriesFailSafely) {
    const std::string good = small_model().binary();
    const std::size_t trie = trie_offset(good);
    const std::size_t units = get_u32(good, kDsize) / 8;
    const std::int32_t wild[] = {-1000000,
                                 -19,
                                 -18,
                                 -17,
                                 0x7fffffff,
                                 static_cast<std::int32_t>(0x80000000u),
                                 static_cast<std::int32_t>(units),
                                 -2};
    for (std::size_t unit = 0; unit < units; ++unit) {
        if (get_u32(good, trie + 8 * unit) == 0 && get_u32(good, trie + 8 * unit + 4) == 0) continue;
        for (std::int32_t value : wild) {
            std::string bytes = good;
            put_u32(bytes, trie + 8 * unit, static_cast<std::uint32_t>(value));
            std::unique_ptr<crf::Model> model = crf::Model::from_bytes(bytes);
            crf::Tagger tagger(*model);
            ASSERT_TRUE(tagger.add("the DT"));
            ASSERT_TRUE(tagger.add("cat NN"));
            if (!tagger.parse()) {
                EXPECT_NE(std::string(tagger.what()), "");
            }
        }
    }
}

TEST(CrfModelReader, FeatureIdsBeyondTheWeightsFailTheParse) {
    TinyModel m = small_model();
    std::string bytes = m.binary();
    // Grow maxid's claim on the bigram block by cutting weights instead: drop
    // the last weight and lower maxid, so "B" (id 9, needs 9 weights) overruns.
    bytes.resize(bytes.size() - 4);
    put_u32(bytes, kMaxid, get_u32(bytes, kMaxid) - 1);
    std::unique_ptr<crf::Model> model = crf::Model::from_bytes(bytes);
    crf::Tagger tagger(*model);
    ASSERT_TRUE(tagger.add("the DT"));
    EXPECT_TRUE(tagger.parse()) << "a single token needs no transition";
    ASSERT_TRUE(tagger.add("cat NN"));
    EXPECT_FALSE(tagger.parse());
    EXPECT_NE(std::string(tagger.what()).find("out of range"), std::string::npos);
}

TEST(CrfModelReader, DamagedTextModelsAreRefused) {
    const std::string good = small_model().text();
    ASSERT_EQ(refusal(good), "");
    struct Case {
        const char* what;
        std::string from, to;
    };
    const Case cases[] = {
        {"maxid missing", "maxid: 18\n", ""},
        {"maxid zero", "maxid: 18\n", "maxid: 0\n"},
        {"maxid too small for a block", "maxid: 18\n", "maxid: 17\n"},
        {"maxid larger than the weights", "maxid: 18\n", "maxid: 19\n"},
        {"xsize garbage", "xsize: 2\n", "xsize: two\n"},
        {"header without value", "xsize: 2\n", "xsize:\n"},
        {"label with blank", "I-NP\n", "I NP\n"},
        {"template type", "U01:%x[0,1]\n", "X01:%x[0,1]\n"},
        {"feature id garbage", "\n9 B\n", "\nnine B\n"},
        {"feature key without prefix", "\n9 B\n", "\n9 C\n"},
        {"duplicate key", "\n9 B\n", "\n9 B\n9 B\n"},
        {"bigram block past maxid", "\n9 B\n", "\n10 B\n"},
        {"weight garbage", "\n0.2500000000000000\n", "\n0.25x\n"},
        {"weight not finite", "\n0.2500000000000000\n", "\ninf\n"},
    };
    for (const Case& c : cases) {
        std::string text = good;
        std::size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, c.from.size(), c.to);
        EXPECT_NE(refusal(text), "") << c.what;
    }
    for (std::size_t len = 0; len + 1 < good.size(); len += 7) {
        std::string cut = good.substr(0, len);
        if (cut.size() >= 8 && cut.compare(0, 8, "version:") == 0) {
            EXPECT_NE(refusal(cut), "") << "length " << len;
        }
    }
}

TEST(CrfModelReader, TextModelsWithCrLfLineEndsReadLikeLf) {
    const std::string lf = small_model().text();
    std::string crlf;
    for (char c : lf) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    std::unique_ptr<crf::Model> a = crf::Model::from_bytes(lf);
    std::unique_ptr<crf::Model> b = crf::Model::from_bytes(crlf);
    EXPECT_EQ(a->labels(), b->labels());
    EXPECT_EQ(a->template_text(), b->template_text());
    EXPECT_EQ(a->weights(), b->weights());
    EXPECT_EQ(b->find("U01:DT"), 3);
}

// Inputs that once crashed the reader under the fuzzer: each is read (or
// refused) and, when it loads, used to tag a short sentence.
TEST(CrfModelReader, FuzzerFindingsLoadOrAreRefusedCleanly) {
    const std::filesystem::path dir =
        std::filesystem::path(SORVEL_SOURCE_DIR) / "tests" / "common" / "crf" / "fuzz_regressions";
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ++count;
        std::unique_ptr<crf::Model> model;
        try {
            model = crf::Model::from_bytes(bytes);
        } catch (const crf::Error& e) {
            EXPECT_NE(std::string(e.what()), "") << entry.path();
            continue;
        }
        if (model->xsize() > 4) continue;
        crf::Tagger tagger(*model);
        const char* columns[] = {"the", "DT", "B", "UUU"};
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(tagger.add(model->xsize(), columns)) << entry.path();
        if (!tagger.parse()) {
            EXPECT_NE(std::string(tagger.what()), "") << entry.path();
        }
    }
    EXPECT_GT(count, 0u);
}

TEST(CrfModelReader, FactoriesReportFailuresThroughLastError) {
    const char* missing[] = {"dummy", "-m", "/nonexistent/model.bin"};
    EXPECT_EQ(crf::create_model(3, missing), nullptr);
    EXPECT_NE(std::string(crf::last_error()).find("/nonexistent/model.bin"), std::string::npos);
    EXPECT_EQ(crf::create_tagger(3, missing), nullptr);
    for (const char* not_a_file : {"/", "/dev/null", "/dev/zero"}) {
        const char* args[] = {"dummy", "-m", not_a_file};
        EXPECT_EQ(crf::create_model(3, args), nullptr) << not_a_file;
        EXPECT_NE(std::string(crf::last_error()), "") << not_a_file;
    }

    const std::string bytes = small_model().binary();
    const char* args[] = {"cabocha", "-m", "ignored-member-name"};
    std::unique_ptr<crf::Model> model = crf::create_model_from_array(3, args, bytes.data(), bytes.size());
    ASSERT_NE(model, nullptr) << crf::last_error();
    EXPECT_STREQ(crf::last_error(), "");
    EXPECT_EQ(crf::create_model_from_array(3, args, bytes.data(), bytes.size() - 1), nullptr);
    EXPECT_NE(std::string(crf::last_error()), "");
    EXPECT_EQ(crf::create_model_from_array(3, args, nullptr, 0), nullptr);
}

}  // namespace
