#include "nlp/langdata/zu_yomi_list.h"

namespace fe_commlangzu {

int ZuYomiList::Resize(int n) {
    items_.clear();
    selected_ = 0;
    if (n > 0) items_.resize(static_cast<std::size_t>(n));
    return count();
}

std::string ZuYomiList::GetRead(int i) const {
    const ZuYomi* y = At(i);
    return y != nullptr ? y->read : std::string();
}

std::string ZuYomiList::GetPron(int i) const {
    const ZuYomi* y = At(i);
    return y != nullptr ? y->pron : std::string();
}

}  // namespace fe_commlangzu
