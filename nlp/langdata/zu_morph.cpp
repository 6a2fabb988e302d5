#include "nlp/langdata/zu_morph.h"

#include <vector>

#include "nlp/util/kana.h"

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

ZuMorph::~ZuMorph() { FreeAttached(); }

ZuMorph::ZuMorph(const ZuMorph& other) : ZuElemNav<ZuMorph>(other) {
    CopyFields(other);
    tags = other.tags;
}

ZuMorph& ZuMorph::operator=(const ZuMorph& other) {
    if (this == &other) return *this;
    FreeAttached();
    ZuLangElem::operator=(other);
    CopyFields(other);
    tags.insert(tags.end(), other.tags.begin(), other.tags.end());
    return *this;
}

void ZuMorph::CopyFields(const ZuMorph& o) {
    pword = o.pword;
    chunk = o.chunk;
    attachedHead = attachedTail = nullptr;
    srcOffset = o.srcOffset;
    srcLength = o.srcLength;
    srcSegment = o.srcSegment;
    base = o.base;
    surface = o.surface;
    ne = o.ne;
    posId = o.posId;
    cformId = o.cformId;
    ctypeId = o.ctypeId;
    btypeId = o.btypeId;
    endTagBtypeId = o.endTagBtypeId;
    bptn = o.bptn;
    yomi = o.yomi;
    numType = o.numType;
    ltag = o.ltag;
    tagPiece = o.tagPiece;
    srcText = o.srcText;
    srcTextDiffers = o.srcTextDiffers;
    entryFlag = o.entryFlag;
    rubyFlag = o.rubyFlag;
    tagsAfter = o.tagsAfter;
}

void ZuMorph::MoveTagsAfter(ZuMorph& to) {
    if (&to == this) return;
    const std::size_t before = TagsBefore();
    to.tags.insert(to.tags.end(), tags.begin() + static_cast<std::ptrdiff_t>(before), tags.end());
    to.tagsAfter += tags.size() - before;
    tags.resize(before);
    tagsAfter = 0;
}

void ZuMorph::FreeAttached() noexcept {
    ZuMorph* m = attachedHead;
    while (m != nullptr) {
        ZuMorph* n = m->NextElem();
        m->Unlink();
        delete m;
        m = n;
    }
    attachedHead = attachedTail = nullptr;
}

void ZuMorph::Unlink() {
    if (pword != nullptr && pword->firstMorph == this) pword->firstMorph = nullptr;
    if (chunk != nullptr && chunk->firstMorph == this) chunk->firstMorph = nullptr;
    pword = nullptr;
    chunk = nullptr;
}

ZuPWord* ZuMorph::FindPWord() const noexcept {
    for (const ZuMorph* m = this; m != nullptr; m = m->PrevElem())
        if (m->pword != nullptr) return m->pword;
    return nullptr;
}

ZuChunk* ZuMorph::FindChunk() const noexcept {
    for (const ZuMorph* m = this; m != nullptr; m = m->PrevElem())
        if (m->chunk != nullptr) return m->chunk;
    return nullptr;
}

void ZuMorph::Init() {
    srcOffset = srcLength = srcSegment = -1;
    base.clear();
    surface.clear();
    ne.clear();
    posId = cformId = ctypeId = btypeId = endTagBtypeId = 0;
    bptn.clear();
    yomi.Resize(0);
    yomi.accClass = yomi.nucleus = yomi.moraCount = yomi.sValue = -1;
    numType.clear();
    ltag = 0;
    tags.clear();
    tagsAfter = 0;
    tagPiece = PhraseMarkPiece{};
    srcText.clear();
    srcTextDiffers = false;
    entryFlag = false;
    rubyFlag = false;
}

std::string ZuMorph::GetRead() const { return Joined(yomi, false); }
std::string ZuMorph::GetPron() const { return Joined(yomi, true); }

std::string ZuMorph::GetAccentFeature() const {
    const ZuYomi* y = yomi.At(yomi.selected());
    return y != nullptr ? y->accent.ToFeature() : std::string();
}

std::string ZuMorph::GetAccent() const {
    const ZuYomi* y = yomi.At(yomi.selected());
    return y != nullptr ? y->accent.GetAccent() : std::string();
}

std::string ZuMorph::GetAccentCon() const {
    const ZuYomi* y = yomi.At(yomi.selected());
    return y != nullptr ? y->accent.GetAccentCon() : std::string();
}

std::string ZuMorph::GetYomiAccentFeature(int i) const {
    const ZuYomi* y = yomi.At(i);
    return y != nullptr ? y->accent.ToFeature() : std::string();
}

std::string ZuMorph::GetAccentFeatures() const {
    if (yomi.count() >= 2) {
        std::string out = "{";
        for (int i = 0; i < yomi.count(); ++i) {
            if (i > 0) out += "/";
            out += GetYomiAccentFeature(i);
        }
        return out + "}";
    }
    const ZuYomi* y = yomi.At(yomi.selected());
    if (y == nullptr) return {};
    const ZuAccent2& a = y->accent;
    std::string out = "accent=" + a.ZuAccent::GetAccent();
    for (const ZuMorph* m = attachedHead; m != nullptr; m = m->NextElem()) {
        const ZuYomi* ay = m->yomi.At(m->yomi.selected());
        out += ",";
        if (ay != nullptr) out += ay->accent.ZuAccent::GetAccent();
    }
    out += ":accent_con=" + a.ZuAccent::GetAccentCon();
    if (!a.kaccent().empty()) out += ":kaccent=" + a.kaccent() + ":kaccent_con=" + a.kaccentCon();
    return out;
}

bool ZuMorph::SelectYomiByRead(const std::string& read) {
    for (int i = 0; i < yomi.count(); ++i) {
        if (yomi.GetRead(i) == read) {
            yomi.Select(i);
            return true;
        }
    }
    return false;
}

int ZuMorph::UpdateAccentPosition() {
    const ZuYomi* y = yomi.At(yomi.selected());
    if (y == nullptr || y->accent.GetAccent().empty()) return yomi.nucleus;
    y->accent.GetItem(yomi.accClass, yomi.nucleus, yomi.moraCount, yomi.sValue, 0);
    yomi.moraCount = nlp::CountMora(y->pron.data(), static_cast<std::uint32_t>(y->pron.size()));
    if (yomi.nucleus > yomi.moraCount) yomi.nucleus = yomi.moraCount;
    if (yomi.nucleus != 0 && (yomi.nucleus < yomi.accClass || yomi.accClass == 0))
        yomi.accClass = yomi.nucleus < yomi.accClass ? yomi.nucleus : 1;
    return yomi.nucleus;
}

void ZuMorph::ParseYomiFeature(const std::string& reads, const std::string& prons,
                               const std::string& accents) {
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
