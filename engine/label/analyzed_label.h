// Label sequences as the engine keeps them: per phoneme the list of its
// full-context field values and its start and end time. Label text is never
// stored; writers produce these records and every consumer reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/label/label_analyzer.h"

namespace orvane2 {

// Start and end of one label in units of 100 ns; (-1, -1) means no time.
class LabelTime {
public:
    LabelTime() = default;
    LabelTime(double start, double end) noexcept : start_(start), end_(end) {}
    virtual ~LabelTime() = default;
    LabelTime(const LabelTime&) = default;
    LabelTime& operator=(const LabelTime&) = default;

    double GetStart() const noexcept { return start_; }
    double GetEnd() const noexcept { return end_; }
    void SetStart(double start) noexcept { start_ = start; }
    void SetEnd(double end) noexcept { end_ = end; }

private:
    double start_ = -1.0;
    double end_ = -1.0;
};

// The field values of one label line, addressed by field number.
class AnalyzedContext : public LabelAnalyzer::IResult {
public:
    AnalyzedContext() = default;
    AnalyzedContext(const AnalyzedContext&) = default;
    AnalyzedContext& operator=(const AnalyzedContext&) = default;
    AnalyzedContext(AnalyzedContext&&) noexcept = default;
    AnalyzedContext& operator=(AnalyzedContext&&) noexcept = default;

    // Grows the list to index + 1 entries when needed, then assigns.
    void SetField(std::uint64_t index, const std::string& value) override;

    std::uint64_t GetSize() const noexcept { return fields_.size(); }
    const std::string& GetField(std::uint64_t index) const { return fields_.at(index); }
    const std::string& operator[](std::uint64_t index) const { return fields_[index]; }
    const std::vector<std::string>& GetFields() const noexcept { return fields_; }
    std::vector<std::string>& GetFields() noexcept { return fields_; }
    void Clear() noexcept { fields_.clear(); }

private:
    std::vector<std::string> fields_;
};

class ILabel {
public:
    virtual ~ILabel() = default;
    virtual std::uint64_t GetSize() const = 0;
    // The index is not checked; keep it below GetSize().
    virtual const AnalyzedContext& GetContext(std::uint64_t index) const = 0;
};

class ILabelWithTime : public ILabel {
public:
    // Times in units of 100 ns, -1 when unknown; unchecked index.
    virtual double GetStartTime(std::uint64_t index) const = 0;
    virtual double GetEndTime(std::uint64_t index) const = 0;
};

// Where a label writer puts each label it closes.
class ILabelSink {
public:
    virtual ~ILabelSink() = default;
    virtual void PushBack(const AnalyzedContext& context, const LabelTime& time) = 0;
};

class AnalyzedLabel : public ILabelWithTime, public ILabelSink {
public:
    std::uint64_t GetSize() const override { return entries_.size(); }
    const AnalyzedContext& GetContext(std::uint64_t index) const override { return entries_[index].context; }
    double GetStartTime(std::uint64_t index) const override { return entries_[index].time.GetStart(); }
    double GetEndTime(std::uint64_t index) const override { return entries_[index].time.GetEnd(); }

    const LabelTime& GetTime(std::uint64_t index) const { return entries_[index].time; }

    // Appends copies of both.
    void PushBack(const AnalyzedContext& context, const LabelTime& time) override;
    void Clear() noexcept { entries_.clear(); }

private:
    struct Entry {
        AnalyzedContext context;
        LabelTime time;
    };
    std::vector<Entry> entries_;
};

}  // namespace orvane2
