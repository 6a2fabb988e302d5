/*
 * Turns a source folder into the list of named byte strings that make up a package. BuildPackage
 * collects and sorts the paths, reads each file whole and picks a compiler by suffix or leaf name,
 * while other files are copied unchanged. Word lists pass through the SMecab dictionary builder,
 * which writes to a scratch folder that is read back and then removed. A fault in a line or file
 * is appended to a shared error vector and work goes on, so one run can report many faults. The
 * returned members are therefore complete only when that vector stayed empty.
 */
#include "tools/nlppack/package_source.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>

#include "common/text/utf8.h"
#include "nlp/util/encoding.h"
#include "nlp/util/width.h"
#include "src/frontend/smecab/smecab_dic_builder.h"
#include "src/frontend/smecab/smecab_dics.h"

namespace nlppack {

namespace {

namespace fs = std::filesystem;

// A set's ".tok" header without comment keeps its user flag here; a word
// list of a package is a system set.
constexpr std::size_t kTokUserFlagOffset = 37;
// A class index is also a bit position in bits 0 to 17, so a nineteenth class would set bit 18,
// where the number of the default class begins.
constexpr std::uint32_t kMaxClasses = 18;  // the class bits of a character's info word

// The size test must come first: with a longer tail the start offset would wrap around and compare
// would throw.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A file that cannot be opened or read whole is a fault with the system's
// cause, never an empty member.
bool ReadAll(const fs::path& path, std::string& text, std::vector<std::string>& errors) {
    text.clear();
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        errors.push_back(path.string() + ": cannot read: " + std::strerror(errno));
        return false;
    }
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
    // fread returns 0 both at the end of the file and on an error, and only ferror tells them
    // apart. errno is saved before fclose, which may overwrite it.
    const bool failed = std::ferror(in) != 0;
    const int cause = errno;
    std::fclose(in);
    if (failed) {
        errors.push_back(path.string() + ": cannot read: " + std::strerror(cause));
        return false;
    }
    return true;
}

// Shifting writes the low byte first whatever the byte order of the host: 0x1234 becomes 34 12.
void PutLe16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
}

void PutLe32(std::string& out, std::uint32_t v) {
    for (int s = 0; s < 32; s += 8) out.push_back(static_cast<char>(v >> s));
}

// The lines of a source that carry data, with their numbers.
std::vector<std::pair<int, std::string>> DataLines(const std::string& text) {
    std::vector<std::pair<int, std::string>> lines;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // getline leaves the carriage return of a CRLF file on the line, where it would end up in
        // the last field. An otherwise blank line becomes empty here and is skipped below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        // Skipped lines still advance `number`, so messages match the line an editor shows. The
        // line keeps its leading blanks, which matters for word lists, where they belong to the
        // key.
        lines.emplace_back(number, line);
    }
    return lines;
}

