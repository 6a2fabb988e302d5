// The pause settings of a language package ("cabochaset"): which sources the
// pause predictor combines (the mode) and the boundary-set item that the
// dependency pass matches against a chunk's link distance and mora counts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kro {
class IPackage;
}

namespace fe_bound {

// An inclusive integer range; an unset range holds every value.
struct SettingRange {
    bool set = false;
    long low = 0;
    long high = 0;

    bool Contains(long v) const noexcept { return !set || (v >= low && v <= high); }
    // "a", "a..b" or "a..*" (up to 9999); a value that does not read holds
    // nothing, so a broken setting cannot widen its item.
    static SettingRange Parse(const std::string& value);
};

struct BoundarySetItem {
    std::uint32_t type = 0;
    std::vector<std::uint32_t> lpos;  // empty: any POS
    SettingRange linkplus;
    SettingRange mci;
    SettingRange mcle;
};

struct CabochaSet {
    std::string mode;  // "true", "false", "mix", "ruleandlinearsand"
    std::vector<BoundarySetItem> items;

    // Reads the member "cabochaset"; false when it cannot be opened.
    bool Read(Kro::IPackage& package);
    void ReadText(const std::string& text);
};

}  // namespace fe_bound
