#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "nlp/package/dir_package.h"
#include "src/frontend/cabocha_069/svm_model.h"

namespace CaboCha {
namespace {

namespace fs = std::filesystem;

fs::path ModelDir() {
    fs::path dir = fs::path(SORVEL_TEST_OUTPUT_DIR) / "cabocha_svm";
    fs::create_directories(dir);
    return dir;
}

void WriteMember(const std::string& name, const std::string& bytes) {
    std::ofstream out(ModelDir() / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A minimal writer of darts-clone double arrays for small key sets.
class DoubleArrayWriter {
public:
    void Add(const std::string& key, std::uint32_t value) { keys_[key] = value; }

    std::vector<std::uint32_t> Build() {
        units_.assign(1, 0);
        used_.assign(1, true);
        Place("", 0);
        return units_;
    }
    // Node reached from the root by the key's bytes.
    std::size_t NodeOf(const std::string& prefix) const { return nodes_.at(prefix); }

private:
    void Place(const std::string& prefix, std::size_t index) {
        nodes_[prefix] = index;
        std::map<unsigned char, bool> labels;  // label -> ends a key here
        for (auto it = keys_.lower_bound(prefix); it != keys_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
             ++it) {
            if (it->first.size() == prefix.size())
                labels[0] = true;
            else
                labels[static_cast<unsigned char>(it->first[prefix.size()])] = false;
        }
        if (labels.empty()) return;
        std::uint32_t offset = 1;
        for (;; ++offset) {
            // Bases must differ between parents, else a missing child could
            // land on another parent's child with the same label.
            bool free = bases_.count(index ^ offset) == 0;
            for (const auto& [label, leaf] : labels) {
                const std::size_t at = index ^ offset ^ label;
                if (at == 0 || (at < used_.size() && used_[at])) free = false;
            }
            if (free) break;
        }
        bases_.insert(index ^ offset);
        units_[index] |= offset << 10;
        if (labels.count(0)) units_[index] |= 0x100;
        for (const auto& [label, leaf] : labels) {
            const std::size_t at = index ^ offset ^ label;
            if (at >= units_.size()) {
                units_.resize(at + 1, 0);
                used_.resize(at + 1, false);
            }
            used_[at] = true;
            units_[at] = leaf ? 0x80000000U | keys_.at(prefix) : label;
        }
        for (const auto& [label, leaf] : labels)
            if (!leaf) Place(prefix + static_cast<char>(label), index ^ offset ^ label);
    }

    std::map<std::string, std::uint32_t> keys_;
    std::map<std::string, std::size_t> nodes_;
    std::vector<std::uint32_t> units_;
    std::vector<bool> used_;
    std::set<std::size_t> bases_;
};

std::string PairKey(int id) {
    std::uint32_t v = static_cast<std::uint32_t>(id) + 1;
    std::string key(1, static_cast<char>(v & 0x7F));
    v >>= 7;
    while (v != 0) {
        key.back() = static_cast<char>(key.back() | 0x80);
        key += static_cast<char>((v + 1) & 0x7F);
        v = (v + 1) >> 7;
    }
    return key;
}

struct BinaryModel {
    std::string params = "degree\t2\tcharset\tUTF-8\tposset\tIPA";
    std::uint32_t version = 102;
    std::uint32_t paramBlock = 0;  // 0: the text rounded up to a multiple of 8
    float normalize = 0.5f;
    std::int32_t bias = 3;
    std::uint32_t features = 4;
    std::uint32_t frequent = 2;
    std::vector<std::string> names = {"A", "B", "C", "D"};
    std::vector<std::int32_t> weight1 = {10, 20, 30, 40};
    std::vector<std::int32_t> weight2 = {5};
    std::map<std::pair<int, int>, std::int32_t> pairs = {{{0, 2}, 7}, {{1, 3}, 11}, {{2, 3}, 13}};
    std::uint32_t declaredBlock = 0;  // nonzero: header value differs from the block written
    std::ptrdiff_t sizeDelta = 0;  // bytes added to (or cut from) the end, magic kept right

    std::string Bytes() const {
        auto put32 = [](std::string& out, std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
        DoubleArrayWriter dic;
        for (std::size_t i = 0; i < names.size(); ++i) dic.Add(names[i], static_cast<std::uint32_t>(i));
        DoubleArrayWriter pairDa;
        for (const auto& [p, w] : pairs)
            pairDa.Add(PairKey(p.first) + PairKey(p.second), static_cast<std::uint32_t>(w + 0xFFFFF));
        const auto dicUnits = dic.Build();
        const auto pairUnits = pairDa.Build();
        std::string body;
        std::uint32_t block = paramBlock ? paramBlock : static_cast<std::uint32_t>((params.size() + 1 + 7) / 8 * 8);
        put32(body, version);
        put32(body, declaredBlock ? declaredBlock : block);
        std::string p = params;
        p.resize(block, '\0');
        body += p;
        std::uint32_t nf;
        std::memcpy(&nf, &normalize, 4);
        put32(body, nf);
        put32(body, static_cast<std::uint32_t>(bias));
        put32(body, features);
        put32(body, frequent);
        put32(body, static_cast<std::uint32_t>(dicUnits.size() * 4));
        put32(body, static_cast<std::uint32_t>(pairUnits.size() * 4));
        for (auto u : dicUnits) put32(body, u);
        for (auto u : pairUnits) put32(body, u);
        for (std::uint32_t f = 0; f < features; ++f) {
            std::uint32_t node = 0;
            for (const auto& [pr, w] : pairs)
                if (pr.first == static_cast<int>(f)) node = static_cast<std::uint32_t>(pairDa.NodeOf(PairKey(pr.first)));
            put32(body, node);
        }
        for (auto w : weight1) put32(body, static_cast<std::uint32_t>(w));
        for (auto w : weight2) put32(body, static_cast<std::uint32_t>(w));
        if (sizeDelta > 0) body.append(static_cast<std::size_t>(sizeDelta), '\0');
        if (sizeDelta < 0) body.resize(body.size() - static_cast<std::size_t>(-sizeDelta));
        std::string out;
        put32(out, static_cast<std::uint32_t>(body.size() + 4) ^ 0xEF522177U);
        return out + body;
    }
};

TEST(CabochaFastSvmModel, MapsFeatureTextsAndScoresFrequentAndTriePairs) {
    WriteMember("model.bin", BinaryModel().Bytes());
    Kro::DirPackage package(ModelDir().string());
    FastSVMModel model;
    ASSERT_TRUE(model.open("model.bin", &package)) << model.what();
    EXPECT_STREQ(model.parameter("charset"), "UTF-8");
    EXPECT_EQ(model.parameter("missing"), nullptr);
    EXPECT_EQ(model.id("A"), 0);
    EXPECT_EQ(model.id("C"), 2);
    EXPECT_EQ(model.id("X"), -1);
    EXPECT_EQ(model.id("AB"), -1);
    EXPECT_EQ(model.id(""), -1);
    // -3 + (10 + 20 + 5) + (30 + 40) + (7 + 11 + 13), times 0.5
    EXPECT_DOUBLE_EQ(model.classify({0, 1, 2, 3}), 66.5);
    EXPECT_DOUBLE_EQ(model.classify({1, 2}), 23.5);
    EXPECT_DOUBLE_EQ(model.classify({2, 3}), 40.0);
    EXPECT_DOUBLE_EQ(model.classify({}), -1.5);
    EXPECT_DOUBLE_EQ(model.classify({0, 1, 99}), 16.0);  // unknown ids carry nothing
    EXPECT_FALSE(model.save("x"));
}

TEST(CabochaFastSvmModel, FrequentPairTableIsTriangular) {
    BinaryModel m;
    m.features = 3;
    m.frequent = 3;
    m.names = {"A", "B", "C"};
    m.weight1 = {0, 0, 0};
    m.weight2 = {100, 200, 400};  // (0,1), (0,2), (1,2)
    m.pairs = {{{0, 1}, 1}};
    m.bias = 0;
    m.normalize = 1.0f;
    WriteMember("tri.bin", m.Bytes());
    Kro::DirPackage package(ModelDir().string());
    FastSVMModel model;
    ASSERT_TRUE(model.open("tri.bin", &package)) << model.what();
    EXPECT_DOUBLE_EQ(model.classify({0, 1}), 100);
    EXPECT_DOUBLE_EQ(model.classify({0, 2}), 200);
    EXPECT_DOUBLE_EQ(model.classify({1, 2}), 400);
}

TEST(CabochaFastSvmModel, RejectsBrokenFiles) {
    struct Case {
        const char* name;
        std::function<void(BinaryModel&)> change;
        const char* entry;
    };
    const Case cases[] = {
        {"version", [](BinaryModel& m) { m.version = 101; }, "incompatible version: 101"},
        {"block", [](BinaryModel& m) { m.paramBlock = 44; }, "[all_psize % 8 == 0]"},
        {"block past end", [](BinaryModel& m) { m.declaredBlock = 8000; }, "dictionary file is broken"},
        {"odd fields", [](BinaryModel& m) { m.params = "degree\t2\tcharset"; }, "[psize % 2 == 0]"},
        {"one field", [](BinaryModel& m) { m.params = "degree"; }, "[psize >= 2]"},
        {"degree 1", [](BinaryModel& m) { m.params = "degree\t1"; }, "degree must be 1<=degree<=3"},
        {"degree 3", [](BinaryModel& m) { m.params = "degree\t3"; }, "degree must be 1<=degree<=3"},
        {"no degree", [](BinaryModel& m) { m.params = "charset\tUTF-8"; }, "degree is not defined"},
        {"normalize", [](BinaryModel& m) { m.normalize = 0.0f; }, "[normalize_factor_ > 0.0]"},
        {"features", [](BinaryModel& m) { m.features = 0; }, "[feature_size_ > 0]"},
        {"frequent", [](BinaryModel& m) { m.frequent = 0; }, "[freq_feature_size_ > 0]"},
        {"too many features", [](BinaryModel& m) { m.features = 1000000; }, "dictionary file is broken"},
        {"trailing", [](BinaryModel& m) { m.sizeDelta = 4; }, "dictionary file is broken"},
        {"short", [](BinaryModel& m) { m.sizeDelta = -4; }, "dictionary file is broken"},
    };
    Kro::DirPackage package(ModelDir().string());
    for (const Case& c : cases) {
        BinaryModel m;
        c.change(m);
        WriteMember("broken.bin", m.Bytes());
        FastSVMModel model;
        EXPECT_FALSE(model.open("broken.bin", &package)) << c.name;
        EXPECT_NE(std::string(model.what()).find(c.entry), std::string::npos) << c.name << ": " << model.what();
        EXPECT_EQ(model.id("A"), -1) << c.name;
    }
    std::string bytes = BinaryModel().Bytes();
    bytes[0] ^= 1;
    WriteMember("magic.bin", bytes);
    FastSVMModel model;
    EXPECT_FALSE(model.open("magic.bin", &package));
    EXPECT_NE(std::string(model.what()).find("dictionary file is broken: magic.bin"), std::string::npos);
    EXPECT_FALSE(model.open("absent.bin", &package));
    EXPECT_NE(std::string(model.what()).find("open failed: absent.bin"), std::string::npos);
    FastSVMModel noPackage;
    EXPECT_FALSE(noPackage.open("model.bin"));
    EXPECT_NE(std::string(noPackage.what()).find("package is not exist: model.bin"), std::string::npos);
}

TEST(CabochaTextSvmModel, ReadsParametersDictionaryAndSupportVectors) {
    WriteMember("model.txt", "degree: 2\ncharset: EUC-JP\n\n12 FH0:X\n3\tA B\n\n0.5 3 1\n-2 7 1 3\n");
    Kro::DirPackage package(ModelDir().string());
    ImmutableSVMModel model;
    ASSERT_TRUE(model.open("model.txt", &package)) << model.what();
    EXPECT_STREQ(model.parameter("charset"), "EUC-JP");
    EXPECT_EQ(model.id("FH0:X"), 12);
    EXPECT_EQ(model.id("A"), 3);
    EXPECT_EQ(model.id("unknown"), -1);
    EXPECT_DOUBLE_EQ(model.classify({1, 3}), 0.5 * 9 - 2 * 9);
    EXPECT_DOUBLE_EQ(model.classify({7}), 0.5 - 2 * 4);

    SVMModel mutableModel;
    ASSERT_TRUE(mutableModel.open("model.txt", &package));
    EXPECT_EQ(mutableModel.id("new"), 2);
    EXPECT_EQ(mutableModel.id("new"), 2);
}

TEST(CabochaTextSvmModel, RejectsUnusableModels) {
    struct Case {
        const char* text;
        const char* entry;
    };
    const Case cases[] = {
        {"degree: 2\n\n1 A\n\n", "[!alpha_.empty()]"},
        {"degree:\n\n1 A\n\n1 1\n", "[size >= 2]"},
        {": 2\n\n1 A\n\n1 1\n", "[len >= 2]"},
        {"degree: 2\n\n1\n\n1 1\n", "[size >= 2]"},
        {"degree: 2\n\n\n1 1\n", "[!dic_.empty()]"},
        {"\n1 A\n\n1 1\n", "[!param_.empty()]"},
        {"degree: 2\n\n1 A\n\n0.5\n", "broken support vector"},
        {"degree: 2\n\n1 A\n\nx 1\n", "broken support vector"},
        {"degree: 2\n\n1 A\n\n1 1 z\n", "broken support vector"},
        {"degree: 2\n\nq A\n\n1 1\n", "bad feature id"},
    };
    Kro::DirPackage package(ModelDir().string());
    for (const Case& c : cases) {
        WriteMember("bad.txt", c.text);
        ImmutableSVMModel model;
        EXPECT_FALSE(model.open("bad.txt", &package)) << c.text;
        EXPECT_NE(std::string(model.what()).find(c.entry), std::string::npos) << c.text << ": " << model.what();
    }
    ImmutableSVMModel model;
    EXPECT_FALSE(model.open("absent.txt", &package));
    EXPECT_NE(std::string(model.what()).find("no such file or directory: absent.txt"), std::string::npos);
}

}  // namespace
}  // namespace CaboCha
