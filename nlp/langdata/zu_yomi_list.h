// The readings of one morpheme: read text, pronunciation and accent data per
// candidate, and the index of the selected one. Texts are CP932.
#pragma once

#include <string>
#include <vector>

#include "nlp/langdata/zu_accent.h"

namespace fe_commlangzu {

struct ZuYomi {
    std::string read;
    std::string pron;
    ZuAccent2 accent;
};

class ZuYomiList {
public:
    int Resize(int n);
    int count() const noexcept { return static_cast<int>(items_.size()); }
    int selected() const noexcept { return selected_; }
    void Select(int i) noexcept { selected_ = i; }
    // Empty outside 0..count-1.
    std::string GetRead(int i) const;
    std::string GetPron(int i) const;
    const ZuYomi* At(int i) const noexcept {
        return i >= 0 && i < count() ? &items_[static_cast<std::size_t>(i)] : nullptr;
    }
    ZuYomi* At(int i) noexcept { return i >= 0 && i < count() ? &items_[static_cast<std::size_t>(i)] : nullptr; }

    int accClass = -1;
    int nucleus = -1;
    int moraCount = -1;
    int sValue = -1;

private:
    std::vector<ZuYomi> items_;
    int selected_ = 0;
};

}  // namespace fe_commlangzu
