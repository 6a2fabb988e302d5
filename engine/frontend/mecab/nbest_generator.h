// Enumerates the paths of a connected lattice in increasing cost, by an A*
// search from the end of the sentence whose estimate is each node's best
// cost from the beginning.
#pragma once

#include <memory>
#include <vector>

#include "engine/frontend/mecab/lattice_node.h"

namespace orvane2::open_jtalk::MeCab {

class NBestGenerator {
public:
    NBestGenerator() = default;
    virtual ~NBestGenerator() = default;

    // Starts over from the end-of-sentence node of a lattice built with paths.
    void set(mecab_node_t* eos);
    // Links the next path through prev/next; false when none is left.
    bool next();

private:
    struct QueueElement {
        mecab_node_t* node;
        QueueElement* next;
        long long totalEstimate;
        long long costToEnd;
    };
    void push(QueueElement* e);
    QueueElement* pop();

    std::vector<QueueElement*> heap_;
    FreeList<QueueElement> pool_{512};
};

}  // namespace orvane2::open_jtalk::MeCab
