// A morpheme of an analysed sentence: its span in the input, its texts
// (CP932), its vocabulary ids and its readings. Only the fields that the
// morphological analysis fills are here so far.
#pragma once

#include <cstdint>
#include <string>

#include "nlp/langdata/zu_yomi_list.h"

namespace fe_commlangzu {

class ZuMorph {
public:
    ZuMorph() { Init(); }
    virtual ~ZuMorph() = default;
    ZuMorph(const ZuMorph&) = default;
    ZuMorph& operator=(const ZuMorph&) = default;

    virtual void Init();

    // With fewer than two readings the selected one's text (empty when none
    // is selected); with more, "{" r0 "/" r1 ... "}".
    std::string GetRead() const;
    std::string GetPron() const;
    std::string GetAccentFeature() const;

    // Fills the readings from "/"-separated reads and prons and accent
    // features; readings are paired by position, the shortest list rules and
    // a missing accent becomes "*".
    void ParseYomiFeature(const std::string& reads, const std::string& prons, const std::string& accents);

    std::int64_t srcOffset = -1;
    std::int64_t srcLength = -1;
    std::int64_t srcSegment = -1;
    std::string base;
    std::string surface;
    std::string ne;
    std::uint32_t posId = 0;
    std::uint32_t cformId = 0;
    std::uint32_t ctypeId = 0;
    std::uint32_t btypeId = 0;
    std::uint32_t endTagBtypeId = 0;
    ZuYomiList yomi;
    std::string srcText;
    bool srcTextDiffers = false;
    bool entryFlag = false;
};

}  // namespace fe_commlangzu
