#pragma once
#include <memory>
#include <string>
#include <vector>

namespace orvane2 {

// One word of a sentence between morphological analysis and word building.
// An empty string field stands for "no value" and reads as "*".
struct NJDNode {
    std::string string;
    std::string pos;
    std::string pos_group1;
    std::string pos_group2;
    std::string pos_group3;
    std::string ctype;
    std::string cform;
    std::string orig;
    std::string read;
    std::string pron;
    int acc = 0;
    int mora_size = 0;
    std::string chain_rule;
    int chain_flag = -1;
    NJDNode* prev = nullptr;
    NJDNode* next = nullptr;
    // Byte range of the normalised sentence text the node covers.
    int start = -1;
    int end = -1;

    static const std::string& Get(const std::string& field);
    const std::string& GetString() const { return Get(string); }
    const std::string& GetPos() const { return Get(pos); }
    const std::string& GetPosGroup1() const { return Get(pos_group1); }
    const std::string& GetPosGroup2() const { return Get(pos_group2); }
    const std::string& GetPosGroup3() const { return Get(pos_group3); }
    const std::string& GetCtype() const { return Get(ctype); }
    const std::string& GetCform() const { return Get(cform); }
    const std::string& GetOrig() const { return Get(orig); }
    const std::string& GetRead() const { return Get(read); }
    const std::string& GetPron() const { return Get(pron); }
    const std::string& GetChainRule() const { return Get(chain_rule); }

    // Negative values warn and store 0.
    void SetAcc(int value);
    void SetMoraSize(int value);
    void AddMoraSize(int value) { SetMoraSize(mora_size + value); }
    void AddRead(const std::string& text) { read += text; }
    void AddPron(const std::string& text) { pron += text; }

    // Fills the node from a feature string. A chained word yields its later
    // parts, already filled, for the caller to link after this node.
    std::vector<std::unique_ptr<NJDNode>> Load(const std::string& feature);
    // Copies the strings, accent, morae and chain fields; not links nor range.
    void CopyFrom(const NJDNode& src);
    // Resets every field but the byte range.
    void Clear();
};

// The node list of one sentence; owns its nodes.
class NJD {
public:
    NJD() = default;
    ~NJD() { Clear(); }
    NJD(const NJD&) = delete;
    NJD& operator=(const NJD&) = delete;

    NJDNode* head = nullptr;
    NJDNode* tail = nullptr;

    void Clear();
    NJDNode* Append(std::unique_ptr<NJDNode> node);
    // Links `node` after `pos` (at the tail when `pos` is the tail).
    NJDNode* InsertAfter(NJDNode* pos, std::unique_ptr<NJDNode> node);
    // Unlinks and frees `node`, handing its byte range to a neighbour; returns
    // the node that followed it.
    NJDNode* RemoveNode(NJDNode* node);
    // Removes every node whose pronunciation is missing or "*".
    void RemoveSilentNodes();
    size_t Size() const;
};

// Appends the nodes of `features` and numbers their byte ranges from 0.
void FeaturesToNjd(NJD& njd, const std::vector<std::string>& features);

}  // namespace orvane2
