#include "nlp/core/lingua.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "nlp/bancha/number_rules.h"
#include "nlp/bound/pause_predictor.h"
#include "nlp/config/nlp_log.h"
#include "nlp/core/dictionary.h"
#include "nlp/core/dictionary_objects.h"
#include "nlp/core/lingua_sentence.h"
#include "nlp/langdata/alphabet_model.h"
#include "nlp/langdata/alphabet_reader.h"
#include "nlp/langdata/analysis_impl.h"
#include "nlp/langdata/output_text.h"
#include "nlp/langdata/sentence_work.h"
#include "nlp/text/keyword_apply.h"
#include "nlp/text/keyword_container.h"
#include "nlp/text/segment_add_info.h"
#include "nlp/text/text_impl.h"
#include "nlp/util/encoding.h"
#include "src/frontend/cabocha_069/parser_resource.h"
#include "src/frontend/cabocha_069/tree.h"
#include "src/frontend/smecab/smecab.h"
#include "src/frontend/smecab/smecab_dics.h"
#include "src/frontend/smecab/user_word_dic.h"

namespace nlp {

using fe_commlangzu::SentenceWork;
using fe_commlangzu::ZuChunk;
using fe_commlangzu::ZuMorph;
using fe_commlangzu::ZuSent;

LinguaSentence::LinguaSentence(SentenceInput in, Lingua* owner)
    : input(std::move(in)), work(WorkInput(input), owner) {}

fe_commlangzu::SentenceInput LinguaSentence::WorkInput(const SentenceInput& in) {
    fe_commlangzu::SentenceInput w;
    w.text = in.text;
    w.encoding = in.encoding;
    w.position = static_cast<std::int64_t>(in.position);
    w.length = static_cast<std::int64_t>(in.length);
    return w;
}

fe_commlangzu::AnalysisInput LinguaSentence::ElementInput() const {
    fe_commlangzu::AnalysisInput a;
    a.text = input.text != nullptr ? input.text + input.position : nullptr;
    a.length = static_cast<std::size_t>(input.length);
    a.encoding = input.encoding;
    a.utf8 = input.state.text;
    a.replacedSpans = replacedSpans;
    for (const TextSegment& seg : input.state.segments)
        if (const auto* tag = dynamic_cast<const fe_commlangzu::TagAddInfo*>(seg.info.get()))
            a.tagSpans.push_back(
                {&tag->tag, {static_cast<std::int64_t>(seg.start), static_cast<std::int64_t>(seg.length)}});
    a.highlightWhole = highlightWhole;
    return a;
}

namespace {

const FE_SMecab::SMecabDics* MorphologyOf(const Dictionary& d) { return d.morphology(); }

// Bytes of the caller's text that the first `utf8Bytes` bytes of the unit's
// UTF-8 form came from.
std::uint64_t InputBytes(const SentenceInput& in, std::size_t utf8Bytes) {
    if (in.encoding == 0) return utf8Bytes;
    const std::string& u = in.state.text;
    const std::size_t chars = fe_commlangzu::CountChars(utf8Bytes, u.data(), u.size(), 0);
    const char* unit = in.text + in.position;
    const char* end =
        fe_commlangzu::AdvanceChars(chars, unit, static_cast<std::size_t>(in.length), in.encoding);
    return static_cast<std::uint64_t>(end - unit);
}

// Collects one log of the analyzer.
class StringDoSMecabLogger final : public FE_SMecab::ISmecabLogger {
public:
    void Write(const std::string& text) override {
        out += text;
        out += '\n';
    }
    std::string out;
};

}  // namespace

Lingua::Lingua(const Dictionary& dictionary, const GlobalConfig& config)
    : Lingua(dictionary, config, nullptr) {}

Lingua::Lingua(const Dictionary& dictionary, const GlobalConfig& config, FE_SMecab::SMecab* analyzer)
    : dictionary_(dictionary), config_(config) {
    const FE_SMecab::SMecabDics* dics = MorphologyOf(dictionary_);
    if (dics == nullptr) return;
    if (analyzer != nullptr && &analyzer->dics() == dics) {
        smecab_ = analyzer;
        smecab_->SetUserDics({});  // what an earlier call bound is not this call's
    } else {
        ownSmecab_ = std::make_unique<FE_SMecab::SMecab>(*dics);
        smecab_ = ownSmecab_.get();
    }
}

Lingua::~Lingua() = default;

void Lingua::SetUserDics(UserWordDics* words, UserKeywordDics* keywords) {
    const FE_SMecab::SMecabDics* dics = MorphologyOf(dictionary_);
    if (words != nullptr && smecab_ != nullptr && dics != nullptr) {
        std::vector<FE_SMecab::SMecabUserDic> users;
        for (const UserWordDicEntry& entry : words->entries()) {
            FE_SMecab::UserWordDicSet* set = entry.set.get();
            if (set == nullptr || !entry.loaded) continue;
            if (entry.user) {
                std::lock_guard<std::mutex> lock(set->mutex);
                FE_SMecab::UserWordDic::ResolveCosts(set->set, *dics);
            }
            users.push_back({entry.name, &set->set});
        }
        smecab_->SetUserDics(std::move(users));
    }
    if (keywords != nullptr) {
        keywordDics_ = keywords->container() != nullptr ? &keywords->container()->dics() : nullptr;
        // Keyword dictionaries apply only to a dictionary of the standard dialect.
        keywordsEnabled_ = dictionary_.kansai() == 0;
    }
}

void Lingua::LogMorph(const LinguaSentence& sentence) const {
    // The analyzer's logs go to the library's log, not to the dumps.
    for (const int bit : {0x01, 0x02, 0x400})
        if ((config_.dump & bit) != 0) NlpLogText(sentence.morphLogs[bit == 0x01 ? 0 : bit == 0x02 ? 1 : 2]);
}

void Lingua::Dump(int bit, const std::string& text) const {
    if ((config_.dump & bit) == 0) return;
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void Lingua::DumpLattice(int bit, const SentenceWork& work) const {
    if ((config_.dump & bit) == 0) return;
    std::string text;
    work.ToLattice(text);
    Dump(bit, text);
}

bool Lingua::AnalyzeMorph(LinguaSentence& sentence) {
    SentenceWork& work = sentence.work;
    const TextAttrState& state = sentence.input.state;
    ZuSent* sent = work.AppendSent(ZuSent());
    work.AppendChunk(ZuChunk());

    const std::string& text = state.text;
    for (const TextSegment& seg : state.segments) {
        const fe_commlangzu::SegmentAddInfo* info = seg.info.get();
        // A ruby, or the marks around one read by its reading: one highlight
        // covers the input.
        if (const auto* ignored = dynamic_cast<const fe_commlangzu::IgnoredAddInfo*>(info)) {
            if (ignored->flag) sentence.highlightWhole = true;
        } else if (dynamic_cast<const fe_commlangzu::RubyAddInfo*>(info) != nullptr) {
            sentence.highlightWhole = true;
        }
    }

    std::vector<ZuMorph> found;
    FE_SMecab::SMecabAnalysisResult result;
    if (smecab_ != nullptr) {
        FE_SMecab::SMecabSentence s;
        s.text = text.data();
        s.length = text.size();
        s.segments = &state.segments;
        s.startAttrs = &state.startAttrs;
        s.defaultAttrs = &state.defaultAttrs;
        s.breakMark = state.cut;
        StringDoSMecabLogger nodeLog, positionLog, textLog;
        const int dump = config_.dump;
        FE_SMecab::SMecabSentenceFlags flags;
        smecab_->AnalyzeSentence(result, s, found, &flags, (dump & 0x400) != 0 ? &nodeLog : nullptr,
                                 (dump & 0x01) != 0 ? &positionLog : nullptr,
                                 (dump & 0x02) != 0 ? &textLog : nullptr);
        sentence.morphLogs[0] = std::move(positionLog.out);
        sentence.morphLogs[1] = std::move(textLog.out);
        sentence.morphLogs[2] = std::move(nodeLog.out);
        if (sent != nullptr) {
            if (flags.paragraph != 0) sent->frameKind = 1;
            if (flags.boundary != 0) sent->endMark = flags.boundary;
        }
    } else {
        // No morphology: the tags still reach the later stages.
        ZuMorph carrier;
        carrier.srcOffset = 0;
        carrier.srcLength = 0;
        for (const TextSegment& seg : state.segments)
            if (const auto* tag = dynamic_cast<const fe_commlangzu::TagAddInfo*>(seg.info.get());
                tag != nullptr && (seg.kind == kSegTag || seg.kind == kSegEosTag))
                carrier.tags.push_back(&tag->tag);
        if (!carrier.tags.empty()) found.push_back(std::move(carrier));
    }

    // Morphemes of a replacement or substitute text name its segment; the
    // later stages index the replaced stretches instead.
    std::vector<std::pair<std::int64_t, std::int64_t>> replaced;  // segment, index in replacedSpans
    for (ZuMorph& m : found) {
        if (m.srcSegment >= 0) {
            const auto seg = static_cast<std::size_t>(m.srcSegment);
            auto it = std::find_if(replaced.begin(), replaced.end(),
                                   [&](const auto& r) { return r.first == m.srcSegment; });
            if (it == replaced.end() && seg < state.segments.size()) {
                const TextSegment& s = state.segments[seg];
                replaced.emplace_back(m.srcSegment, static_cast<std::int64_t>(sentence.replacedSpans.size()));
                sentence.replacedSpans.push_back(
                    {static_cast<std::int64_t>(s.start), static_cast<std::int64_t>(s.length)});
                it = replaced.end() - 1;
            }
            if (it != replaced.end()) {
                const fe_commlangzu::SourceSpan& span =
                    sentence.replacedSpans[static_cast<std::size_t>(it->second)];
                m.srcSegment = it->second;
                m.srcOffset = span.offset;
                m.srcLength = span.length;
            } else {
                m.srcSegment = -1;
            }
        }
        work.AppendMorph(m);
    }
    work.kanaTexts.insert(work.kanaTexts.end(), result.kanaTexts.begin(), result.kanaTexts.end());
    work.morphResult.values = result.values;
    std::uint64_t consumed = sentence.input.length;
    // Stopped early: the rest of the unit is the next sentence.
    if (result.status == 1 && result.endOffset > 0)
        consumed = InputBytes(sentence.input, static_cast<std::size_t>(result.endOffset));
    work.morphResult.consumed = static_cast<std::int64_t>(consumed);
    return true;
}

bool Lingua::ReadAlphabet(LinguaSentence& sentence) {
    const auto* model = dictionary_.alphabetModel();
    fe_commlangzu::ReadAlphabetWords(model != nullptr ? &model->model() : nullptr, sentence.work,
                                     &sentence.input.state.startAttrs, &sentence.input.state.defaultAttrs);
    return true;
}

bool Lingua::Chunk(LinguaSentence& sentence) {
    const auto* resource = dictionary_.dependencyParser();
    if (resource == nullptr) return false;
    const CaboCha::ParserImpl& parser = resource->parser();
    SentenceWork& work = sentence.work;
    std::string lattice;
    for (const ZuSent* s = work.sents.head; s != nullptr && !s->IsEnd(); s = s->NextElem()) {
        const ZuMorph* end = s->GrandchildEnd();
        const ZuChunk* first = s->firstChunk;
        bool any = false;
        for (const ZuMorph* m = first != nullptr ? first->firstMorph : nullptr;
             m != nullptr && m != end && !m->IsEnd(); m = m->NextElem()) {
            std::string line;
            m->ToLatticeLine(line);
            lattice += line;
            lattice += '\n';
            any = true;
        }
        if (any) lattice += "EOS\n";
    }
    Dump(0x10, lattice);
    if (lattice.empty()) return true;
    if (!tree_) tree_ = std::make_unique<CaboCha::Tree>();
    tree_->charset = parser.charset();
    tree_->posset = parser.posset();
    tree_->output_layer = parser.output_layer();
    if (!tree_->Read(lattice.data(), lattice.size(), CaboCha::INPUT_POS) ||
        parser.parse(tree_.get()) == nullptr) {
        NlpLog("Lingua::Chunk() %s", tree_->allocator()->log.Text());
        tree_->allocator()->Reset();
        return false;
    }
    const char* parsed = tree_->ToText(CaboCha::FORMAT_LATTICE);
    if (parsed != nullptr) work.FromLattice(parsed);
    tree_->allocator()->Reset();
    return parsed != nullptr;
}

bool Lingua::ReadNumbers(LinguaSentence& sentence) {
    const auto* rules = dictionary_.numberRules();
    if (rules == nullptr) return true;
    SentenceWork& work = sentence.work;
    rules->PrepareSentence(numberState_, work);
    TextAttrs attrs = sentence.input.state.startAttrs;
    const TextAttrs& defaults = sentence.input.state.defaultAttrs;
    for (ZuSent* s = work.sents.head; s != nullptr && !s->IsEnd(); s = s->NextElem()) {
        const ZuChunk* end = s->ChildEnd();
        for (ZuChunk* c = s->firstChunk; c != nullptr && c != end && !c->IsEnd();) {
            // Chunks cut off inside [c, next) belong to this call already.
            ZuChunk* next = c->NextElem();
            if (!rules->Apply(numberState_, work, c, next, attrs, defaults)) return true;
            c = next;
        }
    }
    return true;
}

bool Lingua::PredictPauses(LinguaSentence& sentence) {
    if (const auto* predictor = dictionary_.pausePredictor()) predictor->Apply(sentence.work);
    return true;
}

std::string Lingua::MakeOutput(LinguaSentence& sentence) {
    fe_commlangzu::OutputTextMaker maker;
    maker.active = 1;
    maker.outputPositions = config_.outPos ? 1 : 0;
    maker.kansai = dictionary_.kansai() == 1 ? 1 : 0;
    maker.maxPhraseMorae = 15;
    maker.minPhraseMorae = 5;
    maker.work = &sentence.work;
    maker.bosWaitFirst = config_.bosWaitFirst;
    maker.eosWaitLast = config_.eosWaitLast;
    // The work record carries neither the text's highlight flag nor the
    // input's UTF-8 form: the output takes them from the sentence.
    const fe_commlangzu::AnalysisInput input = sentence.ElementInput();
    fe_commlangzu::OutputSource source;
    source.input = &input;
    source.highlight = sentence.input.state.defaultAttrs.creationFlag;
    source.state = &sentence.input.state;
    source.alphabetReading = [this](const fe_commlangzu::ZuPWord& word) { return AlphabetReading(word); };
    std::string text = fe_commlangzu::MakeOutputText(maker, nullptr, source);
    text.resize(std::strlen(text.c_str()));
    return Cp932ToUtf8(text.data(), text.size(), " ");
}

std::string Lingua::AlphabetReading(const fe_commlangzu::ZuPWord&) { return std::string(); }

std::unique_ptr<LinguaSentence> Lingua::AnalyzeSentences(IText& text, bool) {
    auto* impl = dynamic_cast<TextImpl*>(&text);
    if (impl == nullptr) return nullptr;
    // A sentence analysed again after a ruby decision reads the ruby the
    // other way, so the decisions are bounded by the rubies of the unit.
    for (int round = 0;; ++round) {
        auto sentence = std::make_unique<LinguaSentence>(
            impl->GetCurrentInput(keywordsEnabled_ ? keywordDics_ : nullptr), this);
        if ((config_.exec & 0x04) == 0) {
            sentence->work.morphResult.consumed = static_cast<std::int64_t>(sentence->input.length);
            return sentence;
        }
        AnalyzeMorph(*sentence);
        const std::vector<std::int32_t>& values = sentence->work.morphResult.values;
        if (values.empty() || round >= 64) {
            LogMorph(*sentence);
            DumpLattice(0x04, sentence->work);
            return sentence;
        }
        AdvanceResult decisions;
        for (std::int32_t v : values) decisions.rubyDecisions.emplace_back(v, 1);
        impl->Advance(decisions);
    }
}

void Lingua::Analyze(IText& text, bool flag, std::string* out, IAnalysis* analysis, int parts,
                     std::int64_t* position) {
    if (out != nullptr) out->clear();
    if (text.IsAtEnd()) return;
    std::unique_ptr<LinguaSentence> sentence = AnalyzeSentences(text, flag);
    if (!sentence) {
        NlpLog("Lingua::Analyze() the text object cannot be analysed.");
        return;
    }
    auto& impl = static_cast<TextImpl&>(text);  // AnalyzeSentences checked it
    AdvanceResult advance;
    advance.consumed = static_cast<std::uint64_t>(sentence->work.morphResult.consumed);
    advance.skipRegion = sentence->input.state.skipRegion != 0;
    if (out == nullptr && analysis == nullptr) {
        impl.Advance(advance);
        return;
    }
    SentenceWork& work = sentence->work;
    if (work.input.length > 0) work.BuildSurfaceText();
    const int exec = config_.exec;
    if ((exec & 0x08) != 0) {
        ReadAlphabet(*sentence);
        DumpLattice(0x08, work);
    }
    if ((exec & 0x10) != 0 && !Chunk(*sentence)) NlpLog("Lingua::Analyze() the dependency parse failed.");
    if ((exec & 0x20) != 0) {
        ReadNumbers(*sentence);
        DumpLattice(0x20, work);
    }
    if ((exec & 0x40) != 0) {
        PredictPauses(*sentence);
        if ((config_.dump & 0x40) != 0) {
            std::string xml;
            work.ToXml(xml);
            Dump(0x40, xml);
        }
    }
    std::string output = MakeOutput(*sentence);
    Dump(0x80, output + "\n");
    impl.Advance(advance);
    if (out != nullptr) *out = std::move(output);

    auto* result = dynamic_cast<fe_commlangzu::AnalysisImpl*>(analysis);
    if (result == nullptr) return;
    result->highlight.elements.clear();
    result->phrase.elements.clear();
    result->accent.elements.clear();
    const fe_commlangzu::AnalysisInput input = sentence->ElementInput();
    std::int64_t next = position != nullptr ? *position : 0;
    for (const ZuSent* s = work.sents.head; s != nullptr && !s->IsEnd(); s = s->NextElem()) {
        // The builders make the elements of one sentence; keep them all.
        if ((parts & 1) != 0) {
            std::vector<fe_commlangzu::HighlightAnalysisElmImpl> elements;
            next = fe_commlangzu::BuildHighlightElements(elements, input, *s, next);
            result->highlight.elements.insert(result->highlight.elements.end(), elements.begin(),
                                              elements.end());
        }
        if ((parts & 2) != 0) {
            std::vector<fe_commlangzu::PhraseAnalysisElmImpl> elements;
            fe_commlangzu::BuildPhraseElements(elements, input, *s);
            result->phrase.elements.insert(result->phrase.elements.end(), elements.begin(), elements.end());
        }
        if ((parts & 4) != 0) {
            std::vector<fe_commlangzu::AccentAnalysisElmImpl> elements;
            fe_commlangzu::BuildAccentElements(elements, input, *s);
            result->accent.elements.insert(result->accent.elements.end(), elements.begin(), elements.end());
        }
    }
    // Elements name stretches of the caller's whole text. Their prosodic
    // words go with this sentence's work record.
    for (auto& e : result->highlight.elements) {
        e.text = sentence->input.text;
        e.firstPWord = nullptr;
    }
    for (auto& e : result->phrase.elements) e.text = sentence->input.text;
    for (auto& e : result->accent.elements) e.text = sentence->input.text;
    if (position != nullptr) *position = next;
}

std::string Lingua::AnalyzeToString(IText& text, bool flag) {
    std::string out;
    Analyze(text, flag, &out, nullptr, 0, nullptr);
    return out;
}

void Lingua::AnalyzeToAnalysis(IText& text, IAnalysis& analysis, int parts, bool flag) {
    std::int64_t position = 0;
    Analyze(text, flag, nullptr, &analysis, parts, &position);
}

void Lingua::AnalyzeInPlace(IText& text, bool flag) { Analyze(text, flag, nullptr, nullptr, 0, nullptr); }

}  // namespace nlp
