#include "nlp/langdata/zu_morph.h"

#include <vector>

namespace fe_commlangzu {
namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

std::string Joined(const ZuYomiList& list, bool pron) {
    if (list.count() < 2) return pron ? list.GetPron(list.selected()) : list.GetRead(list.selected());
    std::string out = "{";
    for (int i = 0; i < list.count(); ++i) {
        if (i > 0) out += "/";
        out += pron ? list.GetPron(i) : list.GetRead(i);
    }
    return out + "}";
}

}  // namespace

void ZuMorph::Init() {
    srcOffset = srcLength = srcSegment = -1;
    base.clear();
    surface.clear();
    ne.clear();
    posId = cformId = ctypeId = btypeId = endTagBtypeId = 0;
    yomi.Resize(0);
    yomi.accClass = yomi.nucleus = yomi.moraCount = yomi.sValue = -1;
    srcText.clear();
    srcTextDiffers = false;
    entryFlag = false;
}

std::string ZuMorph::GetRead() const { return Joined(yomi, false); }
std::string ZuMorph::GetPron() const { return Joined(yomi, true); }

std::string ZuMorph::GetAccentFeature() const {
    const ZuYomi* y = yomi.At(yomi.selected());
    return y != nullptr ? y->accent.ToFeature() : std::string();
}

void ZuMorph::ParseYomiFeature(const std::string& reads, const std::string& prons, const std::string& accents) {
    const auto r = Split(reads, '/');
    const auto p = Split(prons, '/');
    std::vector<std::string> a;
    if (accents.size() >= 2 && accents.front() == '{' && accents.back() == '}')
        a = Split(accents.substr(1, accents.size() - 2), '/');
    else
        a = Split(accents, '/');
    const std::size_t n = r.size() < p.size() ? r.size() : p.size();
    yomi.Resize(static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) {
        ZuYomi* y = yomi.At(static_cast<int>(i));
        y->read = r[i];
        y->pron = p[i];
        if (i >= a.size() || !y->accent.ParseFeature(a[i])) y->accent.ParseFeature("accent=*:accent_con=*");
    }
}

}  // namespace fe_commlangzu
