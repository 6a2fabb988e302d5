// Cuts of chunks after the numbers are read, by judges over named
// requirement lists, from the rule file "bancutrc".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "nlp/bancha/num_list.h"

namespace Kro {
class IPackage;
}
namespace fe_commlangzu {
class SentenceWork;
class ZuChunk;
class ZuMorph;
}  // namespace fe_commlangzu

namespace fe_bancha::bancha {

struct CReq {
    char kind = 0;  // 'H' part of speech, 'G' conjugation type, 'K' form, 'C' accent combination, 'J' list
    std::int32_t id = 0;
    CNumStr text;
};

class CReqList;
using ReqLists = std::map<std::string, std::unique_ptr<CReqList>>;

class CReqList : public CNumTypeList<CReq> {
public:
    // True when one item matches the morpheme; lists named by 'J' items are
    // followed only to a fixed depth, so a cyclic rule file cannot exhaust
    // the stack.
    bool Match(const ReqLists& lists, const fe_commlangzu::ZuMorph& m, int depth = 0) const;
};

struct CJudge {
    struct IsPos {
        CNumStr name;
        char position = 0;  // 'l' this morpheme, 'p' the one before, 'n' the one after
        bool positive = true;
    };
    char kind = 0;  // 'C' cut, 'T' tie
    CNumTypeList<IsPos> tests;
};

class BancutRC {
public:
    BancutRC() = default;
    virtual ~BancutRC() = default;
    BancutRC(const BancutRC&) = delete;
    BancutRC& operator=(const BancutRC&) = delete;

    bool Load(Kro::IPackage& package);
    // False when a cut chunk could not be inserted.
    bool Apply(fe_commlangzu::ZuChunk* first, fe_commlangzu::ZuChunk* end, fe_commlangzu::SentenceWork& work);

    ReqLists lists;
    CNumTypeList<CJudge> judges;
    bool loaded = false;

private:
    // 1 cut, 0 tie or no judge holds.
    bool Cuts(const fe_commlangzu::ZuMorph* m, const fe_commlangzu::ZuMorph* previous,
              const fe_commlangzu::ZuMorph* following) const;

    // The rules came from an enciphered file: no message shows their text.
    bool enciphered_ = false;
};

}  // namespace fe_bancha::bancha
