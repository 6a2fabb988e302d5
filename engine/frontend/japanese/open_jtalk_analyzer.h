#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/frontend/japanese/njd_node.h"
#include "engine/frontend/japanese/njd_passes.h"
#include "engine/label/structured_text.h"

namespace orvane2 {

class Configuration;
class CrfClassifier;

// One accent phrase of the node list with its high/low patterns.
struct AccentPhraseInfo {
    NJDNode* firstNode = nullptr;
    std::vector<int> nodeByteLengths;
    std::vector<int> nodeMoraCounts;
    int moraCount = 0;
    std::string ruleHl;  // from the phrase's accent
    std::string hl;      // after the words' "hl" attributes
};

// The high/low pattern of `moras` morae with accent `accent`; false when
// there are no morae or the accent lies past them.
bool MakeHlPattern(int moras, int accent, std::string& pattern);

// A CRF model used as the tagger of the accent passes.
class CrfNjdTagger : public NjdTagger {
public:
    CrfNjdTagger();
    ~CrfNjdTagger() override;
    bool Load(const std::string& path);
    bool Tag(const std::vector<std::vector<std::string>>& rows, std::vector<std::string>& labels) override;

private:
    std::unique_ptr<CrfClassifier> classifier_;
};

// Loads the per-word features into the node list and drives the passes,
// with user chain, accent, pronunciation and high/low attributes.
class OpenJTalkAnalyzer {
public:
    OpenJTalkAnalyzer();
    ~OpenJTalkAnalyzer();
    OpenJTalkAnalyzer(const OpenJTalkAnalyzer&) = delete;
    OpenJTalkAnalyzer& operator=(const OpenJTalkAnalyzer&) = delete;

    // Empty paths load no tagger; a model that fails to load leaves its
    // tagger absent and the rules in charge.
    bool Load(const Configuration& configuration, const std::string& apPath, const std::string& atPath);
    bool Analyze(StructuredText::DataManager& text, const std::vector<std::string>& features);
    void Clear();
    // Frees the node list and the accent-phrase records of the last analysis.
    void ClearState();

    // Taggers that replace the loaded ones (borrowed; null for the rules).
    void SetTaggers(NjdTagger* ap, NjdTagger* at) {
        apOverride_ = ap;
        atOverride_ = at;
        overridden_ = true;
    }

    NJD& GetNjd() { return njd_; }
    const std::vector<AccentPhraseInfo>& GetAccentPhraseInfos() const { return accentPhraseInfos_; }

private:
    // Nodes of each word: words and nodes walked together by byte spans.
    std::vector<std::vector<NJDNode*>> NodesOfWords(const StructuredText::DataManager& text);
    bool BuildAccentPhraseInfos(StructuredText::DataManager& text);

    std::unique_ptr<CrfNjdTagger> apTagger_;
    std::unique_ptr<CrfNjdTagger> atTagger_;
    NjdTagger* apOverride_ = nullptr;
    NjdTagger* atOverride_ = nullptr;
    bool overridden_ = false;
    NJD njd_;
    std::vector<AccentPhraseInfo> accentPhraseInfos_;
    std::map<std::string, std::string> posEscapeTable_;
    std::map<std::string, std::string> posGroup1EscapeTable_;
    std::map<std::string, std::string> posGroup2EscapeTable_;
    std::map<std::string, std::string> posRecoverTable_;
    std::map<std::string, std::string> posGroup1RecoverTable_;
    std::map<std::string, std::string> posGroup2RecoverTable_;
};

// Splits one feature at "," into exactly `count` fields (missing ones
// empty, extra ones dropped).
std::vector<std::string> SplitFeature(const std::string& feature, size_t count);
// Byte length of a feature's surface (its text before the first ",").
size_t FeatureSurfaceLength(const std::string& feature);

}  // namespace orvane2
