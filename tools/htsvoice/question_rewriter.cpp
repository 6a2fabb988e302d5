/*
 * Finds which of the 53 label fields an HTS question pattern tests and writes the same test over
 * our labels. Both layouts are cut at their stars into delimiter lists, so one field number
 * indexes either list. FindVoiceField fits a pattern against the voice's layout, RewriteField sets
 * the mapped value between our delimiters, and the line and text functions apply this to whole
 * tree files. The two delimiter lists, built on first use, are the only state kept between calls.
 */
#include "tools/htsvoice/question_rewriter.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/label/label_formats.h"

namespace htsvoice {

namespace {

// Field numbers of the layout (p1 = 0 ... j3 = 52).
constexpr int kFieldCount = 53;
constexpr int kLastPhone = 4;  // p5
constexpr int kPhraseWords = 44;  // h2
constexpr int kPhraseTone = 47;   // h5

// Entry n is the text left of field n and entry n + 1 the text right of it, so 53 stars give 54
// entries. A layout that starts and ends with a star has an empty first and last entry, by which
// FindVoiceField knows the two end fields.
std::vector<std::string> Delimiters(std::string_view format) {
    std::vector<std::string> delimiters(1);
    for (char c : format) {
        if (c == '*')
            delimiters.emplace_back();
        else
            delimiters.back() += c;
    }
    return delimiters;
}

const std::vector<std::string>& VoiceDelimiters() {
    static const std::vector<std::string> d = Delimiters(kVoiceLabelFormat);
    return d;
}

const std::vector<std::string>& OurDelimiters() {
    static const std::vector<std::string> d = Delimiters(orvane2::kTalkerLabelFormat);
    return d;
}

// Refusing characters such as "=" and "/" keeps a fit from swallowing a delimiter and the field
// behind it. "#" must pass for the phone h#, and the phrase tone alone may hold "-" and "%", as in
// L-L%.
bool ValidValue(const std::string& value, int field) {
    if (value.empty()) return false;
    for (char c : value) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '#' || c == '?';
        const bool tone = field == kPhraseTone && (c == '-' || c == '%');
        if (!plain && !tone) return false;
    }
    return true;
}

bool IsNumberOrAbsent(const std::string& value) {
    if (value == "x") return true;
    return std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool StartsWith(const std::string& text, std::string_view head) {
    return text.size() >= head.size() && text.compare(0, head.size(), head) == 0;
}

bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Neighbour syllables' stress and accent: the voice's 0 is both "absent"
// and "not stressed", our labels write x for the first.
bool IsNeighbourFlag(int field) { return field == 7 || field == 8 || field == 26 || field == 27; }

// Neighbour counts and word classes, where the voice's 0 only means absent.
bool IsNeighbourCount(int field) {
    switch (field) {
        case 9:            // a3
        case 28:           // c3
        case 29: case 30:  // d1 d2
        case 39: case 40:  // f1 f2
        case 41: case 42:  // g1 g2
        case 48: case 49:  // i1 i2
            return true;
        default:
            return false;
    }
}

bool IsWordClass(int field) { return field == 29 || field == 31 || field == 39; }

// Several results mean that any of them answers yes. A 0 in a1 gives 0 and x, a 0 in a3 gives x
// alone, and a 0 in b1 stays 0.
std::vector<std::string> MapValue(int field, const std::string& value) {
    if (field <= kLastPhone) {
        if (value == "pau" || value == "h#" || value == "brth") return {"sil", "pau"};
        // The voice's labels never hold a flap: its front end wrote t and d
        // where ours writes the flaps tt and dd, so those answer as t and d.
        if (value == "t") return {"t", "tt"};
        if (value == "d") return {"d", "dd"};
        return {value};
    }
    if (value == "0") {
        if (IsNeighbourFlag(field)) return {"0", "x"};
        if (IsNeighbourCount(field)) return {"x"};
    }
    if (IsWordClass(field) && value == "content") return {"cont"};
    return {value};
}

std::string Trimmed(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])) != 0) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])) != 0) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

// Declared static here so that the definition further down, which does not repeat the word, still
// has internal linkage.
static std::vector<std::string> RewriteField(const FieldTest& test);

