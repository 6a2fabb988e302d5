// Lists of language elements. A list owns every element from `head` through
// its end element `tail`, a blank element that is never a real item; `count`
// includes it. An empty list (no end element yet) takes the first appended
// copy as its end element.
#pragma once

#include <cstdint>

#include "nlp/langdata/zu_lang_elem.h"
#include "nlp/langdata/zu_morph.h"

namespace fe_commlangzu {

template <class T>
class ZuLangList {
public:
    ZuLangList() = default;
    ZuLangList(const ZuLangList&) = delete;
    ZuLangList& operator=(const ZuLangList&) = delete;
    virtual ~ZuLangList() {
        // The derived destructor has already cleared; only the end element is left.
        DestroyEnd();
    }

    virtual void Clear() {
        T* e = head;
        while (e != nullptr && e != tail) {
            T* n = e->NextElem();
            e->Unlink();
            delete e;
            e = n;
        }
        head = nullptr;
        if (tail != nullptr) {
            tail->prev = tail->next = nullptr;
            tail->Init();
            count = 1;
        } else {
            count = 0;
        }
    }

    T* AppendCopy(const T& x) {
        T* copy = new T(x);
        if (tail == nullptr) {
            copy->Init();
            copy->prev = copy->next = nullptr;
            tail = copy;
        } else {
            copy->next = tail;
            copy->prev = tail->prev;
            if (tail->prev != nullptr) tail->prev->next = copy;
            tail->prev = copy;
            if (head == nullptr) head = copy;
        }
        ++count;
        return copy;
    }

    // Whether `e` is a real item (not the end element) of this list.
    bool Contains(const T* e) const noexcept {
        if (e == nullptr) return false;
        for (const T* x = head; x != nullptr && x != tail; x = x->NextElem())
            if (x == e) return true;
        return false;
    }

    // The last real item, null when there is none.
    T* Last() const noexcept { return head != nullptr && tail != nullptr ? tail->PrevElem() : nullptr; }

    // Links `e` in before `pos` (the end element or a real item).
    void LinkBefore(T* pos, T* e) noexcept {
        e->next = pos;
        e->prev = pos->prev;
        if (pos->prev != nullptr) pos->prev->next = e;
        pos->prev = e;
        if (pos == head || head == nullptr) head = e;
        ++count;
    }

    // Takes a real item out of the chain without destroying it.
    void Detach(T* e) noexcept {
        if (e == head) head = e->NextElem() == tail ? nullptr : e->NextElem();
        if (e->prev != nullptr) e->prev->next = e->next;
        if (e->next != nullptr) e->next->prev = e->prev;
        e->prev = e->next = nullptr;
        --count;
    }

    T* head = nullptr;
    T* tail = nullptr;
    std::int32_t count = 0;

protected:
    void DestroyEnd() noexcept {
        if (tail != nullptr) {
            delete tail;
            tail = nullptr;
            --count;
        }
    }
};

class ZuMorphList : public ZuLangList<ZuMorph> {
public:
    ~ZuMorphList() override { ZuMorphList::Clear(); }
    void Clear() override {
        for (ZuMorph* m = head; m != nullptr && m != tail; m = m->NextElem()) m->FreeAttached();
        ZuLangList<ZuMorph>::Clear();
    }
};

// A morpheme run without an end element: Clear destroys every element.
class ZuMorphListNED : public ZuMorphList {
public:
    ~ZuMorphListNED() override { ZuMorphListNED::Clear(); }
    void Clear() override {
        ZuMorph* m = head != nullptr ? head : tail;
        while (m != nullptr) {
            ZuMorph* n = m->NextElem();
            m->FreeAttached();
            m->Unlink();
            delete m;
            m = n;
        }
        head = tail = nullptr;
        count = 0;
    }
};

class ZuPWordList : public ZuLangList<ZuPWord> {
public:
    ~ZuPWordList() override { Clear(); }
};
class ZuChunkList : public ZuLangList<ZuChunk> {
public:
    ~ZuChunkList() override { Clear(); }
};
class ZuSentList : public ZuLangList<ZuSent> {
public:
    ~ZuSentList() override { Clear(); }
};

}  // namespace fe_commlangzu
