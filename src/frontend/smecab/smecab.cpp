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

SMecab::SMecab(const SMecabDics& dics) {
    pool_.unknownLimit = 24;
    const int allocated = pool_.Allocate(kNodeCount);
    if (allocated == 0 && lattice_.Reset() == 0) finder_.Bind(&pool_, &binding_);
    binding_.dics = &dics;
    limit_ = 2500;
}

SMecab::~SMecab() { pool_.Release(); }

int SMecabLattice::Reset() {
    count_ = 0;
    pool_.text.clear();
    bos_ = nullptr;
    return 0;
}

void SMecabLattice::ResetWindow() {
    pool_.ResetNodes();
    pool_.text.clear();
    for (std::size_t i = 0; i < count_; ++i) pool_.positions[i] = SMecabPosition{};
    count_ = 0;
    SMecabPosition& start = pool_.positions[count_++];
    start.sourceOffset = 0;
    start.dicNames.assign(1, std::string());
    start.kind = 2;
}

std::size_t SMecabLattice::Fill(const SMecabDics& dics, const SMecabSentence& sentence, std::size_t offset) {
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
        const std::uint32_t info = dics.CharInfo(code);
        const bool spaceAfter = sentence.readMode == 1 && DefaultClassOf(info) == 5;
        // Room for this character and the closing position.
        if (count_ + 1 >= SMecab::kPositionCapacity ||
            pool_.text.size() + c.text.size() + (spaceAfter ? 1 : 0) > SMecab::kTextCapacity) {
            refused = true;
            break;
        }
        if (DefaultClassOf(info) != lastClass) {
            resumeCount = count_;
            resumeOffset = offset;
            lastClass = DefaultClassOf(info);
        }
        SMecabPosition& p = pool_.positions[count_++];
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
        for (std::size_t i = resumeCount; i < count_; ++i) pool_.positions[i] = SMecabPosition{};
        count_ = resumeCount;
        pool_.text.resize(pool_.positions[resumeCount - 1].text + pool_.positions[resumeCount - 1].length);
        offset = resumeOffset;
    }
    SMecabPosition& close = pool_.positions[count_++];
    close.sourceOffset = static_cast<std::int64_t>(offset);
    close.text = pool_.text.size();
    close.kind = 3;
    return offset;
}

