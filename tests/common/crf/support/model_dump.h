#pragma once

// Recovers the text form of a loaded model from its feature index (or its trie), so tests can
// rebuild real models through the text reader and the binary writer.

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include "common/crf/double_array.h"
#include "common/crf/model.h"
#include "common/crf/text_model.h"

namespace crftest {

inline crf::TextModel dump_model(const crf::Model& model) {
    crf::TextModel t;
    t.xsize = static_cast<std::uint32_t>(model.xsize());
    t.maxid = static_cast<std::uint32_t>(model.dsize());
    t.labels = model.labels();
    for (const auto& u : model.unigram_templates()) t.templates.push_back(u.text());
    for (const auto& b : model.bigram_templates()) t.templates.push_back(b.text());
    t.weights.assign(model.weights().begin(), model.weights().end());

    if (model.trie().empty()) {
        model.index().for_each(
            [&](std::string_view key, std::uint32_t id) { t.features.emplace_back(std::string(key), id); });
        return t;
    }
    const std::vector<crf::DoubleArray::Unit>& units = model.trie().units();
    const std::int64_t n = static_cast<std::int64_t>(units.size());
    std::vector<std::pair<std::int64_t, std::string>> stack = {{units.at(0).base, ""}};
    while (!stack.empty()) {
        auto [s, key] = std::move(stack.back());
        stack.pop_back();
        for (int code = 0; code <= 256; ++code) {
            const std::int64_t slot = s + code;
            if (slot < 0 || slot >= n || units[slot].check != static_cast<std::uint32_t>(s)) continue;
            if (code == 0) {
                if (units[slot].base < 0)
                    t.features.emplace_back(key, static_cast<std::uint32_t>(-(units[slot].base + 1)));
            } else {
                stack.emplace_back(units[slot].base, key + static_cast<char>(code - 1));
            }
        }
    }
    return t;
}

// Text form with weights in their shortest exact decimal form (the reader
// takes any decimal notation).
inline std::string to_text(const crf::TextModel& t) {
    std::string out = "version: 100\ncost-factor: 1\nmaxid: " + std::to_string(t.maxid) +
                      "\nxsize: " + std::to_string(t.xsize) + "\n\n";
    for (const std::string& l : t.labels) out += l + "\n";
    out += "\n";
    for (const std::string& l : t.templates) out += l + "\n";
    out += "\n";
    std::vector<std::pair<std::string, std::uint32_t>> features = t.features;
    std::sort(features.begin(), features.end());
    for (const auto& [key, id] : features) out += std::to_string(id) + " " + key + "\n";
    out += "\n";
    char buf[40];
    for (double w : t.weights) {
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, w);  // shortest exact form
        out.append(buf, ec == std::errc() ? end : buf);
        out += "\n";
    }
    return out;
}

}  // namespace crftest
