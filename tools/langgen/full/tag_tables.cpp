/*
 * Reduces detailed tags to coarse parts of speech by scanning small constant tables. The other
 * tests build on that result: the open-class test calls the reduction itself, while the
 * function-class and lexicon tests expect a string that is already coarse. The Penn mapping stands
 * apart and yields a detailed tag, which can then be reduced like any other. Nothing here keeps
 * state between calls.
 */
#include "tools/langgen/full/tag_tables.h"

#include <algorithm>
#include <iterator>

namespace langgen {

namespace {

// Also serves the Penn table below, where the second field holds a detailed tag instead of a
// coarse one.
struct CoarseRow {
    std::string_view tag;
    std::string_view pos;
};

// Brown's tags; forms with * (negated) and $ (possessive) fall back on these.
constexpr CoarseRow kCoarse[] = {
    {"at", "det"},   {"dt", "det"},   {"dti", "det"},   {"dts", "det"},  {"dtx", "det"},  {"abn", "det"},
    {"abx", "det"},  {"in", "in"},    {"cs", "in"},     {"cc", "cc"},    {"md", "md"},    {"to", "to"},
    {"pp$", "pps"},  {"pp$$", "pps"}, {"wps", "wp"},    {"wpo", "wp"},   {"wp$", "wp"},   {"wdt", "wp"},
    {"wrb", "wp"},   {"wql", "wp"},   {"be", "aux"},    {"bed", "aux"},  {"bedz", "aux"}, {"beg", "aux"},
    {"bem", "aux"},  {"ben", "aux"},  {"ber", "aux"},   {"bez", "aux"},  {"hv", "aux"},   {"hvd", "aux"},
    {"hvg", "aux"},  {"hvn", "aux"},  {"hvz", "aux"},   {"do", "aux"},   {"dod", "aux"},  {"doz", "aux"},
    {"nn", "n"},     {"nns", "n"},    {"np", "n"},      {"nps", "n"},    {"nr", "n"},     {"nrs", "n"},
    {"vb", "v"},     {"vbz", "v"},    {"vbg", "v"},     {"vbd", "v_p"},  {"vbn", "v_p"},  {"jj", "j"},
    {"jjr", "j"},    {"jjs", "j"},    {"jjt", "j"},     {"ap", "j"},     {"rb", "r"},     {"rbr", "r"},
    {"rbt", "r"},    {"rn", "r"},     {"rp", "r"},      {"ql", "r"},     {"qlp", "r"},    {"abl", "r"},
    {"*", "r"},      {"pps", "pron"}, {"ppss", "pron"}, {"ppo", "pron"}, {"ppl", "pron"}, {"ppls", "pron"},
    {"pn", "pron"},  {"ex", "pron"},  {"cd", "num"},    {"od", "num"},   {"uh", "uh"},    {".", "punc"},
    {",", "punc"},   {":", "punc"},   {"--", "punc"},   {"(", "punc"},   {")", "punc"},   {"``", "quote"},
    {"''", "quote"}, {"'", "quote"},
};

const CoarseRow* Find(std::string_view tag) {
    const auto at = std::find_if(std::begin(kCoarse), std::end(kCoarse),
                                 [&](const CoarseRow& row) { return row.tag == tag; });
    return at == std::end(kCoarse) ? nullptr : at;
}

}  // namespace

std::string CoarsePos(std::string_view tag) {
    const std::size_t plus = tag.find('+');
    // A plus in first position is not a separator, since cutting there would leave an empty tag.
    // "ppss+md" becomes "ppss" and so "pron".
    if (plus != std::string_view::npos && plus > 0) tag = tag.substr(0, plus);
    // The whole tag is tried before any mark is stripped, because some marks are part of a row's
    // name: "pp$" is "pps", while a bare "pp" has no row.
    if (const CoarseRow* row = Find(tag)) return std::string(row->pos);
    // One mark goes at a time, with a lookup after each: "bedz*" becomes "bedz" and gives "aux".
    // The size test keeps a lone mark from being stripped to nothing.
    while (tag.size() > 1 && (tag.back() == '*' || tag.back() == '$')) {
        tag.remove_suffix(1);
        if (const CoarseRow* row = Find(tag)) return std::string(row->pos);
    }
    return "other";
}

std::string TagOfPennTag(std::string_view penn) {
    static constexpr CoarseRow kPenn[] = {
        {"nn", "nn"},   {"nns", "nns"}, {"nnp", "np"},  {"nnps", "nps"}, {"vb", "vb"}, {"vbp", "vb"},
        {"vbz", "vbz"}, {"vbd", "vbd"}, {"vbn", "vbn"}, {"vbg", "vbg"},  {"jj", "jj"}, {"jjr", "jjr"},
        {"jjs", "jjt"}, {"rb", "rb"},   {"rbr", "rbr"}, {"rbs", "rbt"},  {"cd", "cd"}, {"uh", "uh"},
    };
    // The match is exact and case-sensitive, so the caller must pass lower case: "nnp" gives "np",
    // "NNP" gives an empty string.
    for (const CoarseRow& row : kPenn) {
        if (row.tag == penn) return std::string(row.pos);
    }
    return "";
}

bool IsFunctionClass(std::string_view pos) {
    return std::any_of(std::begin(kFunctionClasses), std::end(kFunctionClasses),
                       [&](const char* name) { return pos == name; });
}

bool IsOpenClassTag(std::string_view tag) {
    const std::string pos = CoarsePos(tag);
    // Compounds count by their first part, so "nn+bez" is open because "nn" is "n".
    return pos == "n" || pos == "v" || pos == "v_p" || pos == "j" || pos == "r" || pos == "num";
}

bool PosAgreesWithLexicon(std::string_view pos, std::string_view lexicon_pos) {
    if (lexicon_pos.empty() || lexicon_pos == "nil") return true;
    if (lexicon_pos == "n") return pos == "n";
    // The letter v takes every verbal class, auxiliaries included, but v_p below refuses a plain
    // "v".
    if (lexicon_pos == "v") return pos == "v" || pos == "v_p" || pos == "aux" || pos == "md";
    if (lexicon_pos == "v_p") return pos == "v_p" || pos == "aux";
    if (lexicon_pos == "j") return pos == "j";
    if (lexicon_pos == "dt") return pos == "det";
    return false;
}

}  // namespace langgen