FieldTest FindVoiceField(const std::string& pattern) {
    const std::vector<std::string>& d = VoiceDelimiters();
    const bool lead = !pattern.empty() && pattern.front() == '*';
    // A lone "*" counts as the leading star only; otherwise the same character would be taken off
    // twice and the body length would wrap below zero.
    const bool trail = pattern.size() > 1 && pattern.back() == '*';
    const std::string body =
        pattern.substr(lead ? 1 : 0, pattern.size() - (lead ? 1 : 0) - (trail ? 1 : 0));
    std::vector<FieldTest> found;
    for (int field = 0; field < kFieldCount; ++field) {
        const std::string& left = d[static_cast<std::size_t>(field)];
        const std::string& right = d[static_cast<std::size_t>(field) + 1];
        // A leading star goes with every field but the first and a trailing star with every field
        // but the last, so "aa^*" can only test p1.
        if (lead == left.empty() || trail == right.empty()) continue;
        FieldTest best;
        // ls and rs count the delimiter characters shown. Next to a star at least one is required,
        // since the star could otherwise end in the middle of the value.
        for (std::size_t ls = lead ? 1 : 0; ls <= left.size(); ++ls) {
            if (!StartsWith(body, std::string_view(left).substr(left.size() - ls))) continue;
            for (std::size_t rs = trail ? 1 : 0; rs <= right.size(); ++rs) {
                if (!EndsWith(body, std::string_view(right).substr(0, rs)) || body.size() < ls + rs) continue;
                std::string value = body.substr(ls, body.size() - ls - rs);
                if (!ValidValue(value, field)) continue;
                // The fit that explains the most delimiter characters wins within a field; on a
                // tie the first one found stays.
                if (best.field < 0 || ls + rs > best.left + best.right) best = {field, value, ls, rs};
            }
        }
        if (best.field >= 0) found.push_back(best);
    }
    // "*=3@*" fits p5 and h2 alike, as both stand between "=" and "@". The value 3 selects h2,
    // while aa selects p5. Fields are tried in rising order, so p5 is the first entry.
    if (found.size() == 2 && found[0].field == kLastPhone && found[1].field == kPhraseWords) {
        return IsNumberOrAbsent(found[1].value) ? found[1] : found[0];
    }
    if (found.size() != 1) {
        throw std::runtime_error("pattern \"" + pattern + "\" tests " +
                                 (found.empty() ? "no field" : "several fields") + " of the voice's labels");
    }
    return found.front();
}

std::vector<std::string> RewritePattern(const std::string& pattern) {
    const FieldTest test = FindVoiceField(pattern);
    std::vector<std::string> out = RewriteField(test);
    // The voice's questions match the whole label line, so "*=x@*" also says
    // yes where p5 is x; the voice was trained that way.
    if (test.field == kPhraseWords && test.value == "x") out.push_back("*=x@*");
    return out;
}

std::vector<std::string> RewriteField(const FieldTest& test) {
    const std::vector<std::string>& d = OurDelimiters();
    const std::string& left = d[static_cast<std::size_t>(test.field)];
    const std::string& right = d[static_cast<std::size_t>(test.field) + 1];
    const bool lead = test.field > 0;
    const bool trail = test.field < kFieldCount - 1;
    std::vector<std::string> out;
    for (const std::string& value : MapValue(test.field, test.value)) {
        if (test.field == kPhraseWords) {
            // "=N^" alone could be read against p5's "=" first: anchor it.
            out.push_back("*/H:*" + left + value + right + "*");
            continue;
        }
        out.push_back((lead ? "*" : "") + left.substr(left.size() - test.left) + value +
                      right.substr(0, test.right) + (trail ? "*" : ""));
    }
    return out;
}

bool SplitQuestionLine(const std::string& line, std::string& name, std::vector<std::string>& patterns) {
    const std::string text = Trimmed(line);
    if (!StartsWith(text, "QS") || text.size() < 3 || std::isspace(static_cast<unsigned char>(text[2])) == 0)
        return false;
    const std::size_t open = text.find('{');
    const std::size_t close = text.rfind('}');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    name = Trimmed(text.substr(2, open - 2));
    // Cleared only once the braces are found, so on a false result the outputs may hold old or
    // partial values and must not be used.
    patterns.clear();
    std::string inside = text.substr(open + 1, close - open - 1);
    std::size_t from = 0;
    while (from <= inside.size()) {
        // The last piece has no comma: the minimum turns npos into the end of the text, and the
        // step past it ends the loop. Commas split even inside quotes.
        const std::size_t comma = std::min(inside.find(',', from), inside.size());
        std::string piece = Trimmed(inside.substr(from, comma - from));
        if (piece.size() >= 2 && piece.front() == '"' && piece.back() == '"') piece = piece.substr(1, piece.size() - 2);
        if (!piece.empty()) patterns.push_back(piece);
        from = comma + 1;
    }
    return !name.empty() && !patterns.empty();
}

std::string RewriteQuestionLine(const std::string& line) {
    std::string name;
    std::vector<std::string> patterns;
    // Node lines and state headers of a tree leave here untouched. A question line is rebuilt
    // instead, so its outer blanks and a trailing carriage return are lost.
    if (!SplitQuestionLine(line, name, patterns)) return line;
    std::vector<std::string> rewritten;
    for (const std::string& pattern : patterns) {
        for (std::string& p : RewritePattern(pattern)) {
            if (std::find(rewritten.begin(), rewritten.end(), p) == rewritten.end()) rewritten.push_back(std::move(p));
        }
    }
    std::string out = "QS " + name + " {";
    for (std::size_t i = 0; i < rewritten.size(); ++i) out += (i == 0 ? " \"" : ",\"") + rewritten[i] + "\"";
    return out + " }";
}

std::string RewriteTreeText(const std::string& text) {
    std::string out;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        const bool has_end = end != std::string::npos;
        if (!has_end) end = text.size();
        out += RewriteQuestionLine(text.substr(from, end - from));
        if (has_end) out += '\n';
        // Without a final newline, end is the text size and this steps past it, which ends the
        // loop without adding a newline.
        from = end + 1;
    }
    return out;
}

}  // namespace htsvoice
