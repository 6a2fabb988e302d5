// Label writers collect the field values of one phoneme, category by
// category, and append them as one context with its time to an
// AnalyzedLabel. The two talker writers differ only in their categories and
// in the value of a field nobody set.
#pragma once

#include <cstdint>
#include <array>
#include <string>
#include <vector>

#include "engine/label/analyzed_label.h"

namespace orvane2 {

// Handed to operator<< to close one phoneme's label.
struct EndOfLabel {};
inline constexpr EndOfLabel kEndOfLabel{};

class ILabelWriter {
public:
    virtual ~ILabelWriter() = default;
    // Every field of every category back to the undefined value.
    virtual void Reset() = 0;
    // When set, operator<< emits only the current-phoneme field.
    virtual void SetCurrentPhonemeOnly(bool enabled) = 0;
    // number counts from 1 within the category.
    virtual void Set(char category, std::uint64_t number, const std::string& value) = 0;
    virtual void SetTimeEnabled(bool enabled) = 0;
    virtual void SetStartTime(double seconds) = 0;
    virtual void SetEndTime(double seconds) = 0;
    // Appends the collected fields of one phoneme; the fields stay as they are.
    virtual ILabelWriter& operator<<(EndOfLabel) = 0;
};

// Shared machinery of the talker writers; `name` prefixes error messages.
class CategoryLabelWriter : public ILabelWriter {
public:
    struct Category {
        char letter;
        std::uint64_t field_count;
    };

    void Reset() override;
    void SetCurrentPhonemeOnly(bool enabled) override { current_phoneme_only_ = enabled; }
    // Unknown category or number 0 throw std::runtime_error; a number past
    // the category's fields and an empty value are ignored.
    void Set(char category, std::uint64_t number, const std::string& value) override;
    void SetTimeEnabled(bool enabled) override { time_enabled_ = enabled; }
    // Seconds to 100 ns units, truncated toward zero.
    void SetStartTime(double seconds) override;
    void SetEndTime(double seconds) override;
    // Throws std::runtime_error "<name>::operator<<() X is not found" when a
    // category is missing.
    ILabelWriter& operator<<(EndOfLabel) override;

    std::int64_t GetStartTime() const noexcept { return start_time_; }
    std::int64_t GetEndTime() const noexcept { return end_time_; }

protected:
    CategoryLabelWriter(ILabelSink& output, std::string name, std::string undefined,
                        std::vector<Category> categories);

private:
    ILabelSink& output_;  // not owned
    std::string name_;
    std::string undefined_;
    std::vector<Category> order_;
    bool current_phoneme_only_ = false;
    bool time_enabled_ = false;
    std::int64_t start_time_ = -1;
    std::int64_t end_time_ = -1;
    AnalyzedContext context_;
    // fields_[slot_[letter]] holds the values of a category; -1 = unknown.
    std::array<std::int16_t, 256> slot_;
    std::vector<std::vector<std::string>> fields_;
};

// Categories p, a .. j of the 53-field talker format; undefined value "x".
class TalkerLabelWriter : public CategoryLabelWriter {
public:
    explicit TalkerLabelWriter(AnalyzedLabel& output);
};

// Categories p, s, w, l, a, u, r of the 144-field Japanese format; undefined
// value "xx".
class JapaneseTalkerLabelWriter : public CategoryLabelWriter {
public:
    explicit JapaneseTalkerLabelWriter(ILabelSink& output);
};

}  // namespace orvane2