std::string At(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

// A word list this long reports its progress, every this many rows.
constexpr std::size_t kProgressRows = 50000;

// Field `index` (from 0) of a record's comma-separated fields.
std::string RecordField(const std::string& record, std::size_t index) {
    // Gives an empty string when the record has too few fields. For the last field the inner find
    // returns npos, and substr cuts the huge length to the end: in "a,b,c" index 1 gives "b" and
    // index 2 gives "c".
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        start = record.find(',', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    return record.substr(start, record.find(',', start) - start);
}

// The builder's table messages name no name: add the one missing, so that
// a user can tell which row of the word list to mend or which table to
// extend.
std::string WithSubject(const std::string& message, const std::string& record) {
    // The messages are matched by their exact text, so if the builder words them otherwise they
    // pass through without the subject.
    if (message == "cform can not be found in the table.")
        return message + " (conjugation form \"" + RecordField(record, 8) + "\")";
    if (message == "pos can not be found in the table.") {
        std::string pos;
        // Fields 3 to 6 are the four part-of-speech levels, and "*" marks an unused one: A,B,*,*
        // is shown as "A-B".
        for (std::size_t i = 3; i <= 6; ++i) {
            const std::string level = RecordField(record, i);
            if (level == "*") continue;
            pos += (pos.empty() ? "" : "-") + level;
        }
        return message + " (part of speech \"" + pos + "\")";
    }
    return message;
}

// A whole decimal or 0x-hexadecimal number within [low, high].
bool ParseNumber(const std::string& word, long long low, long long high, long long& value) {
    if (word.empty()) return false;
    std::size_t used = 0;
    try {
        // Base 0 lets the prefix choose the base, so "0x10" is 16. stoll throws on a word without
        // digits and on overflow, and it stops quietly at trailing text, which the `used` test
        // refuses: "12a" uses 2 of 3 characters.
        value = std::stoll(word, &used, 0);
    } catch (const std::exception&) {
        return false;
    }
    return used == word.size() && value >= low && value <= high;
}

// A "#" after data does not start a comment here. It becomes a word of its own, which then fails
// the count or class name checks of the callers.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace

std::string CompileMatrix(const std::string& file, const std::string& text,
                          std::vector<std::string>& errors) {
    const auto lines = DataLines(text);
    if (lines.empty()) {
        errors.push_back(file + ": no size line");
        return {};
    }
    const auto size = Words(lines[0].second);
    long long preceding = 0, following = 0;
    // The upper limit keeps both sizes within the 16-bit header words written below, and the lower
    // one rules out a table without cells.
    if (size.size() != 2 || !ParseNumber(size[0], 1, 0x7FFF, preceding) ||
        !ParseNumber(size[1], 1, 0x7FFF, following)) {
        errors.push_back(At(file, lines[0].first) + "expected \"PRECEDING FOLLOWING\" (1..32767 each)");
        return {};
    }
    // Cells start at 0, which is the cost of each pair the source does not list.
    std::vector<std::int16_t> cells(static_cast<std::size_t>(preceding * following), 0);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto w = Words(lines[i].second);
        long long prev = 0, next = 0, cost = 0;
        // The ids are checked against the sizes because they index `cells` directly.
        if (w.size() != 3 || !ParseNumber(w[0], 0, preceding - 1, prev) ||
            !ParseNumber(w[1], 0, following - 1, next) || !ParseNumber(w[2], -32768, 32767, cost)) {
            errors.push_back(At(file, lines[i].first) +
                             "expected \"PRECEDING_ID FOLLOWING_ID COST\" within the sizes");
            continue;
        }
        // With the size line "3 2", preceding id 2 and following id 1 land in cell 1 * 3 + 2 = 5,
        // the last of six. When a pair is listed twice, the later line wins.
        cells[static_cast<std::size_t>(next * preceding + prev)] = static_cast<std::int16_t>(cost);
    }
    // Rows are the following ids, each as long as the preceding ids.
    std::string out;
    // The header has the following count first, the reverse of the source's size line. For "3 2"
    // the result is 4 bytes of header and 12 of cells.
    PutLe16(out, static_cast<std::uint16_t>(following));
    PutLe16(out, static_cast<std::uint16_t>(preceding));
    for (std::int16_t c : cells) PutLe16(out, static_cast<std::uint16_t>(c));
    return out;
}

std::string CompileCharClasses(const std::string& file, const std::string& text,
                               std::vector<std::string>& errors) {
    // The position of a class in `classes` is its id, which the info words refer to.
    struct Class {
        std::string name;
        bool invoke, group;
        std::uint32_t length;
    };
    std::vector<Class> classes;
    std::map<std::string, std::uint32_t> ids;
    std::vector<std::uint32_t> info(FE_SMecab::kCharInfoCount, 0);
    bool ranges_started = false;
    // Packs one info word: compatible classes in bits 0-17, default class from bit 18, length in
    // bits 26-29, group in bit 30, invoke in bit 31. Class 2 alone with length 3, group 1 and
    // invoke 0 gives 0x4C080004.
    auto word = [](std::uint32_t cls, const Class& c, std::uint32_t types) {
        return types | (cls << 18) | (c.length << 26) | (c.group ? 1u << 30 : 0u) |
               (c.invoke ? 1u << 31 : 0u);
    };
    for (const auto& [number, line] : DataLines(text)) {
        const auto w = Words(line);
        // Only the 0x prefix tells a range from a class definition, so a class name cannot begin
        // with it.
        if (w[0].rfind("0x", 0) != 0 && w[0].rfind("0X", 0) != 0) {
            long long invoke = 0, group = 0, length = 0;
            if (ranges_started) {
                errors.push_back(At(file, number) + "classes must come before the character ranges");
                continue;
            }
            // A name of at most 31 bytes leaves a closing NUL in its 32-byte field, and a length
            // of at most 15 fits the four bits it has in the info word.
            if (w.size() != 4 || w[0].size() > 31 || !ParseNumber(w[1], 0, 1, invoke) ||
                !ParseNumber(w[2], 0, 1, group) || !ParseNumber(w[3], 0, 15, length)) {
                errors.push_back(At(file, number) + "expected \"NAME INVOKE(0/1) GROUP(0/1) LENGTH(0..15)\"");
                continue;
            }
            if (ids.count(w[0]) != 0 || classes.size() == kMaxClasses) {
                errors.push_back(At(file, number) + "class " + w[0] + " repeated, or more than 18 classes");
                continue;
            }
            ids[w[0]] = static_cast<std::uint32_t>(classes.size());
            classes.push_back({w[0], invoke != 0, group != 0, static_cast<std::uint32_t>(length)});
            continue;
        }
        if (classes.empty()) {
            errors.push_back(At(file, number) + "a range before any class");
            continue;
        }
        // The fill runs once, before the first range is applied, since a later fill would wipe out
        // the ranges already written.
        if (!ranges_started) {
            // Every character starts in the first class.
            for (auto& i : info) i = word(0, classes[0], 1u);
            ranges_started = true;
        }
        const std::size_t dots = w[0].find("..");
        long long from = 0, to = 0;
        // The order of the tests matters: `from` must be parsed before it serves as the lower
        // bound of `to`, which refuses reversed ranges. For "0x30..0x39" the dots are at 4 and the
        // second number starts at 6; "0x41" alone has no dots and sets `to` to `from`.
        const bool range_ok = ParseNumber(w[0].substr(0, dots), 0, FE_SMecab::kCharInfoCount - 1, from) &&
                              (dots == std::string::npos ? (to = from, true)
                                                         : ParseNumber(w[0].substr(dots + 2), from,
                                                                       FE_SMecab::kCharInfoCount - 1, to));
        if (!range_ok || w.size() < 2) {
            errors.push_back(At(file, number) + "expected \"0xFROM[..0xTO] CLASS [CLASS...]\" below 0xFFFF");
            continue;
        }
        std::uint32_t types = 0;
        bool known = true;
        for (std::size_t k = 1; k < w.size(); ++k) {
            const auto it = ids.find(w[k]);
            if (it == ids.end()) {
                errors.push_back(At(file, number) + "unknown class " + w[k]);
                known = false;
                break;
            }
            types |= 1u << it->second;
        }
        // One unknown name drops the whole line, so no character gets a partial set of classes.
        if (!known) continue;
        const std::uint32_t cls = ids[w[1]];
        // Each word is replaced, not combined, so where ranges overlap the later line decides. If
        // A has id 0 and B id 1, "0x30..0x39 B A" gives these ten characters default class 1 and
        // type bits 3.
        for (long long c = from; c <= to; ++c)
            info[static_cast<std::size_t>(c)] = word(cls, classes[cls], types);
    }
    if (classes.empty()) {
        errors.push_back(file + ": no class defined");
        return {};
    }
    // Without a range line the fill above never ran, and the table would still hold zeros instead
    // of the first class.
    if (!ranges_started)
        for (auto& i : info) i = word(0, classes[0], 1u);
    std::string out;
    // The layout is the class count, one 32-byte name per class, then the info words in character
    // order. With two classes the info words start at byte 68.
    PutLe32(out, static_cast<std::uint32_t>(classes.size()));
    for (const Class& c : classes) {
        std::string name = c.name;
        name.resize(32, '\0');
        out += name;
    }
    for (std::uint32_t i : info) PutLe32(out, i);
    return out;
}

namespace {

// One word of a list: the first row of its key and left id, with the
// readings of later rows of the same key and left id as alternatives.
struct Word {
    int line = 0;
    std::string key;
    std::string raw;                  // the record as written
    std::vector<std::string> fields;  // the thirteen fields of the record
    // Entries at the same index describe one reading. The lists are filled only for records of
    // thirteen fields.
    std::vector<std::string> readings, prons, accents;
};

// The thirteen fields of a record (the accent, the last, may hold commas);
// fewer when the record is short.
std::vector<std::string> RecordFields(const std::string& record) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Stopping after twelve commas leaves the rest, commas included, to the thirteenth field. A
    // shorter record gives one field more than it has commas.
    while (fields.size() < 12) {
        const std::size_t comma = record.find(',', start);
        if (comma == std::string::npos) break;
        fields.push_back(record.substr(start, comma - start));
        start = comma + 1;
    }
    fields.push_back(record.substr(start));
    return fields;
}

// The alternatives of a reading, pronunciation or accent field.
std::vector<std::string> Alternatives(const std::string& field) {
    // Only a field in braces is split: "{a/b}" gives a and b, while a bare "a/b" stays one
    // alternative.
    if (field.size() < 2 || field.front() != '{' || field.back() != '}') return {field};
    std::vector<std::string> out;
    std::istringstream in(field.substr(1, field.size() - 2));
    for (std::string a; std::getline(in, a, '/');) out.push_back(a);
    return out;
}

// Reverses Alternatives, except that a single alternative loses its braces: "{a}" comes back as
// "a".
std::string Joined(const std::vector<std::string>& alternatives) {
    if (alternatives.size() == 1) return alternatives.front();
    std::string out = "{";
    for (std::size_t i = 0; i < alternatives.size(); ++i) out += (i == 0 ? "" : "/") + alternatives[i];
    return out + "}";
}

// Needs a word with thirteen fields. The first ten come from `fields`, including a cost lowered by
// merging, and the last three from the merged lists.
std::string Record(const Word& word) {
    std::string out;
    for (std::size_t i = 0; i < 10; ++i) out += word.fields[i] + ",";
    return out + Joined(word.readings) + "," + Joined(word.prons) + "," + Joined(word.accents);
}

// The fields that make two rows of one key and left id one word: the part
// of speech, the conjugation and the base form (stored in full width, as
// the key). Right id, cost, readings and accents may differ.
bool SameWord(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // Both records must have at least ten fields, which the caller checks first.
    for (std::size_t i = 3; i <= 8; ++i)
        if (a[i] != b[i]) return false;
    return nlp::NormalizeToFullWidth(a[9]) == nlp::NormalizeToFullWidth(b[9]);
}

}  // namespace

