#include "nlp/langdata/zu_lang_elem.h"

#include "nlp/langdata/zu_morph.h"

namespace fe_commlangzu {

void ZuSent::Unlink() {
    if (firstPWord != nullptr && firstPWord->sent == this) firstPWord->sent = nullptr;
    if (firstChunk != nullptr && firstChunk->sent == this) firstChunk->sent = nullptr;
    firstPWord = nullptr;
    firstChunk = nullptr;
}

ZuChunk* ZuSent::ChildEnd() const noexcept { return next != nullptr ? NextElem()->firstChunk : nullptr; }

ZuMorph* ZuSent::GrandchildEnd() const noexcept {
    ZuChunk* c = ChildEnd();
    return c != nullptr ? c->firstMorph : nullptr;
}

ZuPWord* ZuSent::PWordEnd() const noexcept { return next != nullptr ? NextElem()->firstPWord : nullptr; }

void ZuChunk::Unlink() {
    if (sent != nullptr && sent->firstChunk == this) sent->firstChunk = nullptr;
    if (firstMorph != nullptr && firstMorph->chunk == this) firstMorph->chunk = nullptr;
    sent = nullptr;
    firstMorph = nullptr;
}

ZuMorph* ZuChunk::ChildEnd() const noexcept { return next != nullptr ? NextElem()->firstMorph : nullptr; }

ZuSent* ZuChunk::FindSent() const noexcept {
    for (const ZuChunk* c = this; c != nullptr; c = c->PrevElem())
        if (c->sent != nullptr) return c->sent;
    return nullptr;
}

void ZuPWord::Unlink() {
    if (sent != nullptr && sent->firstPWord == this) sent->firstPWord = nullptr;
    if (firstMorph != nullptr && firstMorph->pword == this) firstMorph->pword = nullptr;
    sent = nullptr;
    firstMorph = nullptr;
}

ZuMorph* ZuPWord::ChildEnd() const noexcept { return next != nullptr ? NextElem()->firstMorph : nullptr; }

ZuSent* ZuPWord::FindSent() const noexcept {
    for (const ZuPWord* w = this; w != nullptr; w = w->PrevElem())
        if (w->sent != nullptr) return w->sent;
    return nullptr;
}

ZuPWord* NewZuPWordCopy(const ZuPWord& w) { return new ZuPWord(w); }
ZuChunk* NewZuChunkCopy(const ZuChunk& c) { return new ZuChunk(c); }

}  // namespace fe_commlangzu
