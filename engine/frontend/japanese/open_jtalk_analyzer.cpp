#include "engine/frontend/japanese/open_jtalk_analyzer.h"

#include "engine/foundation/configuration.h"
#include "engine/frontend/japanese/japanese_mecab_analyzer.h"
#include "engine/frontend/toolkit/crf_classifier.h"

namespace orvane2 {
namespace {

bool IsDecimal(const std::string& text) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

void Replace(std::string& field, const std::map<std::string, std::string>& table) {
    auto it = table.find(field);
    if (it != table.end()) field = it->second;
}

}  // namespace

std::vector<std::string> SplitFeature(const std::string& feature, size_t count) {
    std::vector<std::string> fields;
    size_t from = 0;
    while (fields.size() < count) {
        if (from > feature.size()) {
            fields.emplace_back();
            continue;
        }
        size_t at = feature.find(',', from);
        if (at == std::string::npos) at = feature.size();
        fields.push_back(feature.substr(from, at - from));
        from = at + 1;
    }
    return fields;
}

size_t FeatureSurfaceLength(const std::string& feature) {
    size_t comma = feature.find(',');
    return comma == std::string::npos ? feature.size() : comma;
}

bool MakeHlPattern(int moras, int accent, std::string& pattern) {
    pattern.clear();
    if (moras <= 0 || accent < 0 || accent > moras) return false;
    pattern += accent == 1 ? 'h' : 'l';
    if (accent >= 1) {
        pattern.append(static_cast<size_t>(accent - 1), 'h');
        pattern.append(static_cast<size_t>(moras - accent), 'l');
    } else {
        pattern.append(static_cast<size_t>(moras - 1), 'h');
    }
    return true;
}

CrfNjdTagger::CrfNjdTagger() : classifier_(std::make_unique<CrfClassifier>()) {}
CrfNjdTagger::~CrfNjdTagger() = default;

bool CrfNjdTagger::Load(const std::string& path) { return classifier_->Load(path); }

bool CrfNjdTagger::Tag(const std::vector<std::vector<std::string>>& rows, std::vector<std::string>& labels) {
    labels.clear();
    if (!classifier_->IsLoaded()) return false;
    return classifier_->estimate(rows, labels) && labels.size() == rows.size();
}

OpenJTalkAnalyzer::OpenJTalkAnalyzer() = default;
OpenJTalkAnalyzer::~OpenJTalkAnalyzer() { Clear(); }

void OpenJTalkAnalyzer::ClearState() {
    njd_.Clear();
    accentPhraseInfos_.clear();
}

void OpenJTalkAnalyzer::Clear() {
    apTagger_.reset();
    atTagger_.reset();
    njd_.Clear();
    accentPhraseInfos_.clear();
    posEscapeTable_.clear();
    posGroup1EscapeTable_.clear();
    posGroup2EscapeTable_.clear();
    posRecoverTable_.clear();
    posGroup1RecoverTable_.clear();
    posGroup2RecoverTable_.clear();
}

bool OpenJTalkAnalyzer::Load(const Configuration& configuration, const std::string& apPath,
                             const std::string& atPath) {
    Clear();
    const std::pair<const char*, std::map<std::string, std::string>*> tables[] = {
        {"POS_ESCAPE_TABLE", &posEscapeTable_},
        {"POS_GROUP1_ESCAPE_TABLE", &posGroup1EscapeTable_},
        {"POS_GROUP2_ESCAPE_TABLE", &posGroup2EscapeTable_},
        {"POS_RECOVER_TABLE", &posRecoverTable_},
        {"POS_GROUP1_RECOVER_TABLE", &posGroup1RecoverTable_},
        {"POS_GROUP2_RECOVER_TABLE", &posGroup2RecoverTable_},
    };
    for (const auto& [key, table] : tables) {
        Configuration::TableGetter getter(*table, ',', ':');
        if (!configuration.GetTable(key, getter)) return false;
    }
    auto load = [](const std::string& path) {
        std::unique_ptr<CrfNjdTagger> tagger;
        if (path.empty()) return tagger;
        tagger = std::make_unique<CrfNjdTagger>();
        if (!tagger->Load(path)) tagger.reset();
        return tagger;
    };
    apTagger_ = load(apPath);
    atTagger_ = load(atPath);
    return true;
}

std::vector<std::vector<NJDNode*>> OpenJTalkAnalyzer::NodesOfWords(const StructuredText::DataManager& text) {
    std::vector<std::vector<NJDNode*>> out(text.GetNumberOfWords());
    NJDNode* node = njd_.head;
    for (std::uint64_t w = 0; w < text.GetNumberOfWords(); ++w) {
        long long remaining = static_cast<long long>(text.GetWord(w)->GetText().size());
        while (remaining > 0 && node != nullptr) {
            remaining -= node->end - node->start;
            out[w].push_back(node);
            node = node->next;
        }
    }
    return out;
}

bool OpenJTalkAnalyzer::Analyze(StructuredText::DataManager& text, const std::vector<std::string>& input) {
    njd_.Clear();
    accentPhraseInfos_.clear();
    NjdTagger* ap = overridden_ ? apOverride_ : apTagger_.get();
    NjdTagger* at = overridden_ ? atOverride_ : atTagger_.get();

    std::vector<std::string> features = input;
    const std::vector<std::vector<size_t>> byWord = FeaturesOfWords(text, features);
    for (std::uint64_t w = 0; w < text.GetNumberOfWords(); ++w) {
        if (!text.GetWord(w)->IsFixed()) continue;
        for (size_t f : byWord[w]) {
            std::vector<std::string> fields = SplitFeature(features[f], 13);
            Replace(fields[1], posEscapeTable_);
            Replace(fields[2], posGroup1EscapeTable_);
            Replace(fields[3], posGroup2EscapeTable_);
            std::string joined = fields[0];
            for (size_t i = 1; i < fields.size(); ++i) {
                joined += ',';
                joined += fields[i];
            }
            features[f] = joined;
        }
    }

    FeaturesToNjd(njd_, features);
    NjdPassPronunciation(njd_);
    NjdPassDigits(njd_);
    NjdPassAccentPhrase(njd_, ap);

    std::vector<std::vector<NJDNode*>> nodes = NodesOfWords(text);
    for (std::uint64_t w = 0; w < text.GetNumberOfWords(); ++w) {
        const StructuredText::Word& word = *text.GetWord(w);
        const std::string chain = word.GetAttribute("chain");
        if (!word.IsFixed() || (chain != "0" && chain != "1")) continue;
        for (NJDNode* node : nodes[w]) {
            node->chain_flag = chain == "1" ? 1 : 0;
            if (node->end > node->start) break;
        }
    }
    for (NJDNode* node = njd_.head; node != nullptr; node = node->next) node->chain_rule.assign(1, '*');
    NjdPassAccentType(njd_, at);
    NjdSetUnvoicedVowel(njd_);

    nodes = NodesOfWords(text);
    for (std::uint64_t w = 0; w < text.GetNumberOfWords(); ++w) {
        if (!text.GetWord(w)->IsFixed() || nodes[w].empty()) continue;
        NJDNode* first = nodes[w].front();
        Replace(first->pos, posRecoverTable_);
        Replace(first->pos_group1, posGroup1RecoverTable_);
        Replace(first->pos_group2, posGroup2RecoverTable_);
    }
    for (std::uint64_t w = 0; w < text.GetNumberOfWords(); ++w) {
        if (!text.GetWord(w)->IsFixed()) continue;
        for (NJDNode* node : nodes[w]) {
            if (node->end > node->start) break;
            njd_.RemoveNode(node);
        }
    }
    nodes = NodesOfWords(text);
    for (std::uint64_t w = 0; w < text.GetNumberOfWords(); ++w) {
        const StructuredText::Word& word = *text.GetWord(w);
        if (word.IsFixed() && word.HasAttribute("pronunciation") && !nodes[w].empty()) {
            nodes[w].front()->pron = word.GetAttribute("pronunciation");
        }
    }
    return BuildAccentPhraseInfos(text);
}

bool OpenJTalkAnalyzer::BuildAccentPhraseInfos(StructuredText::DataManager& text) {
    const std::vector<std::vector<NJDNode*>> nodes = NodesOfWords(text);
    // The word each node belongs to, and whether it is the word's first node.
    std::map<const NJDNode*, std::uint64_t> wordOf;
    for (std::uint64_t w = 0; w < nodes.size(); ++w) {
        for (const NJDNode* n : nodes[w]) wordOf[n] = w;
    }
    std::vector<std::uint64_t> recordWords;
    for (NJDNode* node = njd_.head; node != nullptr; node = node->next) {
        if (node == njd_.head || node->chain_flag == 0 || accentPhraseInfos_.empty()) {
            accentPhraseInfos_.emplace_back();
            accentPhraseInfos_.back().firstNode = node;
            auto it = wordOf.find(node);
            recordWords.push_back(it == wordOf.end() ? text.GetNumberOfWords() : it->second);
        }
        AccentPhraseInfo& info = accentPhraseInfos_.back();
        const int moras = node->pron.empty() ? 0 : node->mora_size;
        info.nodeByteLengths.push_back(node->end - node->start);
        info.nodeMoraCounts.push_back(moras);
        info.moraCount += moras;
    }
    for (size_t r = 0; r < accentPhraseInfos_.size(); ++r) {
        AccentPhraseInfo& info = accentPhraseInfos_[r];
        if (recordWords[r] < text.GetNumberOfWords()) {
            const std::string accent = text.GetWord(recordWords[r])->GetAttribute("_accent");
            if (IsDecimal(accent) && std::stoi(accent) <= info.moraCount)
                info.firstNode->SetAcc(std::stoi(accent));
        }
        if (info.moraCount > 0 && !MakeHlPattern(info.moraCount, info.firstNode->acc, info.ruleHl))
            return false;
    }
    // User high/low letters per node; "u" falls back to the rule pattern.
    size_t r = 0;
    std::map<std::uint64_t, size_t> usedOfWord;
    for (NJDNode* node = njd_.head; node != nullptr; node = node->next) {
        if (r + 1 < accentPhraseInfos_.size() && accentPhraseInfos_[r + 1].firstNode == node) ++r;
        const int moras = node->pron.empty() ? 0 : node->mora_size;
        if (moras == 0) continue;
        std::string piece;
        auto it = wordOf.find(node);
        if (it != wordOf.end()) {
            const std::string hl = text.GetWord(it->second)->GetAttribute("hl");
            size_t& used = usedOfWord[it->second];
            if (used < hl.size()) piece = hl.substr(used, static_cast<size_t>(moras));
            used += static_cast<size_t>(moras);
        }
        piece.resize(static_cast<size_t>(moras), 'u');
        accentPhraseInfos_[r].hl += piece;
    }
    for (AccentPhraseInfo& info : accentPhraseInfos_) {
        for (size_t i = 0; i < info.hl.size(); ++i) {
            if (info.hl[i] == 'u') info.hl[i] = i < info.ruleHl.size() ? info.ruleHl[i] : 'l';
        }
    }
    return true;
}

}  // namespace orvane2
