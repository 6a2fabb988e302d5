#include "nlp/langdata/zu_yomi_list.h"

#include <algorithm>

#include "nlp/util/kana.h"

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

namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

std::vector<std::string> SplitComma(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(',', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

}  // namespace

std::string KeepKatakana(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(lead) && i + 1 < text.size()) {
            const unsigned code = (lead << 8) | static_cast<unsigned char>(text[i + 1]);
            if ((code >= 0x8340 && code <= 0x8394 && code != 0x837F) || code == 0x815B)
                out.append(text, i, 2);
            i += 2;
        } else {
            ++i;
        }
    }
    return out;
}

void SetYomiAccent(ZuYomi& yomi, const std::string& read, const std::string& pron, int level, int nucleus,
                   int sValue, const std::string& accentCon) {
    yomi.read = read;
    yomi.pron = KeepKatakana(pron);
    const int morae = nlp::CountMora(yomi.pron.data(), static_cast<std::uint32_t>(yomi.pron.size()));
    const auto clamp = [](int v) { return std::clamp(v, 0, 99); };
    if (level < 0) {
        yomi.accent.FormatAccentItem(nucleus, morae, sValue);
    } else if (morae <= 0) {
        yomi.accent.SetKaccent("*");
    } else {
        std::string k = std::to_string(clamp(level)) + "-" + std::to_string(clamp(nucleus)) + "-" +
                        std::to_string(std::min(morae, 99));
        if (sValue >= 0) k += ",s" + std::to_string(std::min(sValue, 99));
        yomi.accent.SetKaccent(k);
    }
    yomi.accent.SetAccentCon(accentCon);
    yomi.accent.SetKaccentCon(accentCon);
}

void ZuYomiList::Build(const std::string& reads, const std::string& prons, const std::string& accents) {
    const auto r = SplitComma(reads);
    const auto p = SplitComma(prons);
    const auto a = SplitComma(accents);
    const std::size_t n = std::min({r.size(), p.size(), a.size()});
    Resize(static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) {
        // The accent item gives the nucleus (and "s" value); the mora count
        // is the pron's own once it is reduced to katakana.
        ZuAccent2 given;
        given.SetAccent(a[i]);
        int accClass = 0, nucleus = 0, moraCount = 0, sValue = -1;
        given.GetItem(accClass, nucleus, moraCount, sValue, 0);
        SetYomiAccent(items_[i], r[i], p[i], -1, nucleus, sValue, std::string());
    }
}

}  // namespace fe_commlangzu
