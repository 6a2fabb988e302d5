#include "engine/frontend/japanese/japanese_word_builder.h"

#include <stdexcept>

#include "common/text/utf8.h"
#include "engine/frontend/japanese/njd_node.h"
#include "engine/frontend/japanese/open_jtalk_analyzer.h"
#include "engine/frontend/japanese/text2mecab.h"
#include "engine/label/char_range.h"

namespace orvane2 {
namespace {

constexpr size_t kMaxBytes = 1023;

std::string Lookup(const std::map<std::string, std::string>& table, const std::string& key) {
    auto it = table.find(key);
    return it == table.end() ? std::string() : it->second;
}

// Cuts at most `limit` bytes, never inside a UTF-8 character.
void CutUtf8(std::string& text, size_t limit) {
    if (text.size() <= limit) return;
    size_t cut = limit;
    while (cut > 0 && sorvel::utf8::IsContinuationByte(static_cast<unsigned char>(text[cut]))) --cut;
    text.resize(cut);
}

}  // namespace

std::string JapaneseLabelTables::PosCode(const std::string& pos, const std::string& g1, const std::string& g2,
                                         const std::string& g3) const {
    for (const auto& e : posConvertList) {
        if (e[0] == pos && (e[1] == "*" || e[1] == g1) && (e[2] == "*" || e[2] == g2) &&
            (e[3] == "*" || e[3] == g3)) {
            const std::string code = Lookup(labelPosTable, e[4]);
            return code.empty() ? "xx" : code;
        }
    }
    return "xx";
}

std::string JapaneseLabelTables::CtypeCode(const std::string& ctype) const {
    const std::string code = Lookup(labelCtypeTable, Lookup(ctypeConvertTable, ctype));
    return code.empty() ? "xx" : code;
}

std::string JapaneseLabelTables::CformCode(const std::string& cform) const {
    const std::string code = Lookup(labelCformTable, Lookup(cformConvertTable, cform));
    return code.empty() ? "xx" : code;
}

void JapaneseLabelTables::Clear() {
    posConvertList.clear();
    ctypeConvertTable.clear();
    cformConvertTable.clear();
    labelPosTable.clear();
    labelCtypeTable.clear();
    labelCformTable.clear();
}

void NormalizeJapaneseText(StructuredText::DataManager& text) {
    for (std::uint64_t w = 0; w < text.GetNumberOfWords(); ++w) {
        StructuredText::Word& word = *text.GetWord(w);
        if (word.GetText().empty()) continue;
        if (word.HasAttribute("hl")) {
            std::string hl = word.GetAttribute("hl");
            for (char& c : hl) {
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            }
            word.SetAttribute("hl", hl);
        }
        std::string normalised;
        Text2Mecab(word.GetText(), normalised);
        if (word.IsFixed()) CutUtf8(normalised, kMaxBytes);
        word.SetText(normalised);
        word.GetSyllables().clear();
    }
}

bool CheckJapaneseText(const ICharRange& range, StructuredText::DataManager& text) {
    for (std::uint64_t w = 0; w < text.GetNumberOfWords(); ++w) {
        StructuredText::Word& word = *text.GetWord(w);
        if (!word.HasAttribute("pronunciation")) continue;
        const std::string value = word.GetAttribute("pronunciation");
        std::string out;
        for (size_t pos = 0; pos < value.size();) {
            const std::uint64_t size = range.GetCharSize(static_cast<std::uint8_t>(value[pos]));
            if (size == 0 || size > value.size() - pos) return false;
            char32_t cp = 0;
            if (size == 3 && sorvel::utf8::Decode(value.data() + pos, 3, cp) == 3) {
                if (cp >= 0x3041 && cp <= 0x3093) {
                    sorvel::utf8::Append(out, cp + 0x60);
                } else if ((cp >= 0x30A1 && cp <= 0x30F4) || cp == 0x30FC || cp == 0x2019) {
                    out.append(value, pos, 3);
                }
            }
            pos += size;
        }
        CutUtf8(out, kMaxBytes);
        word.SetAttribute("pronunciation", out);
    }
    return true;
}

bool MakeJapaneseWords(const NJD& njd, const std::vector<AccentPhraseInfo>& infos, bool hlLoaded,
                       const JapaneseLabelTables& tables, const std::string& input,
                       StructuredText::DataManager& text) {
    std::string normalised;
    std::vector<int64_t> starts;
    std::vector<int64_t> ends;
    Text2Mecab(input, normalised, &starts, &ends);

    auto span = [](const NJDNode* n) { return static_cast<long long>(n->end) - n->start; };
    const NJDNode* node = njd.head;
    for (std::uint64_t w = 0; w < text.GetNumberOfWords(); ++w) {
        StructuredText::Word* word = text.GetWord(w);
        std::map<std::string, std::string> saved;
        for (const char* key : {"hl", "chain", "is_exclamation", "is_question", "is_leader"}) {
            saved[key] = word->GetAttribute(key);
        }
        const std::map<std::string, std::string> all = word->GetAttributes();
        for (const auto& entry : all) word->RemoveAttribute(entry.first);
        if (hlLoaded && !saved["hl"].empty()) word->SetAttribute("_tmphl", saved["hl"]);
        for (const char* key : {"chain", "is_exclamation", "is_question", "is_leader"}) {
            if (!saved[key].empty()) word->SetAttribute(key, saved[key]);
        }
        long long remaining = static_cast<long long>(word->GetText().size());
        while (node != nullptr && remaining != span(node) && remaining > span(node)) {
            text.InsertWord(w, node->string, false, true);
            ++w;
            remaining -= span(node);
            node = node->next;
        }
        word = text.GetWord(w);
        if (node == nullptr) break;
        if (!word->IsFixed()) word->SetText(node->string);
        node = node->next;
    }
    // Units the digit pass put after the last digit (９：１５ gains 分) cover
    // no text: they become words of their own at the end.
    for (; node != nullptr && span(node) == 0; node = node->next)
        text.InsertWord(text.GetNumberOfWords(), node->string, false, true);

    if (njd.Size() != text.GetNumberOfWords()) return false;
    size_t record = 0;
    size_t moraInRecord = 0;
    std::uint64_t w = 0;
    for (const NJDNode* n = njd.head; n != nullptr; n = n->next, ++w) {
        StructuredText::Word& word = *text.GetWord(w);
        const std::pair<const char*, const std::string*> fields[] = {{"pos", &n->pos},
                                                                     {"pos_group1", &n->pos_group1},
                                                                     {"pos_group2", &n->pos_group2},
                                                                     {"pos_group3", &n->pos_group3},
                                                                     {"ctype", &n->ctype},
                                                                     {"cform", &n->cform},
                                                                     {"original", &n->orig},
                                                                     {"_read", &n->read}};
        for (const auto& [key, value] : fields) {
            if (!value->empty() && *value != "*") word.SetAttribute(key, *value);
        }
        word.SetAttribute("_accent_phrase_accent", std::to_string(n->acc));
        word.SetAttribute("_accent_phrase_chain", std::to_string(n->chain_flag));
        if (n->start >= 0 && static_cast<size_t>(n->start) < starts.size() && n->end > n->start &&
            static_cast<size_t>(n->end) <= ends.size()) {
            word.SetAttribute("begin_byte_index", std::to_string(starts[static_cast<size_t>(n->start)]));
            word.SetAttribute("end_byte_index", std::to_string(ends[static_cast<size_t>(n->end) - 1]));
        }
        word.SetAttribute("pronunciation", n->pron);
        if (n != njd.head && n->chain_flag == 0) {
            ++record;
            moraInRecord = 0;
        }
        if (!n->string.empty()) {
            if (infos.empty()) throw std::logic_error("node info list is empty.");
            if (record >= infos.size()) throw std::logic_error("Invalid index");
            const int moras = n->pron.empty() ? 0 : n->mora_size;
            if (moras > 0) {
                const std::string& hl = infos[record].hl;
                if (moraInRecord + static_cast<size_t>(moras) > hl.size())
                    throw std::logic_error("Invalid index");
                if (hlLoaded) {
                    std::string own;
                    if (n->acc > moras) {
                        own = "l" + std::string(static_cast<size_t>(moras - 1), 'h');
                    } else {
                        MakeHlPattern(moras, n->acc, own);
                    }
                    word.SetAttribute("hl", own);
                    word.SetAttribute("_dict_accent", std::to_string(n->acc));
                } else {
                    word.SetAttribute("hl", hl.substr(moraInRecord, static_cast<size_t>(moras)));
                }
                moraInRecord += static_cast<size_t>(moras);
            }
        }
        word.SetFixed(true);
    }

    for (std::uint64_t i = 0; i < text.GetNumberOfWords(); ++i) {
        StructuredText::Word& word = *text.GetWord(i);
        if (word.IsMark()) continue;
        word.SetAttribute("_word_class",
                          tables.PosCode(word.GetAttribute("pos"), word.GetAttribute("pos_group1"),
                                         word.GetAttribute("pos_group2"), word.GetAttribute("pos_group3")));
        word.SetAttribute("_lang_dependent_attr1", tables.CtypeCode(word.GetAttribute("ctype")));
        word.SetAttribute("_lang_dependent_attr2", tables.CformCode(word.GetAttribute("cform")));
        word.SetAttribute("_lang_dependent_attr3", word.GetAttribute("hl"));
        word.SetAttribute("_lang_dependent_attr4", word.GetAttribute("_dict_accent"));
    }
    return true;
}

}  // namespace orvane2
