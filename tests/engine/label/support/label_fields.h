// Field access by name for label tests: talker fields as category letter and
// number ("b16"), Japanese fields by their marker ("SC15", or p1 .. p5).
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/label/analyzed_label.h"
#include "engine/label/label_formats.h"

namespace orvane2::testing {

inline const std::string& TalkerField(const AnalyzedContext& context, const std::string& name) {
    static const std::map<char, std::size_t> first = {{'p', 0},  {'a', 7},  {'b', 10}, {'c', 26},
                                                      {'d', 29}, {'e', 31}, {'f', 39}, {'g', 41},
                                                      {'h', 43}, {'i', 48}, {'j', 50}};
    return context.GetField(first.at(name[0]) + std::stoul(name.substr(1)) - 1);
}

inline const std::map<std::string, std::size_t>& JapaneseFieldNumbers() {
    static const std::map<std::string, std::size_t> numbers = [] {
        std::map<std::string, std::size_t> result;
        const std::string_view pattern = kJapaneseTalkerLabelFormat;
        std::size_t field = 0;
        std::string delimiter;
        for (char c : pattern) {
            if (c != '*') {
                delimiter += c;
                continue;
            }
            if (field < 5) {
                result["p" + std::to_string(field + 1)] = field;
            } else {
                result[delimiter.substr(1, delimiter.find(':') - 1)] = field;
            }
            delimiter.clear();
            ++field;
        }
        return result;
    }();
    return numbers;
}

inline const std::string& JapaneseField(const AnalyzedContext& context, const std::string& name) {
    return context.GetField(JapaneseFieldNumbers().at(name));
}

}  // namespace orvane2::testing
