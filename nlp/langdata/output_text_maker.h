// Settings of one output-text run, built by the analysis driver for a single
// call; the prosodic passes read the dialect and phrase-length settings.
#pragma once

#include <cstdint>

namespace fe_commlangzu {

class SentenceWork;

struct OutputTextMaker {
    std::uint8_t active = 1;
    std::uint8_t outputPositions = 0;
    std::int32_t kansai = 0;
    std::int32_t maxPhraseMorae = 15;
    std::int32_t minPhraseMorae = 5;
    SentenceWork* work = nullptr;
    std::int32_t bosWaitFirst = -1;
    std::int32_t eosWaitLast = -1;
};

}  // namespace fe_commlangzu
