#include "src/frontend/smecab/smecab.h"

#include <algorithm>
#include <limits>

#include "nlp/langdata/zu_vocabulary.h"
#include "nlp/util/encoding.h"
#include "nlp/util/width.h"
#include "src/frontend/smecab/smecab_dics.h"
#include "src/frontend/smecab/smecab_feature_decoder.h"

namespace FE_SMecab {
namespace {

constexpr std::int64_t kForcedWordCost = -500000000;
constexpr std::uint32_t kSpaceClass = 1;
constexpr std::size_t kMaxMatches = 256;

std::uint32_t DefaultClassOf(std::uint32_t info) noexcept { return (info >> 18) & 0xFF; }

std::string ToCp932(const std::string& utf8) { return nlp::Utf8ToCp932(utf8.data(), utf8.size(), " "); }

}  // namespace

int SMecabNodePool::Allocate(std::size_t count) {
    text.clear();
    text.reserve(SMecab::kTextCapacity + 1);
    nodes_.assign(count + 1, SMecabNode{});
    usable_ = count;
    used_ = 0;
    positions.assign(SMecab::kPositionCapacity + 1, SMecabPosition{});
    return 0;
}

void SMecabNodePool::Release() {
    nodes_.clear();
    positions.clear();
    text.clear();
    usable_ = used_ = 0;
}

SMecabNode* SMecabNodePool::Push(std::uint16_t start, std::uint8_t user, std::uint8_t setNumber,
                                 std::uint16_t surfaceLength, std::uint16_t sourceLength) {
    if (used_ >= usable_) return nullptr;
    SMecabNode& n = nodes_[used_++];
    n = SMecabNode{};
    n.startPos = start;
    n.user = user;
    n.setNumber = setNumber;
    n.surfaceLength = surfaceLength;
    n.sourceLength = sourceLength;
    return &n;
}

SMecab::SMecab(const SMecabDics& dics) : dics_(dics) {
    pool_.unknownLimit = 24;
    pool_.Allocate(kNodeCount);
    positionCount_ = 0;
    limit_ = 2500;
}

SMecab::~SMecab() { pool_.Release(); }

std::uint32_t SMecab::DefaultClass(std::size_t pos) const noexcept {
    return DefaultClassOf(pool_.positions[pos].charInfo);
}

void SMecab::ResetWindow() {
    pool_.ResetNodes();
    pool_.text.clear();
    for (std::size_t i = 0; i < positionCount_; ++i) pool_.positions[i] = SMecabPosition{};
    positionCount_ = 0;
    SMecabPosition& start = pool_.positions[positionCount_++];
    start.sourceOffset = 0;
    start.dicNames.assign(1, std::string());
    start.kind = 2;
}

std::size_t SMecab::Fill(const SMecabSentence& sentence, std::size_t offset) {
    // A resume point: the position count and source offset where the next
    // window may begin.
    std::size_t resumeCount = 0, resumeOffset = offset;
    std::uint32_t lastClass = std::numeric_limits<std::uint32_t>::max();
    bool refused = false;
    while (offset < sentence.length) {
        const nlp::NormalizedChar c = nlp::NormalizeCharToFullWidth(sentence.text + offset, sentence.length - offset);
        if (c.consumed == 0) break;
        if (c.text.empty()) {  // deleted control character or malformed rest
            offset += c.consumed;
            continue;
        }
        std::uint32_t code = 0;
        nlp::DecodeUtf8(c.text.data(), c.text.size(), code);
        const std::uint32_t info = dics_.CharInfo(code);
        const bool spaceAfter = sentence.readMode == 1 && DefaultClassOf(info) == 5;
        // Room for this character and the closing position.
        if (positionCount_ + 1 >= kPositionCapacity ||
            pool_.text.size() + c.text.size() + (spaceAfter ? 1 : 0) > kTextCapacity) {
            refused = true;
            break;
        }
        if (DefaultClassOf(info) != lastClass) {
            resumeCount = positionCount_;
            resumeOffset = offset;
            lastClass = DefaultClassOf(info);
        }
        SMecabPosition& p = pool_.positions[positionCount_++];
        p.sourceOffset = static_cast<std::int64_t>(offset);
        p.text = pool_.text.size();
        p.length = c.text.size();
        p.charInfo = info;
        p.kind = 0;
        p.dicNames = sentence.dicNames;
        p.sourceText.assign(sentence.text + offset, c.consumed);
        pool_.text += c.text;
        if (spaceAfter) pool_.text.push_back(' ');
        offset += c.consumed;
    }
    if (refused && resumeCount > 1) {
        for (std::size_t i = resumeCount; i < positionCount_; ++i) pool_.positions[i] = SMecabPosition{};
        positionCount_ = resumeCount;
        pool_.text.resize(pool_.positions[resumeCount - 1].text + pool_.positions[resumeCount - 1].length);
        offset = resumeOffset;
    }
    SMecabPosition& close = pool_.positions[positionCount_++];
    close.sourceOffset = static_cast<std::int64_t>(offset);
    close.text = pool_.text.size();
    close.kind = 3;
    return offset;
}

bool SMecab::StartAt(std::size_t p) {
    pool_.ResetNodes();
    for (std::size_t i = 0; i <= p && i < positionCount_; ++i) pool_.positions[i].begin = pool_.positions[i].end = nullptr;
    bos_ = pool_.Push(static_cast<std::uint16_t>(p), 0, 0, 0, 0);
    if (bos_ == nullptr) return false;
    bos_->posId = 0;
    pool_.positions[p].begin = bos_;
    for (std::size_t q = p + 1; q < positionCount_; ++q) {
        const SMecabPosition& pos = pool_.positions[q];
        if (pos.kind > 3 || pos.kind == 1) continue;
        if (DefaultClassOf(pos.charInfo) == kSpaceClass) continue;
        if (pool_.text.compare(pos.text, 3, "\xE3\x80\x80") == 0 && pos.length == 3) continue;
        bos_->endPos = static_cast<std::uint16_t>(q);
        bos_->endNext = pool_.positions[q].end;
        pool_.positions[q].end = bos_;
        // A window of only spaces has no word to start.
        return pos.kind != 3;
    }
    return false;
}

std::size_t SMecab::EndOf(std::size_t start, std::size_t bytes) const {
    const std::size_t target = pool_.positions[start].text + bytes;
    std::size_t q = start + 1;
    while (q + 1 < positionCount_ && pool_.positions[q].text < target) ++q;
    return q;
}

void SMecab::LookupSet(const SMecabDicFile& set, bool user, std::uint8_t number, std::size_t pos,
                       SMecabNode*& head, std::vector<std::pair<std::string, std::uint16_t>>& seen, bool& full) {
    const SMecabPosition& p = pool_.positions[pos];
    const std::size_t available = pool_.text.size() - p.text;
    PrefixMatch matches[kMaxMatches];
    const std::size_t found = std::min(set.CommonPrefixSearch(pool_.text.data() + p.text, available, matches, kMaxMatches),
                                       kMaxMatches);
    const auto& tokens = set.tokens();
    const auto& resolved = set.resolvedCosts();
    for (std::size_t m = 0; m < found && !full; ++m) {
        const std::size_t first = matches[m].value;
        const std::size_t run = TokenRunLength(tokens, first);
        const std::string surface = pool_.text.substr(p.text, matches[m].length);
        const std::size_t end = EndOf(pos, matches[m].length);
        std::size_t source = 0;
        for (std::size_t q = pos; q < end; ++q) source += pool_.positions[q].sourceText.size();
        for (std::size_t t = first; t < first + run; ++t) {
            const SMecabToken& token = tokens[t];
            const auto key = std::make_pair(surface, token.posId());
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
            seen.push_back(key);
            SMecabNode* n = pool_.Push(static_cast<std::uint16_t>(pos), user ? 1 : 0, number,
                                       static_cast<std::uint16_t>(matches[m].length), static_cast<std::uint16_t>(source));
            if (n == nullptr) {
                full = true;
                break;
            }
            n->posId = token.posId();
            n->wordCost = user && resolved.size() > 1 && t < resolved.size() ? resolved[t] : token.cost;
            n->cform = token.cform;
            n->feature = token.feature;
            n->endPos = static_cast<std::uint16_t>(end);
            n->beginNext = head;
            head = n;
        }
    }
}

void SMecab::ProposeUnknown(std::size_t pos, std::size_t chars, SMecabNode*& head, bool& full) {
    const std::size_t end = pos + chars;
    std::size_t source = 0;
    for (std::size_t q = pos; q < end; ++q) source += pool_.positions[q].sourceText.size();
    // Buffer bytes up to the next character, spaces added after it included.
    const std::size_t bytes = pool_.positions[end].text - pool_.positions[pos].text;
    for (const SMecabToken& token : dics_.UnknownTokens(DefaultClass(pos))) {
        SMecabNode* n = pool_.Push(static_cast<std::uint16_t>(pos), 0, 0, static_cast<std::uint16_t>(bytes),
                                   static_cast<std::uint16_t>(source));
        if (n == nullptr) {
            full = true;
            return;
        }
        n->posId = token.posId();
        n->wordCost = token.cost;
        n->cform = token.cform;
        n->feature = token.feature;
        n->endPos = static_cast<std::uint16_t>(end);
        n->beginNext = head;
        head = n;
    }
}

SMecabNode* SMecab::Lookup(std::size_t pos) {
    const std::size_t last = positionCount_ - 1;
    if (pos == 0 || pos >= last) return nullptr;
    SMecabNode* head = nullptr;
    bool full = false;
    std::vector<std::pair<std::string, std::uint16_t>> seen;
    const SMecabPosition& p = pool_.positions[pos];
    for (std::size_t i = userDics_.size(); i-- > 0 && !full;) {
        const SMecabUserDic& u = userDics_[i];
        if (u.set == nullptr || std::find(p.dicNames.begin(), p.dicNames.end(), u.name) == p.dicNames.end()) continue;
        LookupSet(*u.set, true, static_cast<std::uint8_t>(i), pos, head, seen, full);
    }
    for (std::size_t s = dics_.setCount(); s-- > 0 && !full;)
        LookupSet(dics_.set(s), false, static_cast<std::uint8_t>(s + 1), pos, head, seen, full);
    if (full) return head;

    const std::uint32_t c = p.charInfo;
    if (head != nullptr && !(c & 0x80000000u)) return head;
    bool proposed = false;
    if (pos + 1 == last) {
        ProposeUnknown(pos, 1, head, full);
        return head;
    }
    std::size_t group = 0;
    if (c & 0x40000000u) {
        std::size_t q = pos;
        while (q < last && (c & pool_.positions[q].charInfo & 0x3FFFFu) != 0) ++q;
        group = q - pos;
        if (group > 0 && group <= pool_.unknownLimit) {
            ProposeUnknown(pos, group, head, full);
            proposed = true;
        }
    }
    const std::size_t maxLength = (c >> 26) & 0xF;
    for (std::size_t len = 1; len <= maxLength && !full; ++len) {
        if (pos + len > last) break;
        if (len > 1 && (c & pool_.positions[pos + len - 1].charInfo & 0x3FFFFu) == 0) break;
        if (len == group && proposed) continue;
        ProposeUnknown(pos, len, head, full);
        proposed = true;
    }
    if (!proposed && !full) ProposeUnknown(pos, 1, head, full);
    return head;
}

bool SMecab::Connect(SMecabNode* preceding, SMecabNode* following) {
    if (preceding == nullptr) return false;
    bool any = false;
    for (SMecabNode* q = following; q != nullptr; q = q->beginNext) {
        const std::int64_t w = q->wordCost == -32768 ? kForcedWordCost : q->wordCost;
        SMecabNode* best = nullptr;
        std::int64_t bestTotal = 0;
        for (SMecabNode* s = preceding; s != nullptr; s = s->endNext) {
            const std::int64_t total = s->pathCost + w + dics_.ConnectionCost(s->posId, q->posId) + q->extraCost;
            if (best == nullptr || total < bestTotal || (total == bestTotal && s->pathCost < best->pathCost)) {
                best = s;
                bestTotal = total;
            }
        }
        q->prev = best;
        q->next = nullptr;
        q->pathCost = bestTotal;
        any = any || best != nullptr;
    }
    return any;
}

std::size_t SMecab::FindBestPath(std::size_t a) {
    if (positionCount_ == 0) return a;
    SMecabNode* eos = pool_.Push(0, 0, 0, 0, 0);
    if (eos == nullptr) return a;
    eos->posId = 0;
    const std::size_t last = positionCount_ - 1;
    std::size_t eosPos = last;
    for (std::size_t pos = a; pos < last; ++pos) {
        if (pool_.positions[pos].kind == 3) {
            eosPos = pos;
            break;
        }
        if (pool_.positions[pos].end == nullptr) continue;
        SMecabNode* nodes = Lookup(pos);
        if (nodes == nullptr) {
            eosPos = pos <= 1 ? 1 : pos;
            break;
        }
        for (SMecabNode* n = nodes; n != nullptr; n = n->beginNext) {
            std::size_t end = n->endPos;
            while (end < last && (pool_.positions[end].kind == 1 || pool_.positions[end].kind > 3)) ++end;
            n->endPos = static_cast<std::uint16_t>(end);
            n->endNext = pool_.positions[end].end;
            pool_.positions[end].end = n;
        }
        pool_.positions[pos].begin = nodes;
        Connect(pool_.positions[pos].end, nodes);
    }
    eos->startPos = eos->endPos = static_cast<std::uint16_t>(eosPos);
    pool_.positions[eosPos].begin = eos;
    for (std::size_t q = eosPos + 1; q-- > 0;) {
        if (pool_.positions[q].end != nullptr) {
            Connect(pool_.positions[q].end, eos);
            break;
        }
    }
    for (SMecabNode* n = eos; n->prev != nullptr; n = n->prev) n->prev->next = n;
    return eosPos;
}

void SMecab::ConvertNode(const SMecabNode& node, fe_commlangzu::ZuMorph& morph) const {
    const SMecabPosition& start = pool_.positions[node.startPos];
    const std::string surface = pool_.text.substr(start.text, node.surfaceLength);
    morph.surface = ToCp932(surface);
    morph.srcOffset = start.sourceOffset;
    morph.srcLength = node.sourceLength;
    std::string source;
    for (std::size_t q = node.startPos; q < node.endPos && q < positionCount_; ++q) source += pool_.positions[q].sourceText;
    morph.srcText = ToCp932(source);
    morph.srcTextDiffers = source != surface;
    morph.entryFlag = node.setNumber != 0 || node.user != 0;

    if (node.user && node.posId != 0) {
        const SMecabUserDic& u = userDics_.at(node.setNumber);
        if (u.set != nullptr) FillMorph(*u.set, node.feature, node.cform, node.classBits, morph);
    } else if (!node.user && node.setNumber != 0 && node.posId != 0) {
        FillMorph(dics_.set(node.setNumber - 1u), node.feature, node.cform, node.classBits, morph);
    } else if (node.setNumber == 0 && node.wordCost > 0) {
        morph.posId = fe_commlangzu::VocabularyId(fe_commlangzu::Vocabulary::Pos, 1);
        morph.base = morph.surface;
        morph.ParseYomiFeature("\x81\x96", "\x81\x96", "accent=*:accent_con=*");
    }
}

std::size_t SMecab::ConvertPath(std::size_t, std::size_t end, std::vector<fe_commlangzu::ZuMorph>& morphs) {
    if (bos_ == nullptr) return end;
    for (SMecabNode* n = bos_->next; n != nullptr; n = n->next) {
        if (n->startPos > end) return n->startPos;
        if (n->next == nullptr) break;  // EOS
        fe_commlangzu::ZuMorph morph;
        ConvertNode(*n, morph);
        morphs.push_back(std::move(morph));
    }
    return end;
}

void SMecab::AnalyzeSentence(SMecabAnalysisResult& result, const SMecabSentence& sentence,
                             std::vector<fe_commlangzu::ZuMorph>& morphs, SMecabSentenceFlags* flags) {
    const std::size_t before = morphs.size();
    std::size_t offset = 0;
    std::size_t stopped = 0;
    std::int64_t stopOffset = 0;
    bool lastWindow = false;
    for (;;) {
        ResetWindow();
        const std::size_t reached = Fill(sentence, offset);
        if (reached == offset) {
            result.status = 2;
            break;
        }
        lastWindow = reached >= sentence.length;
        std::size_t searchEnd = 0;
        for (std::size_t start = 0; StartAt(start);) {
            searchEnd = FindBestPath(start);
            if (searchEnd <= start || (searchEnd == start + 1 && positionCount_ > 2 && searchEnd + 1 < positionCount_)) {
                result.status = 2;
                break;
            }
            stopped = ConvertPath(start, searchEnd, morphs);
            if (stopped < searchEnd) {
                result.status = 1;
                break;
            }
            if (searchEnd + 1 >= positionCount_) break;
            start = searchEnd - 1;
        }
        stopOffset = pool_.positions[std::min(stopped, positionCount_ - 1)].sourceOffset;
        if (result.status != 0 || lastWindow) break;
        offset = reached;
    }
    if (morphs.size() == before) {
        // Nothing to analyse (only spaces): one empty morpheme stands for it.
        fe_commlangzu::ZuMorph morph;
        morph.srcOffset = 0;
        morph.srcLength = static_cast<std::int64_t>(sentence.length);
        morphs.push_back(std::move(morph));
    }
    result.endOffset = result.status == 2 || result.status == 0 ? static_cast<std::int64_t>(sentence.length)
                                                                : stopOffset;
    if (flags != nullptr) {
        if (sentence.endOfParagraph) flags->paragraph = 1;
        if (sentence.breakMark || result.status == 1) flags->boundary = 8;
    }
}

}  // namespace FE_SMecab
