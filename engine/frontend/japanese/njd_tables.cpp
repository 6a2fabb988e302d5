#include "engine/frontend/japanese/njd_tables.h"

#include <sstream>

#include "common/text/utf8.h"

namespace orvane2 {
namespace {

// Katakana morae, space separated. Digraphs and singles; matching always
// takes the longest entry, so the order here does not matter.
const char kKatakanaMorae[] =
    "ヴョ ヴュ ヴャ ヴォ ヴェ ヴィ ヴァ ヴ ン ヲ ヱ ヰ ワ ヮ ロ レ ル リョ リュ リャ リェ リ ラ ヨ ョ ユ ュ ヤ ャ "
    "モ メ ム ミョ ミュ ミャ ミェ ミ マ ポ ボ ホ ペ ベ ヘ プ ブ フォ フェ フィ ファ フュ フ ピョ ピュ ピャ ピェ ピ "
    "ビョ ビュ ビャ ビェ ビ ヒョ ヒュ ヒャ ヒェ ヒ パ バ ハ ノ ネ ヌ ニョ ニュ ニャ ニェ ニ ナ ドゥ ド トゥ ト "
    "デョ デュ デャ ディ デ テョ テュ テャ ティ テ ヅ ツォ ツェ ツィ ツァ ツ ッ ヂ チョ チュ チャ チェ チ ダ タ "
    "ゾ ソ ゼ セ ズィ ズ スィ ス ジョ ジュ ジャ ジェ ジ ショ シュ シャ シェ シ ザ サ ゴ コ グヮ グ クヮ ク ギョ ギュ "
    "ゲ ケ ギャ ギェ ギ キョ キュ キャ キェ キ ガ カ ヶ ヵ ウォ ウェ ウィ ウ ゥ イェ イ ィ エ ェ オ ォ ア ァ ー";

// Hiragana is katakana shifted down by 0x60 code points.
std::string ToHiragana(const std::string& kata) {
    std::string out;
    for (size_t i = 0; i < kata.size();) {
        char32_t cp = 0;
        const size_t length = sorvel::utf8::Decode(kata.data() + i, kata.size() - i, cp);
        if (length != 3 || cp < 0x30A1 || cp > 0x30F6)
            return std::string();  // no hiragana spelling (ヷ..., ー)
        sorvel::utf8::Append(out, cp - 0x60);
        i += length;
    }
    return out;
}

std::vector<KanaMora> Build() {
    std::vector<KanaMora> list;
    std::istringstream in(kKatakanaMorae);
    std::string mora;
    std::vector<std::string> katakana;
    while (in >> mora) katakana.push_back(mora);
    for (const std::string& k : katakana) list.push_back({k, k, 1});
    for (const std::string& k : katakana) {
        std::string h = ToHiragana(k);
        if (!h.empty()) list.push_back({h, k, 1});
    }
    return list;
}

}  // namespace

const std::vector<KanaMora>& KanaMoraList() {
    static const std::vector<KanaMora> list = Build();
    return list;
}

const KanaMora* MatchKanaMora(const std::string& text, size_t pos) {
    const KanaMora* best = nullptr;
    for (const KanaMora& m : KanaMoraList()) {
        if ((best == nullptr || m.kana.size() > best->kana.size()) &&
            text.compare(pos, m.kana.size(), m.kana) == 0) {
            best = &m;
        }
    }
    return best;
}

int CountKanaMorae(const std::string& text) {
    int morae = 0;
    for (size_t pos = 0; pos < text.size();) {
        const KanaMora* mora = MatchKanaMora(text, pos);
        if (mora == nullptr) {
            ++pos;
            continue;
        }
        morae += mora->morae;
        pos += mora->kana.size();
    }
    return morae;
}

bool IsSingleKanaMora(const std::string& text) {
    for (const KanaMora& m : KanaMoraList()) {
        if (m.kana == text) return true;
    }
    return false;
}

const std::vector<SymbolPron>& SymbolPronList() {
    // Punctuation and brackets pause; signs that have a spoken name read it.
    static const std::vector<SymbolPron> list = {
        {"？", "？"},         {"！", "、"},       {"。", "、"},       {"，", "、"},
        {"．", "、"},         {"、", "、"},       {"・", "、"},       {"：", "、"},
        {"；", "、"},         {"…", "、"},        {"‥", "、"},        {"「", "、"},
        {"」", "、"},         {"『", "、"},       {"』", "、"},       {"（", "、"},
        {"）", "、"},         {"［", "、"},       {"］", "、"},       {"｛", "、"},
        {"｝", "、"},         {"〈", "、"},       {"〉", "、"},       {"《", "、"},
        {"》", "、"},         {"【", "、"},       {"】", "、"},       {"〔", "、"},
        {"〕", "、"},         {"“", "、"},        {"”", "、"},        {"‘", "、"},
        {"’", "、"},          {"＂", "、"},       {"＇", "、"},       {"／", "、"},
        {"＼", "、"},         {"｜", "、"},       {"～", "、"},       {"〜", "、"},
        {"％", "パーセント"}, {"＆", "アンド"},   {"＋", "プラス"},   {"＝", "イコール"},
        {"＠", "アット"},     {"＃", "シャープ"}, {"＄", "ドル"},     {"￥", "エン"},
        {"℃", "ド"},          {"×", "カケル"},    {"÷", "ワル"},      {"＜", "ショーナリ"},
        {"＞", "ダイナリ"},   {"※", "コメ"},      {"〒", "ユービン"},
    };
    return list;
}

const std::vector<ContextPron>& ContextPronList() {
    static const std::vector<ContextPron> list = {
        // "throughout": 世界中, 一日中, 今年中 ...
        {"中",
         {"世界", "日本", "国",   "町",   "村",   "家", "体", "学校", "会社", "一日", "一晩",
          "一年", "今日", "今年", "今月", "今週", "年", "夜", "午前", "午後", "部屋"},
         "",
         "ジュー"},
        // 何 before a counter (何人, 何回, 何時) reads ナン.
        {"何", {}, "助数詞", "ナン"},
        // 何 before the タ, ダ and ナ rows (何です, 何の, 何だ) reads ナン too.
        {"何", {}, "", "ナン", {"タ", "チ", "ツ", "テ", "ト", "ダ", "デ", "ド", "ナ", "ノ"}},
    };
    return list;
}

const std::vector<DevoicingRule>& DevoicingRules() {
    static const std::vector<DevoicingRule> rules = {
        {{"スィ", "ス"}, {"カ", "キ", "ク", "ケ", "コ", "タ", "チ", "ツ", "テ", "ト",
                          "ハ", "ヒ", "フ", "ヘ", "ホ", "パ", "ピ", "プ", "ペ", "ポ"}},
        {{"フィ", "ヒ", "フ"}, {"カ", "キ", "ク", "ケ", "コ", "サ", "シ", "ス", "セ", "ソ",
                                "タ", "チ", "ツ", "テ", "ト", "パ", "ピ", "プ", "ペ", "ポ"}},
        {{"キュ", "シュ", "チュ", "ツィ", "ヒュ", "ピュ", "テュ", "トゥ", "ティ", "キ", "ク", "シ", "チ",
          "ツ", "ピ", "プ"},
         {"カ", "キ", "ク", "ケ", "コ", "サ", "シ", "ス", "セ", "ソ", "タ", "チ", "ツ",
          "テ", "ト", "ハ", "ヒ", "フ", "ヘ", "ホ", "パ", "ピ", "プ", "ペ", "ポ"}},
    };
    return rules;
}

}  // namespace orvane2