Members CompileWordList(const std::string& file, const std::string& text, const std::string& member,
                        const std::string& scratch_base, std::vector<std::string>& errors,
                        const ProgressSink& progress) {
    // Works in three steps: rows are merged into `list`, each merged word is checked and added to
    // the builder, and the built files are read back as members.
    FE_SMecab::SMecabDicBuilder builder;
    std::size_t words = 0;
    const auto lines = DataLines(text);
    const bool report = progress && lines.size() >= kProgressRows;
    std::size_t row = 0;
    // The builder keeps one token per key and left id and drops a repeat
    // without a word: a repeat joins the earlier row's word as further
    // readings instead, or is refused by name when it is another word.
    std::vector<Word> list;
    // Maps the full-width key and the left id to a position in `list`. A position stays valid
    // while the vector grows, where a pointer would not.
    std::map<std::pair<std::string, long>, std::size_t> seen;
    std::size_t merged = 0, added = 0;
    for (const auto& [number, line] : lines) {
        if (report && ++row % kProgressRows == 0)
            progress(file + ": " + std::to_string(row) + " of " + std::to_string(lines.size()) +
                     " rows read");
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos || comma == 0) {
            errors.push_back(At(file, number) + "expected \"KEY,RECORD\"");
            continue;
        }
        Word word;
        word.line = number;
        word.key = line.substr(0, comma);
        const std::string record = line.substr(comma + 1);
        if (!sorvel::utf8::IsValid(word.key) || !sorvel::utf8::IsValid(record)) {
            errors.push_back(At(file, number) + "not UTF-8");
            continue;
        }
        word.raw = record;
        word.fields = RecordFields(record);
        // A short row enters `list` but not `seen`, so no later row can merge into it.
        if (word.fields.size() < 13) {
            // The builder names the fault below.
            list.push_back(std::move(word));
            continue;
        }
        word.readings = Alternatives(word.fields[10]);
        word.prons = Alternatives(word.fields[11]);
        word.accents = Alternatives(word.fields[12]);
        // Only the low 13 bits count, so left ids 1 and 8193 are taken as the same.
        const long left = std::strtol(word.fields[0].c_str(), nullptr, 10) & 0x1FFF;
        const auto [it, fresh] =
            seen.emplace(std::make_pair(nlp::NormalizeToFullWidth(word.key), left), list.size());
        if (fresh) {
            list.push_back(std::move(word));
            continue;
        }
        Word& first = list[it->second];
        if (first.fields.size() < 13 || !SameWord(first.fields, word.fields)) {
            errors.push_back(
                At(file, number) + "repeats the key \"" + word.key + "\" and left id " +
                std::to_string(left) + " of line " + std::to_string(first.line) +
                " with another part of speech, conjugation or base form (give it a left id of its own)");
            continue;
        }
        ++merged;
        // Costs are compared as numbers but kept as text: 5200 followed by 4800 leaves 4800. The
        // right id stays that of the first row.
        if (std::strtol(first.fields[2].c_str(), nullptr, 10) >
            std::strtol(word.fields[2].c_str(), nullptr, 10))
            first.fields[2] = word.fields[2];  // the word is as likely as its likeliest reading
        // A reading is a repeat when its pronunciation matches too; if either side has none at
        // that index, the reading alone decides. Reading A with pronunciation B joins an existing
        // A with A, giving "{A/A}" and "{A/B}". Readings added by this same row are compared as
        // well.
        for (std::size_t i = 0; i < word.readings.size(); ++i) {
            bool known = false;
            for (std::size_t k = 0; k < first.readings.size(); ++k)
                known =
                    known ||
                    (first.readings[k] == word.readings[i] &&
                     (k >= first.prons.size() || i >= word.prons.size() || first.prons[k] == word.prons[i]));
            if (known) continue;
            ++added;
            first.readings.push_back(word.readings[i]);
            if (i < word.prons.size()) first.prons.push_back(word.prons[i]);
            if (i < word.accents.size()) first.accents.push_back(word.accents[i]);
        }
    }
    if (merged != 0 && progress)
        progress(file + ": " + std::to_string(merged) +
                 " rows repeat the key and left id of an earlier row: merged into its word, " +
                 std::to_string(added) + " as further readings");
    for (const Word& word : list) {
        const std::string kept = word.fields.size() < 13 ? word.raw : Record(word);
        // The builder drops a record with faults of code 2 or more; name them.
        std::vector<FE_SMecab::SMecabToken> probe;
        bool refused = false;
        // The tokens left in `probe` are not used: this call serves to collect the faults, and
        // AddWord below adds the word. Faults with a code below 2 are not reported.
        for (const auto& e : builder.AddEntry(nlp::NormalizeToFullWidth(word.key), probe, kept)) {
            if (e.code >= 2) {
                // A merged word is reported at the line of its first row, even if the text at
                // fault came from a later one.
                errors.push_back(At(file, word.line) + WithSubject(e.message, kept));
                refused = true;
            }
        }
        if (refused) continue;
        builder.AddWord(word.key, kept);
        ++words;
    }
    if (words == 0) {
        errors.push_back(file + ": no word");
        return {};
    }
    if (report)
        progress(file + ": building the dictionary of " + std::to_string(builder.tokenCount()) + " words");
    if (!builder.Build() || builder.fatal() || !builder.Write(scratch_base, nullptr)) {
        errors.push_back(file + ": the dictionary cannot be built");
        return {};
    }
    Members out;
    bool read = true;
    for (const char* ext : {".dic", ".tok", ".fea"}) {
        std::string bytes;
        // ReadAll stands before && so that it still runs after an earlier failure, and each
        // unreadable file gets its own message.
        read = ReadAll(scratch_base + ext, bytes, errors) && read;
        out.emplace_back(member + ext, std::move(bytes));
        std::error_code ignored;
        fs::remove(scratch_base + ext, ignored);
    }
    if (!read) return {};
    // Index 1 is the ".tok" file because of the order of extensions in the loop above; a change
    // there must be followed here. The size test guards the write to the flag byte.
    if (out[1].second.size() <= kTokUserFlagOffset) {
        errors.push_back(file + ": the dictionary cannot be built");
        return {};
    }
    out[1].second[kTokUserFlagOffset] = '\0';
    return out;
}

