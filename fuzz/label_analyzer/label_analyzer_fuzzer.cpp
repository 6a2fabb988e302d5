// Raw label lines split by each format the engine installs. The first byte
// picks the format, the rest are lines. Every reported field must be a field
// of the format, and a line without wildcards that fits must be rebuilt
// exactly from the format's delimiters and its fields.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/label/label_analyzer.h"
#include "engine/label/label_formats.h"
#include "fuzz/common/fuzz_support.h"

namespace {

class RecordedFields : public orvane2::LabelAnalyzer::IResult {
public:
    explicit RecordedFields(std::size_t count) : fields(count) {}
    void SetField(std::uint64_t index, const std::string& value) override {
        if (index >= fields.size()) __builtin_trap();
        if (fields[index].has_value()) __builtin_trap();  // each field once
        fields[index] = value;
    }
    std::vector<std::optional<std::string>> fields;
};

const orvane2::LabelAnalyzer& Analyzer(std::uint8_t choice) {
    static const std::vector<orvane2::LabelAnalyzer> analyzers = [] {
        std::vector<orvane2::LabelAnalyzer> list(4);
        list[0].SetFormat("*^*-*+*=*");
        list[1].SetFormat(std::string(orvane2::kTalkerLabelFormat));
        list[2].SetFormat(std::string(orvane2::kJapaneseTalkerLabelFormat));
        list[3].SetFormat(std::string(orvane2::kSingerLabelFormat));
        return list;
    }();
    return analyzers[choice % analyzers.size()];
}

void CheckLine(const orvane2::LabelAnalyzer& analyzer, std::string_view line) {
    const std::size_t count = static_cast<std::size_t>(analyzer.GetFieldCount());
    RecordedFields result(count);
    if (!analyzer.Analyze(line, result)) {
        for (const auto& field : result.fields)
            if (field.has_value()) __builtin_trap();  // a refused line reports nothing
        return;
    }
    if (line.find('*') != std::string_view::npos) return;
    const std::vector<std::string>& delimiters = analyzer.GetDelimiters();
    std::string rebuilt = delimiters.front();
    for (std::size_t i = 0; i < count; ++i) {
        if (!result.fields[i].has_value()) __builtin_trap();
        rebuilt += *result.fields[i];
        rebuilt += delimiters[i + 1];
    }
    if (rebuilt != line) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzz::AllocationBudget budget(size, 64, 1 << 20);
    const orvane2::LabelAnalyzer& analyzer = Analyzer(data[0]);
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    fuzz::Guarded([&] {
        std::size_t start = 0;
        while (start <= rest.size()) {
            std::size_t end = rest.find('\n', start);
            if (end == std::string_view::npos) end = rest.size();
            CheckLine(analyzer, rest.substr(start, end - start));
            start = end + 1;
        }
    });
    return 0;
}
