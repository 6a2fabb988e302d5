// Builds small sentence work records for the boundary-rule and pause tests:
// sentences of chunks of morphemes given by UTF-8 surface, POS name, pron and
// accent item, with the chunk links a parser would set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "nlp/langdata/sentence_work.h"
#include "nlp/langdata/zu_morph.h"
#include "nlp/langdata/zu_vocabulary.h"
#include "nlp/util/encoding.h"

namespace pause_test {

inline std::string Sj(std::string_view utf8) { return nlp::Utf8ToCp932(utf8.data(), utf8.size(), " "); }

inline std::uint32_t Pos(std::string_view utf8) { return fe_commlangzu::LookupPosId(Sj(utf8)); }

struct M {
    std::string_view surface;
    std::string_view pos;
    std::string_view pron = "ア";
    std::string_view accent = "*";  // the first accent item of the reading
};

struct C {
    std::vector<M> morphs;
    int link = -1;
    char rel = 'D';
};

inline fe_commlangzu::ZuMorph MakeMorph(const M& m) {
    fe_commlangzu::ZuMorph z;
    z.surface = Sj(m.surface);
    z.base = z.surface;
    z.posId = Pos(m.pos);
    const std::string pron = Sj(m.pron);
    z.ParseYomiFeature(pron, pron, "accent=" + std::string(m.accent) + ":accent_con=*");
    return z;
}

// Appends one sentence; its chunks are numbered from 0.
inline void AddSentence(fe_commlangzu::SentenceWork& w, const std::vector<C>& chunks) {
    w.AppendSent(fe_commlangzu::ZuSent());
    int id = 0;
    for (const C& c : chunks) {
        fe_commlangzu::ZuChunk chunk;
        chunk.id = id++;
        chunk.link = c.link;
        chunk.rel = c.rel;
        w.AppendChunk(chunk);
        for (const M& m : c.morphs) w.AppendMorph(MakeMorph(m));
    }
}

// A sentence of one chunk per morpheme, all linked to the next.
inline void AddFlatSentence(fe_commlangzu::SentenceWork& w, const std::vector<M>& morphs) {
    std::vector<C> chunks;
    for (std::size_t i = 0; i < morphs.size(); ++i)
        chunks.push_back({{morphs[i]}, i + 1 < morphs.size() ? static_cast<int>(i + 1) : -1});
    AddSentence(w, chunks);
}

inline std::vector<std::uint32_t> Btypes(const fe_commlangzu::SentenceWork& w) {
    std::vector<std::uint32_t> out;
    for (const fe_commlangzu::ZuMorph* m = w.morphs.head; m != nullptr && !m->IsEnd(); m = m->NextElem())
        out.push_back(m->btypeId);
    return out;
}

inline fe_commlangzu::ZuMorph* MorphAt(fe_commlangzu::SentenceWork& w, std::size_t i) {
    fe_commlangzu::ZuMorph* m = w.morphs.head;
    while (m != nullptr && !m->IsEnd() && i-- > 0) m = m->NextElem();
    return m;
}

}  // namespace pause_test