BuildResult BuildPackage(const std::string& source_dir, const ProgressSink& progress) {
    BuildResult result;
    std::error_code error;
    if (!fs::is_directory(source_dir, error)) {
        result.errors.push_back(source_dir + ": not a directory");
        return result;
    }
    std::vector<fs::path> files;
    // A failed step ends the loop just as the end of the tree does, so `error` is tested
    // afterwards to avoid packing half a tree.
    for (fs::recursive_directory_iterator it(source_dir, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file()) files.push_back(it->path());
    }
    if (error) {
        result.errors.push_back(source_dir + ": " + error.message());
        return result;
    }
    // Directory order is unspecified; sorting gives the members the same order on each run.
    std::sort(files.begin(), files.end());
    // The dictionary builder writes files: give it a folder of this run.
    const fs::path scratch =
        fs::temp_directory_path() / ("nlppack-" + std::to_string(std::random_device()()));
    fs::create_directories(scratch, error);
    int set = 0;
    for (const fs::path& path : files) {
        const std::string name = fs::relative(path, source_dir).generic_string();
        const std::string file = path.string();
        std::string text;
        if (!ReadAll(path, text, result.errors)) continue;
        const std::string leaf = path.filename().string();
        if (EndsWith(name, ".csv")) {
            // The counter keeps scratch names apart when word lists in different folders share a
            // name.
            const std::string base = (scratch / ("set" + std::to_string(set++))).string();
            for (auto& m :
                 CompileWordList(file, text, name.substr(0, name.size() - 4), base, result.errors, progress))
                result.members.push_back(std::move(m));
        } else if (leaf == "matrix.def") {
            // The test is on the leaf name, so a subfolder works too: "dic/matrix.def" becomes
            // "dic/matrix.bin".
            result.members.emplace_back(name.substr(0, name.size() - 4) + ".bin",
                                        CompileMatrix(file, text, result.errors));
        } else if (leaf == "char.def") {
            result.members.emplace_back(name.substr(0, name.size() - 4) + ".bin",
                                        CompileCharClasses(file, text, result.errors));
        } else if (EndsWith(name, ".utf8")) {
            if (nlp::Utf8ValidLength(text.data(), text.size()) != text.size()) {
                result.errors.push_back(file + ": not UTF-8");
                continue;
            }
            // A character without a CP932 form would turn into a space.
            const std::string cp932 = nlp::Utf8ToCp932(text.data(), text.size(), std::string(1, '\0'));
            // The conversion is told to put a NUL for what it cannot map. No two-byte CP932
            // character contains a zero byte, so a hit is never half of a character.
            if (cp932.find('\0') != std::string::npos) {
                result.errors.push_back(file + ": a character without a CP932 form (or a NUL byte)");
                continue;
            }
            result.members.emplace_back(name.substr(0, name.size() - 5), cp932);
        } else {
            result.members.emplace_back(name, text);
        }
    }
    fs::remove_all(scratch, error);
    return result;
}

}  // namespace nlppack
