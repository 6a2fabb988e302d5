#include "engine/frontend/mecab/nbest_generator.h"

#include <utility>

namespace orvane2::open_jtalk::MeCab {

void NBestGenerator::set(mecab_node_t* eos) {
    heap_.clear();
    pool_.free();
    QueueElement* e = pool_.alloc();
    *e = QueueElement{eos, nullptr, eos->total_cost, 0};
    push(e);
}

void NBestGenerator::push(QueueElement* e) {
    heap_.push_back(e);
    std::size_t i = heap_.size() - 1;
    while (i > 0) {
        const std::size_t parent = (i - 1) / 2;
        if (!(heap_[i]->totalEstimate < heap_[parent]->totalEstimate)) break;
        std::swap(heap_[i], heap_[parent]);
        i = parent;
    }
}

NBestGenerator::QueueElement* NBestGenerator::pop() {
    QueueElement* top = heap_.front();
    heap_.front() = heap_.back();
    heap_.pop_back();
    std::size_t i = 0;
    for (;;) {
        const std::size_t l = 2 * i + 1;
        const std::size_t r = l + 1;
        std::size_t m = i;
        if (l < heap_.size() && heap_[l]->totalEstimate < heap_[m]->totalEstimate) m = l;
        if (r < heap_.size() && heap_[r]->totalEstimate < heap_[m]->totalEstimate) m = r;
        if (m == i) break;
        std::swap(heap_[i], heap_[m]);
        i = m;
    }
    return top;
}

bool NBestGenerator::next() {
    while (!heap_.empty()) {
        QueueElement* top = pop();
        mecab_node_t* rnode = top->node;
        if (rnode->status == MECAB_BOS_NODE) {
            for (QueueElement* n = top; n->next != nullptr; n = n->next) {
                n->node->next = n->next->node;
                n->next->node->prev = n->node;
            }
            return true;
        }
        for (mecab_path_t* path = rnode->left_paths; path != nullptr; path = path->left_next) {
            QueueElement* e = pool_.alloc();
            e->node = path->left_node;
            e->costToEnd = top->costToEnd + path->cost;
            e->totalEstimate = path->left_node->total_cost + top->costToEnd + path->cost;
            e->next = top;
            push(e);
        }
    }
    return false;
}

}  // namespace orvane2::open_jtalk::MeCab
