#include "engine/label/label_writer.h"

#include <stdexcept>
#include <utility>

namespace orvane2 {

CategoryLabelWriter::CategoryLabelWriter(ILabelSink& output, std::string name, std::string undefined,
                                         std::vector<Category> categories)
    : output_(output),
      name_(std::move(name)),
      undefined_(std::move(undefined)),
      order_(std::move(categories)) {
    slot_.fill(-1);
    std::uint64_t total = 0;
    for (const Category& category : order_) {
        slot_[static_cast<unsigned char>(category.letter)] = static_cast<std::int16_t>(fields_.size());
        fields_.emplace_back(category.field_count, undefined_);
        total += category.field_count;
    }
    context_.GetFields().reserve(total);
}

void CategoryLabelWriter::Reset() {
    for (std::vector<std::string>& values : fields_) {
        for (std::string& value : values) value = undefined_;
    }
}

void CategoryLabelWriter::Set(char category, std::uint64_t number, const std::string& value) {
    const std::int16_t slot = slot_[static_cast<unsigned char>(category)];
    if (slot < 0) throw std::runtime_error(name_ + "::Set() unknown category");
    if (number == 0) throw std::runtime_error(name_ + "::Set() number is zero");
    std::vector<std::string>& values = fields_[static_cast<std::size_t>(slot)];
    if (number > values.size() || value.empty()) return;
    values[number - 1] = value;
}

void CategoryLabelWriter::SetStartTime(double seconds) {
    start_time_ = static_cast<std::int64_t>(seconds * 10000000.0);
}

void CategoryLabelWriter::SetEndTime(double seconds) {
    end_time_ = static_cast<std::int64_t>(seconds * 10000000.0);
}

ILabelWriter& CategoryLabelWriter::operator<<(EndOfLabel) {
    LabelTime time;
    if (time_enabled_) {
        time = LabelTime(static_cast<double>(start_time_), static_cast<double>(end_time_));
    }

    std::vector<std::string>& out = context_.GetFields();
    std::size_t used = 0;
    auto put = [&](const std::string& value) {
        if (used < out.size()) {
            out[used] = value;
        } else {
            out.push_back(value);
        }
        ++used;
    };

    for (const Category& category : order_) {
        if (slot_[static_cast<unsigned char>(category.letter)] < 0) {
            throw std::runtime_error(name_ + "::operator<<() " + category.letter + " is not found");
        }
    }
    auto values_of = [&](char letter) -> const std::vector<std::string>& {
        return fields_[static_cast<std::size_t>(slot_[static_cast<unsigned char>(letter)])];
    };
    if (current_phoneme_only_) {
        // The third field of category p is the current phoneme.
        put(values_of('p').at(2));
    } else {
        for (const Category& category : order_) {
            for (const std::string& value : values_of(category.letter)) put(value);
        }
    }
    out.resize(used);
    output_.PushBack(context_, time);
    return *this;
}

TalkerLabelWriter::TalkerLabelWriter(AnalyzedLabel& output)
    : CategoryLabelWriter(output, "TalkerLabelWriter", "x",
                          {{'p', 7},
                           {'a', 3},
                           {'b', 16},
                           {'c', 3},
                           {'d', 2},
                           {'e', 8},
                           {'f', 2},
                           {'g', 2},
                           {'h', 5},
                           {'i', 2},
                           {'j', 3}}) {}

JapaneseTalkerLabelWriter::JapaneseTalkerLabelWriter(ILabelSink& output)
    : CategoryLabelWriter(output, "JapaneseTalkerLabelWriter", "xx",
                          {{'p', 18}, {'s', 39}, {'w', 32}, {'l', 17}, {'a', 14}, {'u', 19}, {'r', 5}}) {}

}  // namespace orvane2
