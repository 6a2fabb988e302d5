#include "engine/frontend/japanese/njd_node.h"

#include <cstdio>
#include <cstdlib>

#include "engine/foundation/engine_log.h"

namespace orvane2 {
namespace {

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (true) {
        size_t at = text.find(sep, from);
        if (at == std::string::npos) {
            parts.push_back(text.substr(from));
            return parts;
        }
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

std::string NthOrEmpty(const std::vector<std::string>& parts, size_t i) {
    return i < parts.size() ? parts[i] : std::string();
}

// Reads a decimal number the way atoi does: leading sign and digits, rest
// ignored, saturated so hostile text cannot overflow.
int ToInt(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 2147483647LL) value = 2147483647LL;
    }
    return static_cast<int>(negative ? -value : value);
}

// "acc/mora" of one part.
void SetAccentPair(NJDNode& node, const std::string& pair) {
    size_t slash = pair.find('/');
    std::string acc = pair.substr(0, slash);
    std::string mora = slash == std::string::npos ? std::string() : pair.substr(slash + 1);
    if (acc.empty()) {
        OutputLog(kLogWarning, "NJDNode_load() in njd_node: Accent is empty.");
        node.SetAcc(0);
    } else {
        node.SetAcc(ToInt(acc));
    }
    if (mora.empty()) {
        OutputLog(kLogWarning, "NJDNode_load() in njd_node: Mora size is empty.");
        node.SetMoraSize(0);
    } else {
        node.SetMoraSize(ToInt(mora));
    }
}

}  // namespace

const std::string& NJDNode::Get(const std::string& field) {
    static const std::string kNone = "*";
    return field.empty() ? kNone : field;
}

void NJDNode::SetAcc(int value) {
    if (value < 0) {
        OutputLog(kLogWarning, "NJDNode_set_acc() in njd_node: Accent must be positive value.");
        value = 0;
    }
    acc = value;
}

void NJDNode::SetMoraSize(int value) {
    if (value < 0) {
        OutputLog(kLogWarning, "NJDNode_set_mora_size() in njd_node: Mora size must be positive value.");
        value = 0;
    }
    mora_size = value;
}

std::vector<std::unique_ptr<NJDNode>> NJDNode::Load(const std::string& feature) {
    std::vector<std::string> f = Split(feature, ',');
    pos = NthOrEmpty(f, 1);
    pos_group1 = NthOrEmpty(f, 2);
    pos_group2 = NthOrEmpty(f, 3);
    pos_group3 = NthOrEmpty(f, 4);
    ctype = NthOrEmpty(f, 5);
    cform = NthOrEmpty(f, 6);
    chain_rule = NthOrEmpty(f, 11);
    const std::string flag = NthOrEmpty(f, 12);
    if (flag == "1") chain_flag = 1;
    if (flag == "0") chain_flag = 0;
    if (!NthOrEmpty(f, 13).empty()) start = ToInt(f[13]);
    if (!NthOrEmpty(f, 14).empty()) end = ToInt(f[14]);

    const std::string surface = NthOrEmpty(f, 0);
    const std::string origs = NthOrEmpty(f, 7);
    const std::string reads = NthOrEmpty(f, 8);
    const std::string prons = NthOrEmpty(f, 9);
    const std::string accent = NthOrEmpty(f, 10);

    std::vector<std::unique_ptr<NJDNode>> parts;
    if (accent.find('*') != std::string::npos || accent.find('/') == std::string::npos) {
        string = surface;
        orig = origs;
        read = reads;
        pron = prons;
        acc = 0;
        mora_size = 0;
        return parts;
    }
    size_t slashes = 0;
    for (char c : accent) slashes += c == '/';
    if (slashes == 1) {
        string = surface;
        orig = origs;
        read = reads;
        pron = prons;
        SetAccentPair(*this, Split(accent, ':')[0]);
        return parts;
    }

    const std::vector<std::string> o = Split(origs, ':');
    const std::vector<std::string> r = Split(reads, ':');
    const std::vector<std::string> p = Split(prons, ':');
    const std::vector<std::string> a = Split(accent, ':');
    size_t used = 0;
    NJDNode* node = this;
    for (size_t i = 0; i < slashes; ++i) {
        if (i > 0) {
            auto next_part = std::make_unique<NJDNode>();
            next_part->CopyFrom(*node);
            next_part->chain_flag = 0;
            node = next_part.get();
            parts.push_back(std::move(next_part));
        }
        node->orig = NthOrEmpty(o, i);
        node->read = NthOrEmpty(r, i);
        node->pron = NthOrEmpty(p, i);
        if (i + 1 < slashes) {
            node->string = node->orig;
            used += node->orig.size();
        } else {
            node->string = used < surface.size() ? surface.substr(used) : std::string();
        }
        SetAccentPair(*node, NthOrEmpty(a, i));
    }
    return parts;
}