bool SMecabLattice::StartAt(std::size_t p) {
    pool_.ResetNodes();
    for (std::size_t i = 0; i <= p && i < count_; ++i) pool_.positions[i].begin = pool_.positions[i].end = nullptr;
    bos_ = pool_.Push(static_cast<std::uint16_t>(p), 0, 0, 0, 0);
    if (bos_ == nullptr) return false;
    bos_->posId = 0;
    pool_.positions[p].begin = bos_;
    for (std::size_t q = p + 1; q < count_; ++q) {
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

std::size_t SMecabLattice::EndOf(std::size_t start, std::size_t bytes) const {
    const std::size_t target = pool_.positions[start].text + bytes;
    std::size_t q = start + 1;
    while (q + 1 < count_ && pool_.positions[q].text < target) ++q;
    return q;
}

namespace {

// One dictionary's matches at a position, pushed at the head of `head`.
// Pairs of surface and id already seen are hidden.
void LookupSet(const SMecabDicFile& set, bool user, std::uint8_t number, SMecabLattice& lattice, std::size_t pos,
               SMecabNodePool& pool, SMecabNode*& head, std::vector<std::pair<std::string, std::uint16_t>>& seen,
               bool& full) {
    const SMecabPosition& p = lattice.at(pos);
    const std::string& text = lattice.text();
    const std::size_t available = text.size() - p.text;
    PrefixMatch matches[kMaxMatches];
    const std::size_t found =
        std::min(set.CommonPrefixSearch(text.data() + p.text, available, matches, kMaxMatches), kMaxMatches);
    const auto& tokens = set.tokens();
    const auto& resolved = set.resolvedCosts();
    for (std::size_t m = 0; m < found && !full; ++m) {
        const std::size_t first = matches[m].value;
        const std::size_t run = TokenRunLength(tokens, first);
        const std::string surface = text.substr(p.text, matches[m].length);
        const std::size_t end = lattice.EndOf(pos, matches[m].length);
        std::size_t source = 0;
        for (std::size_t q = pos; q < end; ++q) source += lattice.at(q).sourceText.size();
        for (std::size_t t = first; t < first + run; ++t) {
            const SMecabToken& token = tokens[t];
            const auto key = std::make_pair(surface, token.posId());
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
            seen.push_back(key);
            SMecabNode* n = pool.Push(static_cast<std::uint16_t>(pos), user ? 1 : 0, number,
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

// One unknown word of `chars` characters from `pos`: a node per token of
// the list of the character's default class.
void ProposeUnknown(const SMecabDics& dics, SMecabLattice& lattice, std::size_t pos, std::size_t chars,
                    SMecabNodePool& pool, SMecabNode*& head, bool& full) {
    const std::size_t end = pos + chars;
    std::size_t source = 0;
    for (std::size_t q = pos; q < end; ++q) source += lattice.at(q).sourceText.size();
    // Buffer bytes up to the next character, spaces added after it included.
    const std::size_t bytes = lattice.at(end).text - lattice.at(pos).text;
    for (const SMecabToken& token : dics.UnknownTokens(DefaultClassOf(lattice.at(pos).charInfo))) {
        SMecabNode* n = pool.Push(static_cast<std::uint16_t>(pos), 0, 0, static_cast<std::uint16_t>(bytes),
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

}  // namespace

SMecabNode* SMecab::Lookup(const SMecabBinding& binding, SMecabLattice& lattice, std::size_t pos, std::size_t last,
                           SMecabNodePool& pool) {
    if (binding.dics == nullptr || pos == 0 || pos >= last) return nullptr;
    const SMecabDics& dics = *binding.dics;
    SMecabNode* head = nullptr;
    bool full = false;
    std::vector<std::pair<std::string, std::uint16_t>> seen;
    const SMecabPosition& p = lattice.at(pos);
    for (std::size_t i = binding.users.size(); i-- > 0 && !full;) {
        const SMecabUserDic& u = binding.users[i];
        if (u.set == nullptr || std::find(p.dicNames.begin(), p.dicNames.end(), u.name) == p.dicNames.end()) continue;
        LookupSet(*u.set, true, static_cast<std::uint8_t>(i), lattice, pos, pool, head, seen, full);
    }
    for (std::size_t s = dics.setCount(); s-- > 0 && !full;)
        LookupSet(dics.set(s), false, static_cast<std::uint8_t>(s + 1), lattice, pos, pool, head, seen, full);
    if (full) return head;

    const std::uint32_t c = p.charInfo;
    if (head != nullptr && !(c & 0x80000000u)) return head;
    if (pos + 1 == last) {
        ProposeUnknown(dics, lattice, pos, 1, pool, head, full);
        return head;
    }
    bool proposed = false;
    std::size_t group = 0;
    if (c & 0x40000000u) {
        std::size_t q = pos;
        while (q < last && (c & lattice.at(q).charInfo & 0x3FFFFu) != 0) ++q;
        group = q - pos;
        if (group > 0 && group <= pool.unknownLimit) {
            ProposeUnknown(dics, lattice, pos, group, pool, head, full);
            proposed = true;
        }
    }
    const std::size_t maxLength = (c >> 26) & 0xF;
    for (std::size_t len = 1; len <= maxLength && !full; ++len) {
        if (pos + len > last) break;
        if (len > 1 && (c & lattice.at(pos + len - 1).charInfo & 0x3FFFFu) == 0) break;
        if (len == group && proposed) continue;
        ProposeUnknown(dics, lattice, pos, len, pool, head, full);
        proposed = true;
    }
    if (!proposed && !full) ProposeUnknown(dics, lattice, pos, 1, pool, head, full);
    return head;
}

bool SMecabPathFinder::Connect(SMecabNode* preceding, SMecabNode* following) const {
    if (preceding == nullptr || binding_ == nullptr || binding_->dics == nullptr) return false;
    const SMecabDics& dics = *binding_->dics;
    bool any = false;
    for (SMecabNode* q = following; q != nullptr; q = q->beginNext) {
        const std::int64_t w = q->wordCost == -32768 ? kForcedWordCost : q->wordCost;
        SMecabNode* best = nullptr;
        std::int64_t bestTotal = 0;
        for (SMecabNode* s = preceding; s != nullptr; s = s->endNext) {
            const std::int64_t total = s->pathCost + w + dics.ConnectionCost(s->posId, q->posId) + q->extraCost;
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

std::size_t SMecabPathFinder::FindBestPath(SMecabLattice& lattice, std::size_t a) {
    if (lattice.count() == 0 || pool_ == nullptr || binding_ == nullptr) return a;
    SMecabNode* eos = pool_->Push(0, 0, 0, 0, 0);
    if (eos == nullptr) return a;
    eos->posId = 0;
    const std::size_t last = lattice.count() - 1;
    std::size_t eosPos = last;
    for (std::size_t pos = a; pos < last; ++pos) {
        if (lattice.at(pos).kind == 3) {
            eosPos = pos;
            break;
        }
        if (lattice.at(pos).end == nullptr) continue;
        SMecabNode* nodes = SMecab::Lookup(*binding_, lattice, pos, last, *pool_);
        if (nodes == nullptr) {
            eosPos = pos <= 1 ? 1 : pos;
            break;
        }
        for (SMecabNode* n = nodes; n != nullptr; n = n->beginNext) {
            std::size_t end = n->endPos;
            while (end < last && (lattice.at(end).kind == 1 || lattice.at(end).kind > 3)) ++end;
            n->endPos = static_cast<std::uint16_t>(end);
            n->endNext = lattice.at(end).end;
            lattice.at(end).end = n;
        }
        lattice.at(pos).begin = nodes;
        Connect(lattice.at(pos).end, nodes);
    }
    eos->startPos = eos->endPos = static_cast<std::uint16_t>(eosPos);
    lattice.at(eosPos).begin = eos;
    for (std::size_t q = eosPos + 1; q-- > 0;) {
        if (lattice.at(q).end != nullptr) {
            Connect(lattice.at(q).end, eos);
            break;
        }
    }
    for (SMecabNode* n = eos; n->prev != nullptr; n = n->prev) n->prev->next = n;
    return eosPos;
}

void SMecab::ConvertNode(const SMecabNode& node, fe_commlangzu::ZuMorph& morph) const {
    const SMecabPosition& start = lattice_.at(node.startPos);
    const std::string surface = lattice_.text().substr(start.text, node.surfaceLength);
    morph.surface = ToCp932(surface);
    morph.srcOffset = start.sourceOffset;
    morph.srcLength = node.sourceLength;
    std::string source;
    for (std::size_t q = node.startPos; q < node.endPos && q < lattice_.count(); ++q)
        source += lattice_.at(q).sourceText;
    morph.srcText = ToCp932(source);
    morph.srcTextDiffers = source != surface;
    morph.entryFlag = node.setNumber != 0 || node.user != 0;

    if (node.user && node.posId != 0) {
        const SMecabUserDic& u = binding_.users.at(node.setNumber);
        if (u.set != nullptr) FillMorph(*u.set, node.feature, node.cform, node.classBits, morph);
    } else if (!node.user && node.setNumber != 0 && node.posId != 0) {
        FillMorph(binding_.dics->set(node.setNumber - 1u), node.feature, node.cform, node.classBits, morph);
    } else if (node.setNumber == 0 && node.wordCost > 0) {
        morph.posId = fe_commlangzu::VocabularyId(fe_commlangzu::Vocabulary::Pos, 1);
        morph.base = morph.surface;
        morph.ParseYomiFeature("\x81\x96", "\x81\x96", "accent=*:accent_con=*");
    }
}

void SMecab::DumpLattice(std::string& out) const {
    for (std::size_t pos = 0; pos < lattice_.count(); ++pos) {
        for (const SMecabNode* n = lattice_.at(pos).begin; n != nullptr; n = n->beginNext) {
            if (n == lattice_.bos() || n->posId == 0) continue;
            fe_commlangzu::ZuMorph morph;
            ConvertNode(*n, morph);
            out += morph.surface + "\t" + morph.GetRead() + "\t" + morph.GetPron() + "\t" + morph.srcText + "\t" +
                   std::to_string(n->wordCost) + "\t" + std::to_string(n->pathCost) + "\n";
        }
    }
}

std::size_t SMecab::ConvertPath(std::size_t, std::size_t end, std::vector<fe_commlangzu::ZuMorph>& morphs) {
    SMecabNode* bos = lattice_.bos();
    if (bos == nullptr) return end;
    for (SMecabNode* n = bos->next; n != nullptr; n = n->next) {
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
    for (;;) {
        lattice_.ResetWindow();
        const std::size_t reached = lattice_.Fill(*binding_.dics, sentence, offset);
        if (reached == offset) {
            result.status = 2;
            break;
        }
        const bool lastWindow = reached >= sentence.length;
        const std::size_t count = lattice_.count();
        for (std::size_t start = 0; lattice_.StartAt(start);) {
            const std::size_t searchEnd = finder_.FindBestPath(lattice_, start);
            if (searchEnd <= start || (searchEnd == start + 1 && count > 2 && searchEnd + 1 < count)) {
                result.status = 2;
                break;
            }
            stopped = ConvertPath(start, searchEnd, morphs);
            if (stopped < searchEnd) {
                result.status = 1;
                break;
            }
            if (searchEnd + 1 >= count) break;
            start = searchEnd - 1;
        }
        stopOffset = lattice_.at(std::min(stopped, count - 1)).sourceOffset;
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
    result.endOffset = result.status == 1 ? stopOffset : static_cast<std::int64_t>(sentence.length);
    if (flags != nullptr) {
        if (sentence.endOfParagraph) flags->paragraph = 1;
        if (sentence.breakMark || result.status == 1) flags->boundary = 8;
    }
}

}  // namespace FE_SMecab
