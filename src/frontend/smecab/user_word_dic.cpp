#include "src/frontend/smecab/user_word_dic.h"

#include "nlp/package/package.h"
#include "src/frontend/smecab/smecab_dics.h"

namespace FE_SMecab {

std::unique_ptr<UserWordDicSet> OpenUserWordDicSet(Kro::IPackage* package) {
    if (package == nullptr) return nullptr;
    for (const char* name : {"uwdic/smecab/user.dic", "uwdic/smecab/user.fea", "uwdic/smecab/user.tok"})
        if (!package->exists(name)) return nullptr;
    auto entry = std::make_unique<UserWordDicSet>();
    if (entry->set.Open(package, "uwdic/smecab/user", &entry->userFlag) != 0) return nullptr;
    return entry;
}

std::int16_t UserWordDic::ResolveCost(std::int16_t level, std::int16_t base, std::int16_t spread) noexcept {
    const int d = level;
    if (d == -32768 || d <= 1) return level;
    const double e = spread > 1500 ? spread : 1500;
    double cost;
    if (d <= 3000) {
        cost = d / 3000.0 * base;
    } else if (d < 4000) {
        cost = (d - 3000) / 1000.0 * e + base;
    } else {
        cost = (base + e) * (d / 4000.0);
        if (cost < 10000) cost = 10000;
    }
    // Clamped, not wrapped: a high level must stay expensive. The low end
    // stops at -32767 because -32768 marks a forced word.
    if (cost >= 32767.0) return 32767;
    if (cost <= -32767.0) return -32767;
    return static_cast<std::int16_t>(cost);
}

void UserWordDic::ResolveCosts(SMecabDicFile& set, const SMecabDics& dics) {
    auto& costs = set.resolvedCosts();
    const auto& tokens = set.tokens();
    costs.resize(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const auto [base, spread] = dics.WordCost(tokens[i].posId());
        costs[i] = ResolveCost(tokens[i].cost, base, spread);
    }
}

}  // namespace FE_SMecab