void NJDNode::CopyFrom(const NJDNode& src) {
    string = src.string;
    pos = src.pos;
    pos_group1 = src.pos_group1;
    pos_group2 = src.pos_group2;
    pos_group3 = src.pos_group3;
    ctype = src.ctype;
    cform = src.cform;
    orig = src.orig;
    read = src.read;
    pron = src.pron;
    SetAcc(src.acc);
    SetMoraSize(src.mora_size);
    chain_rule = src.chain_rule;
    chain_flag = src.chain_flag;
}

void NJDNode::Clear() {
    string.clear();
    pos.clear();
    pos_group1.clear();
    pos_group2.clear();
    pos_group3.clear();
    ctype.clear();
    cform.clear();
    orig.clear();
    read.clear();
    pron.clear();
    acc = 0;
    mora_size = 0;
    chain_rule.clear();
    chain_flag = -1;
    prev = nullptr;
    next = nullptr;
}

void NJD::Clear() {
    NJDNode* node = head;
    while (node != nullptr) {
        std::unique_ptr<NJDNode> owned(node);
        node = node->next;
    }
    head = tail = nullptr;
}

NJDNode* NJD::Append(std::unique_ptr<NJDNode> node) { return InsertAfter(tail, std::move(node)); }

NJDNode* NJD::InsertAfter(NJDNode* pos, std::unique_ptr<NJDNode> owned) {
    NJDNode* node = owned.release();
    node->prev = pos;
    node->next = pos == nullptr ? head : pos->next;
    if (pos == nullptr) {
        head = node;
    } else {
        pos->next = node;
    }
    if (node->next == nullptr) {
        tail = node;
    } else {
        node->next->prev = node;
    }
    return node;
}

NJDNode* NJD::RemoveNode(NJDNode* node) {
    std::unique_ptr<NJDNode> owned(node);
    NJDNode* prev = node->prev;
    NJDNode* next = node->next;
    if (prev == nullptr && next == nullptr) {
        head = tail = nullptr;
    } else if (prev == nullptr) {
        head = next;
        next->prev = nullptr;
        next->start = node->start;
    } else if (next == nullptr) {
        tail = prev;
        prev->next = nullptr;
        prev->end = node->end;
    } else {
        prev->next = next;
        next->prev = prev;
        if (prev->mora_size > 0) {
            prev->end = node->end;
        } else {
            next->start = node->start;
        }
    }
    return next;
}

void NJD::RemoveSilentNodes() {
    for (NJDNode* node = head; node != nullptr;) {
        node = node->GetPron() == "*" ? RemoveNode(node) : node->next;
    }
}

size_t NJD::Size() const {
    size_t n = 0;
    for (NJDNode* node = head; node != nullptr; node = node->next) ++n;
    return n;
}

void FeaturesToNjd(NJD& njd, const std::vector<std::string>& features) {
    NJDNode* first = nullptr;
    for (const std::string& feature : features) {
        auto node = std::make_unique<NJDNode>();
        std::vector<std::unique_ptr<NJDNode>> parts = node->Load(feature);
        NJDNode* appended = njd.Append(std::move(node));
        if (first == nullptr) first = appended;
        for (auto& part : parts) njd.Append(std::move(part));
    }
    int total = 0;
    for (NJDNode* node = first; node != nullptr; node = node->next) {
        node->start = total;
        total += static_cast<int>(node->GetString().size());
        node->end = total;
    }
}

}  // namespace orvane2
