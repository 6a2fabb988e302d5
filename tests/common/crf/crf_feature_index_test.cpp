#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/crf/double_array.h"
#include "common/crf/feature_index.h"
#include "common/crf/model.h"
#include "common/crf/text_model.h"
#include "tools/crfgen/model_writer.h"

namespace {

using Keys = std::vector<std::pair<std::string, std::uint32_t>>;

std::vector<std::pair<std::string, std::uint32_t>> listed(const crf::FeatureIndex& index) {
    Keys out;
    index.for_each([&](std::string_view key, std::uint32_t id) { out.emplace_back(std::string(key), id); });
    return out;
}

TEST(CrfFeatureIndex, AnswersEveryProbeAsTheArrayItWasReadFrom) {
    std::mt19937 rng(11);
    std::vector<Keys> sets = {
        {{"U", 0}},
        {{"U", 0}, {"UU", 1}, {"UUU", 2}, {"UUUU", 3}},
        {{std::string("U\0a", 3), 0}, {"U\x01", 1}, {"U\xff", 2}, {"U\xff\xff", 3}},
        {{"U" + std::string(300, 'x'), 0}, {"U" + std::string(299, 'x') + "y", 1}, {"U" + std::string(128, 'x'), 2}},
    };
    Keys many;  // many blocks, keys that share long prefixes, and ids past 16 bits
    for (std::uint32_t k = 0; k < 5000; ++k) {
        std::string key = "U" + std::to_string(k % 40) + ":";
        for (int n = static_cast<int>(rng() % 7); n >= 0; --n) key += static_cast<char>('a' + rng() % 5);
        many.emplace_back(key, k * 20);
    }
    std::sort(many.begin(), many.end());
    many.erase(std::unique(many.begin(), many.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; }),
               many.end());
    sets.push_back(many);

    for (const Keys& keys : sets) {
        const crf::DoubleArray trie = crf::build_double_array(keys);
        const std::optional<crf::FeatureIndex> index = crf::FeatureIndex::from_double_array(trie);
        ASSERT_TRUE(index.has_value());
        Keys sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(listed(*index), sorted);
        std::vector<std::string> probes = {"", "B", "V", "\xff\xff\xff"};
        for (const auto& [key, id] : keys) {
            EXPECT_EQ(index->find(key), id) << key;
            probes.push_back(key.substr(0, key.size() / 2));
            probes.push_back(key + "a");
            probes.push_back(key.substr(0, key.size() - 1) + "\x7f");
        }
        for (const std::string& p : probes) EXPECT_EQ(index->find(p), trie.find(p)) << p;
    }
}

TEST(CrfFeatureIndex, AnEmptyArrayFindsNothing) {
    const std::optional<crf::FeatureIndex> index = crf::FeatureIndex::from_double_array(crf::DoubleArray());
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(index->size(), 0u);
    EXPECT_EQ(index->find(""), -1);
    EXPECT_EQ(index->find("U"), -1);
}

// The unit a walk of `key` from the root ends its last byte on.
std::int64_t last_unit(const crf::DoubleArray& trie, const std::string& key) {
    const crf::DoubleArray::State s = trie.walk(trie.root(), key.substr(0, key.size() - 1));
    return s + static_cast<unsigned char>(key.back()) + 1;
}

std::unique_ptr<crf::Model> model_from(const Keys& keys,
                                       const std::function<void(std::vector<crf::DoubleArray::Unit>&)>& damage) {
    crf::TextModel t;
    t.xsize = 1;
    t.labels = {"L"};
    t.templates = {"U:%x[0,0]"};
    t.maxid = 8;
    t.weights.assign(8, 0.0);
    t.features = keys;
    std::string bytes = crfgen::write_binary_model(t);
    const crf::DoubleArray trie = crf::build_double_array(keys);
    std::vector<crf::DoubleArray::Unit> units = trie.units();
    damage(units);
    const std::size_t at = bytes.size() - 8 * 4 - units.size() * 8;  // the array, then the weights
    std::memcpy(bytes.data() + at, units.data(), units.size() * 8);
    return crf::Model::from_bytes(bytes);
}

// A stored array where two bytes lead into one node, or a byte leads back to
// the root, finds keys no list holds (there are endlessly many behind a
// loop). The model keeps such an array and answers exactly as it does.
TEST(CrfFeatureIndex, AnArrayThatIsNoTreeIsKeptAndAnswersAsStored) {
    const Keys keys = {{"U:a", 0}, {"U:b", 2}, {"U:c", 4}};
    const crf::DoubleArray plain = crf::build_double_array(keys);
    const auto shared = [&](std::vector<crf::DoubleArray::Unit>& u) {
        u[static_cast<std::size_t>(last_unit(plain, "U:b"))].base =
            u[static_cast<std::size_t>(last_unit(plain, "U:a"))].base;
    };
    const auto loop = [&](std::vector<crf::DoubleArray::Unit>& u) {
        u[static_cast<std::size_t>(last_unit(plain, "U:b"))].base = u[0].base;
    };
    struct Case {
        const char* name;
        std::function<void(std::vector<crf::DoubleArray::Unit>&)> damage;
        std::vector<std::pair<std::string, std::int64_t>> answers;
    };
    const std::vector<Case> cases = {
        {"two ways into one node", shared, {{"U:a", 0}, {"U:b", 0}, {"U:c", 4}, {"U:", -1}}},
        {"a way back to the root", loop, {{"U:a", 0}, {"U:b", -1}, {"U:bU:a", 0}, {"U:bU:bU:c", 4}}},
    };
    for (const Case& c : cases) {
        std::vector<crf::DoubleArray::Unit> units = plain.units();
        c.damage(units);
        EXPECT_FALSE(crf::FeatureIndex::from_double_array(crf::DoubleArray(units)).has_value()) << c.name;
        // Refused, the units it worked in are back as they were.
        std::vector<crf::DoubleArray::Unit> work = units;
        EXPECT_FALSE(crf::FeatureIndex::from_units(work).has_value()) << c.name;
        ASSERT_EQ(work.size(), units.size());
        EXPECT_EQ(std::memcmp(work.data(), units.data(), units.size() * 8), 0) << c.name;
        const std::unique_ptr<crf::Model> model = model_from(keys, c.damage);
        EXPECT_FALSE(model->trie().empty()) << c.name;
        for (const auto& [key, id] : c.answers) EXPECT_EQ(model->find(key), id) << c.name << ": " << key;
    }
    // Undamaged, the model holds only the index.
    const std::unique_ptr<crf::Model> model = model_from(keys, [](auto&) {});
    EXPECT_TRUE(model->trie().empty());
    EXPECT_EQ(model->index().size(), 3u);
}

}  // namespace
