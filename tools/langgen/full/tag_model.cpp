/*
 * Learns a part-of-speech tagger from a tagged corpus and writes it as description lines. Training
 * simplifies and folds the tags, then counts tag pairs and triples, the tags of words, the endings
 * of rare words, and how often breaks part two kinds of word. Tags are held as indexes into tags_,
 * with 0 kept for the start of a sentence. An extra word list can be merged in after training, as
 * it is checked against the words and tags learnt. DescriptionLines turns the counts into weights
 * and sorts the tables, so the order of its lines does not depend on how they are stored.
 */
#include "tools/langgen/full/tag_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/foundation/string_utility.h"
#include "tools/langgen/full/abbreviations.h"
#include "tools/langgen/full/number_reading.h"
#include "tools/langgen/full/tag_tables.h"

namespace langgen {

namespace {

// Endings longer than this say little more about a word's tag.
constexpr std::size_t kLongestEnding = 4;
// How many rare words an ending needs before it outweighs a shorter one.
constexpr double kEndingTrust = 5.0;
// Guessed tags below this share are dropped.
constexpr double kLeastGuess = 0.05;
// A word the corpus lacks is taken as half as frequent as one seen once.
constexpr double kUnseenWordCount = 0.5;
// With the analyzer's break scale of 2.5, an unmarked pair breaks when a
// writer marks it more often than 1 / (3.5 * this): 71% of the time. At
// half weight a noun before a determiner (marked 66% of the time) broke
// "gave the man | a book".
constexpr double kUnmarkedBreak = 0.4;
// Compared with how often a pair of word kinds was seen, not with how often it broke. Pairs that
// begin with punc are exempt, so one sighting is enough there.
constexpr double kLeastPairCount = 20;
// Tags seen fewer times than this fold into a plainer tag.
constexpr double kLeastTagCount = 200;

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Strips the marks around a plain tag until none is left, since they can be stacked: "fw-nn-tl-hl"
// loses "fw-", then "-hl", then "-tl", and gives "nn". The size checks keep a tag made of nothing
// but such a mark from becoming empty.
std::string SimplifyPart(std::string part) {
    while (part.rfind("fw-", 0) == 0 && part.size() > 3) part.erase(0, 3);
    for (bool cut = true; cut;) {
        cut = false;
        for (std::string_view end : {"-tl", "-hl", "-nc"}) {
            if (part.size() > end.size() && EndsWith(part, end)) {
                part.resize(part.size() - end.size());
                cut = true;
            }
        }
    }
    return part;
}

// Six significant digits, with an exponent for very large or small values: 1234567 is written as
// 1.23457e+06.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Packs two tag indexes into one number, 2 and 3 giving 131075. Both must be below 65536, which
// TagIndex ensures, and sorting the keys sorts by the left tag first.
std::uint64_t PairKey(std::size_t left, std::size_t right) {
    return static_cast<std::uint64_t>(left) * 65536u + right;
}

}  // namespace

// Lowers the tag, then simplifies the parts of a compound one by one and joins them again, so
// "NP-TL+BEZ" becomes "np+bez". Stripping the whole string at once would miss marks in front of a
// plus sign.
std::string TagModel::SimplifyTag(std::string_view raw) {
    const std::string tag = orvane2::Lowered(raw);
    if (tag.size() > 1 && tag.find('+') != std::string::npos) {
        std::string simplified;
        std::size_t from = 0;
        // The loop also runs when from equals the size, so a plus sign at the very end is kept,
        // followed by an empty part.
        while (from <= tag.size()) {
            const std::size_t plus = std::min(tag.find('+', from), tag.size());
            if (!simplified.empty()) simplified += '+';
            simplified += SimplifyPart(tag.substr(from, plus - from));
            from = plus + 1;
        }
        return simplified;
    }
    return SimplifyPart(tag);
}

// Chooses files by name, those whose two-digit number ends in 0: "ca10" is held out and "ca11" is
// trained on. The split therefore stays the same from run to run.
bool TagModel::IsHeldOut(std::string_view name) {
    return name.size() == 4 && name[0] == 'c' && name[1] >= 'a' && name[1] <= 'r' && name[2] >= '0' &&
           name[2] <= '9' && name[3] == '0';
}

// A line is a sentence and a token is word/tag, parted by blanks. Lines without a usable token
// give no sentence, so callers never get an empty one.
std::vector<TaggedSentence> TagModel::ParseCorpusText(std::string_view text) {
    std::vector<TaggedSentence> sentences;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(from, end - from);
        from = end + 1;
        TaggedSentence sentence;
        std::size_t p = 0;
        while (p < line.size()) {
            while (p < line.size() && (line[p] == ' ' || line[p] == '\t' || line[p] == '\r')) ++p;
            std::size_t q = p;
            while (q < line.size() && line[q] != ' ' && line[q] != '\t' && line[q] != '\r') ++q;
            const std::string_view token = line.substr(p, q - p);
            p = q;
            // Splits at the last slash, because the word may hold slashes itself: "1/2/cd" is the
            // word "1/2" with the tag "cd".
            const std::size_t slash = token.rfind('/');
            // Skips blanks at the end of a line and tokens that lack a word, a slash or a tag.
            if (token.empty() || slash == std::string_view::npos || slash == 0 || slash + 1 == token.size()) {
                continue;
            }
            sentence.tokens.emplace_back(std::string(token.substr(0, slash)),
                                         SimplifyTag(token.substr(slash + 1)));
        }
        if (!sentence.tokens.empty()) sentences.push_back(std::move(sentence));
    }
    return sentences;
}

std::vector<TaggedSentence> TagModel::ReadCorpus(const std::string& brown_dir, bool held_out) {
    std::vector<std::string> names;
    std::error_code error;
    // If the directory cannot be opened, error is set and the loop has nothing to visit; the check
    // after the loop reports it.
    for (const auto& entry : std::filesystem::directory_iterator(brown_dir, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == 4 && name[0] == 'c' && entry.is_regular_file() && IsHeldOut(name) == held_out &&
            name[1] >= 'a' && name[1] <= 'r') {
            names.push_back(name);
        }
    }
    if (error) throw std::runtime_error("tag model: cannot read " + brown_dir + ": " + error.message());
    // Directory order is not fixed. Sorting the names fixes the sentence order, and with it the
    // tag indexes, which are given out as tags first appear.
    std::sort(names.begin(), names.end());
    std::vector<TaggedSentence> sentences;
    for (const std::string& name : names) {
        std::ifstream in(std::filesystem::path(brown_dir) / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in && !in.eof()) throw std::runtime_error("tag model: cannot read " + name);
        std::vector<TaggedSentence> more = ParseCorpusText(text.str());
        sentences.insert(sentences.end(), std::make_move_iterator(more.begin()),
                         std::make_move_iterator(more.end()));
    }
    return sentences;
}

// Trains on the files that are not held out. The word list is optional, but a path that is given
// has to yield at least one new word, or training throws.
TagModel TagModel::Train(const std::string& brown_dir, const std::string& poslex_path) {
    const std::vector<TaggedSentence> sentences = ReadCorpus(brown_dir, false);
    if (sentences.empty()) throw std::runtime_error("tag model: no corpus file in " + brown_dir);
    TagModel model = TrainOn(sentences);
    if (!poslex_path.empty()) {
        std::ifstream in(poslex_path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in.good() && !in.eof()) throw std::runtime_error("tag model: cannot read " + poslex_path);
        if (model.AddPoslex(text.str()) == 0)
            throw std::runtime_error("tag model: no word in " + poslex_path);
    }
    return model;
}

// Adds words the corpus lacks and returns how many were taken. Lines of another form are passed
// over. It must run after TrainOn, because the known words and the tag totals decide what is
// accepted.
std::size_t TagModel::AddPoslex(std::string_view text) {
    std::size_t taken = 0;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos) end = text.size();
        const std::string line(text.substr(from, end - from));
        from = end + 1;
        // ("word" ((tag logp) (tag logp) ) () )
        if (line.size() < 4 || line[0] != '(' || line[1] != '"') continue;
        const std::size_t close = line.find('"', 2);
        if (close == std::string::npos || close == 2) continue;
        const std::string word = orvane2::Lowered(line.substr(2, close - 2));
        // The corpus takes precedence over the list, and the first entry wins where two spellings
        // are the same once lowered.
        if (words_.count(word) != 0 || poslex_.count(word) != 0) continue;
        std::vector<TagCount> tags;
        std::size_t at = line.find("((", close);
        if (at == std::string::npos) continue;
        // Steps onto the second bracket, so the search below starts with the first pair and not
        // with the bracket around them all.
        ++at;
        while ((at = line.find('(', at)) != std::string::npos) {
            const std::size_t shut = line.find(')', at);
            if (shut == std::string::npos) break;
            std::istringstream pair(line.substr(at + 1, shut - at - 1));
            std::string penn;
            double log_probability = 0;
            at = shut + 1;
            // The empty brackets that follow the tags also arrive here; they hold no pair, so
            // reading fails and ends the loop with the tags found so far.
            if (!(pair >> penn >> log_probability)) break;
            const std::string tag = TagOfPennTag(penn);
            // Keeps only tags the training counted. A tag without a mapping or without a total has
            // no statistics for the decoder to work with.
            if (tag.empty() || TagTotal(tag) <= 0) continue;
            const double weight = std::exp(log_probability);
            // Several tags of the list can map to one tag here, and their probabilities add up:
            // two of 0.3 and 0.2 become one candidate of 0.5.
            auto same =
                std::find_if(tags.begin(), tags.end(), [&](const TagCount& c) { return c.tag == tag; });
            if (same == tags.end())
                tags.push_back({tag, weight});
            else
                same->count += weight;
        }
        if (tags.empty()) continue;
        poslex_.emplace(word, std::move(tags));
        ++taken;
    }
    return taken;
}

std::vector<TagCount> TagModel::PoslexTagsOf(std::string_view lowercase_word) const {
    const auto found = poslex_.find(std::string(lowercase_word));
    return found == poslex_.end() ? std::vector<TagCount>{} : found->second;
}

// Returns the tag's index, adding the tag at first sight. tags_ and tag_totals_ grow together and
// must stay the same length. The limit keeps an index within 16 bits, which the packed pair and
// triple keys rely on.
std::size_t TagModel::TagIndex(const std::string& tag) {
    const auto found = tag_index_.find(tag);
    if (found != tag_index_.end()) return found->second;
    if (tags_.size() >= 65535) throw std::runtime_error("tag model: too many tags");
    tag_index_.emplace(tag, tags_.size());
    tags_.push_back(tag);
    tag_totals_.push_back(0);
    return tags_.size() - 1;
}

// A tag with no entry in folds_ comes back as it is, so callers can pass raw corpus tags without
// checking first.
std::string TagModel::Fold(std::string_view tag) const {
    const auto found = folds_.find(std::string(tag));
    return found == folds_.end() ? std::string(tag) : found->second;
}

TagModel TagModel::TrainOn(const std::vector<TaggedSentence>& raw) {
    TagModel m;
    // Rare tags fold into a plainer one, which keeps the dense trigram table
    // small: a compound into its first part, a negated or possessive form
    // into its plain form.
    std::unordered_map<std::string, double> raw_counts;
    for (const TaggedSentence& sentence : raw) {
        for (const auto& token : sentence.tokens) raw_counts[token.second] += 1;
    }
    for (const auto& [tag, count] : raw_counts) {
        if (count >= kLeastTagCount) continue;
        std::string plain = tag;
        const std::size_t plus = plain.find('+');
        if (plus != std::string::npos && plus > 0) plain.resize(plus);
        while (plain.size() > 1 && (plain.back() == '*' || plain.back() == '$') &&
               raw_counts[plain] < kLeastTagCount) {
            plain.pop_back();
        }
        if (plain != tag && raw_counts.count(plain) != 0) m.folds_[tag] = plain;
    }
    std::vector<TaggedSentence> folded = raw;
    for (TaggedSentence& sentence : folded) {
        for (auto& token : sentence.tokens) token.second = m.Fold(token.second);
    }
    const std::vector<TaggedSentence>& sentences = folded;
    // Must be the first tag added: the counting below uses index 0 for the start of a sentence,
    // and DescriptionLines leaves that index out of the tag list.
    m.TagIndex("<s>");
    for (const TaggedSentence& sentence : sentences) {
        std::size_t previous = 0;
        // The total of the start symbol is thus the number of sentences.
        m.tag_totals_[0] += 1;
        std::size_t before = 0;
        bool first_token = true;
        for (const auto& [word, tag] : sentence.tokens) {
            const std::size_t t = m.TagIndex(tag);
            m.tag_totals_[t] += 1;
            m.bigrams_[PairKey(previous, t)] += 1;
            // The key holds three 16-bit indexes, the oldest on top. A sentence tagged a b c
            // counts the pairs start-a, a-b and b-c and the triples start-a-b and a-b-c; its first
            // tag makes no triple.
            if (!first_token) m.trigrams_[(PairKey(before, previous) << 16) | t] += 1;
            first_token = false;
            // Has to run before previous is overwritten at the end of the step, or the triple
            // would lose its oldest tag.
            before = previous;
            auto& seen = m.words_[orvane2::Lowered(word)];
            auto at = std::find_if(seen.begin(), seen.end(), [&](const auto& p) { return p.first == t; });
            if (at == seen.end())
                seen.emplace_back(t, 1.0);
            else
                at->second += 1;
            previous = t;
        }
    }

    // Words seen once stand for the words nobody has seen.
    m.oov_.assign(m.tags_.size(), 0.0);
    for (const auto& [word, seen] : m.words_) {
        // One tag with a count of 1 means the word occurred once. Words of closed classes are left
        // out next, as a new word is hardly ever one of those.
        if (seen.size() != 1 || seen[0].second != 1.0) continue;
        if (!IsOpenClassTag(m.tags_[seen[0].first])) continue;
        m.oov_[seen[0].first] += 1;
        // Takes endings of one to four letters that are shorter than the word itself: "cat" adds
        // to "t" and "at".
        for (std::size_t length = 1; length <= kLongestEnding && length < word.size(); ++length) {
            auto& counts = m.suffixes_[word.substr(word.size() - length)];
            counts.resize(m.tags_.size(), 0.0);
            counts[seen[0].first] += 1;
        }
    }

    // Phrase statistics: how often writers put a break mark between two
    // kinds of word, and that a break mark is always followed by a break.
    // Between words a break mark counts only kUnmarkedBreak of a break: the
    // writer of a text that has none there chose not to part the words, so
    // only pairs that writers nearly always part part unmarked (an
    // interjection and the next word: "oh | yes").
    for (const TaggedSentence& sentence : sentences) {
        std::string left;
        bool broken = false;
        for (const auto& token : sentence.tokens) {
            const std::string pos = m.PosOf(token.second);
            // A quote is neither a word nor a break, so left and broken carry over it and the
            // words on both sides form a pair.
            if (pos == "quote") continue;
            if (pos == "punc") {
                broken = true;
                continue;
            }
            // left is empty until the sentence has had a word, so its first word makes no pair
            // with a word before it.
            if (!left.empty()) {
                PairCounts& counts = m.phrases_[left + " " + pos];
                counts.seen += 1;
                // A pair seen 100 times and marked 80 times ends with 32 breaks, not 80.
                if (broken) counts.breaks += kUnmarkedBreak;
            }
            // A mark adds to two entries: the pair of words around it, at the reduced share, and
            // the pair of punc and the next word, as a full break. Several marks in a row count
            // once.
            if (broken) {
                PairCounts& after = m.phrases_["punc " + pos];
                after.seen += 1;
                after.breaks += 1;
            }
            left = pos;
            broken = false;
        }
    }
    return m;
}

// Tags a word had in the corpus, the most frequent first; equal counts keep the order in which
// they were first met. The word must be in lower case already, and an unknown one gives an empty
// list.
std::vector<TagCount> TagModel::TagsOf(std::string_view lowercase_word) const {
    std::vector<TagCount> out;
    const auto found = words_.find(std::string(lowercase_word));
    if (found == words_.end()) return out;
    for (const auto& [t, count] : found->second) out.push_back({tags_[t], count});
    std::stable_sort(out.begin(), out.end(),
                     [](const TagCount& a, const TagCount& b) { return a.count > b.count; });
    return out;
}

// Starts from the tag shares of all rare words and refines them with longer and longer endings.
// The shares returned add up to 1, highest first; the list is empty if training found no rare
// open-class word.
std::vector<TagCount> TagModel::GuessTagsOf(std::string_view lowercase_word) const {
    std::vector<double> shares(oov_);
    double total = 0;
    for (double v : shares) total += v;
    if (total <= 0) return {};
    for (double& v : shares) v /= total;
    for (std::size_t length = 1; length <= kLongestEnding && length < lowercase_word.size(); ++length) {
        const auto found = suffixes_.find(std::string(lowercase_word.substr(lowercase_word.size() - length)));
        // Training stores the shorter endings of a word along with the longer ones, so once an
        // ending is missing no longer one can be present.
        if (found == suffixes_.end()) break;
        double seen = 0;
        for (double v : found->second) seen += v;
        for (std::size_t t = 0; t < shares.size(); ++t) {
            const double count = t < found->second.size() ? found->second[t] : 0.0;
            // The shorter ending's share counts as kEndingTrust extra words. If 12 of 15 words
            // with this ending have the tag and its share so far is 0.2, the new share is (12 + 5
            // * 0.2) / (15 + 5) = 0.65.
            shares[t] = (count + kEndingTrust * shares[t]) / (seen + kEndingTrust);
        }
    }
    std::vector<TagCount> out;
    double kept = 0;
    for (std::size_t t = 0; t < shares.size(); ++t) {
        if (shares[t] >= kLeastGuess) {
            out.push_back({tags_[t], shares[t]});
            kept += shares[t];
        }
    }
    // Dropping small shares leaves less than a whole, so the rest is scaled back to 1. With
    // nothing kept the loop has no element and the zero is never divided by.
    for (TagCount& c : out) c.count /= kept;
    std::stable_sort(out.begin(), out.end(),
                     [](const TagCount& a, const TagCount& b) { return a.count > b.count; });
    return out;
}

std::string TagModel::PosOf(std::string_view tag) const { return CoarsePos(tag); }

// Function words keep their own kind as class, while all content words share "cont".
std::string TagModel::WordClassOf(std::string_view tag) const {
    const std::string pos = CoarsePos(tag);
    return IsFunctionClass(pos) ? pos : "cont";
}

bool TagModel::Agrees(std::string_view tag, std::string_view lexicon_pos) const {
    return PosAgreesWithLexicon(CoarsePos(tag), lexicon_pos);
}

// Picks the coarse tag for a pronunciation that the lexicon lists under lexicon_pos. The corpus's
// tags are tried first, from the most frequent down, and the first that agrees wins. An empty or
// "nil" lexicon_pos gives an empty string, as there is nothing to choose by.
std::string TagModel::CandidatePosOf(std::string_view lowercase_word, std::string_view lexicon_pos) const {
    if (lexicon_pos.empty() || lexicon_pos == "nil") return "";
    std::vector<TagCount> tags = TagsOf(lowercase_word);
    // The word list is asked only when the corpus does not know the word, the same precedence as
    // in AddPoslex.
    if (tags.empty()) tags = PoslexTagsOf(lowercase_word);
    for (const TagCount& c : tags) {
        if (Agrees(c.tag, lexicon_pos)) return CoarsePos(c.tag);
    }
    // No known tag agrees, so the lexicon's own name is used, with "dt" changed to the name used
    // here for determiners.
    return lexicon_pos == "dt" ? "det" : std::string(lexicon_pos);
}

// Zero for a tag the training never counted, which callers use as the test for whether a tag is
// known.
double TagModel::TagTotal(std::string_view tag) const {
    const auto found = tag_index_.find(std::string(tag));
    return found == tag_index_.end() ? 0.0 : tag_totals_[found->second];
}

// The raw count of two tags in a row, zero if either is unknown. "<s>" as the left tag asks how
// often a sentence began with the right one.
double TagModel::BigramCount(std::string_view left, std::string_view right) const {
    const auto l = tag_index_.find(std::string(left));
    const auto r = tag_index_.find(std::string(right));
    if (l == tag_index_.end() || r == tag_index_.end()) return 0;
    const auto found = bigrams_.find(PairKey(l->second, r->second));
    return found == bigrams_.end() ? 0.0 : found->second;
}

std::string TagModel::DescriptionLines() const { return DescriptionLines({}); }

// Writes the whole model. Words in vocabulary that neither the corpus nor the word list knows get
// guessed tags; with an empty vocabulary no guesses are written.
std::string TagModel::DescriptionLines(const std::vector<std::string>& vocabulary) const {
    std::ostringstream out;
    out << "# tagger learnt from the Brown corpus\n";
    // Starts at 1 because index 0 is the start symbol, which is no tag of a word.
    for (std::size_t t = 1; t < tags_.size(); ++t)
        out << "pos " << tags_[t] << ' ' << CoarsePos(tags_[t]) << '\n';
    for (const char* name : kFunctionClasses) out << "class " << name << '\n';

    std::vector<std::pair<std::uint64_t, double>> bigrams(bigrams_.begin(), bigrams_.end());
    std::sort(bigrams.begin(), bigrams.end());
    // The sentence's first tag counts as a pair after the start symbol,
    // every later one as a triple (which also counts its last pair).
    for (const auto& [key, count] : bigrams) {
        // A left index of 0 means the pair begins a sentence. Writing the other pairs as well
        // would count them twice, since the triples bring them in.
        if (key / 65536 != 0) continue;
        out << "bigram " << tags_[key / 65536] << ' ' << tags_[key % 65536] << ' ' << Number(count) << '\n';
    }
    std::vector<std::pair<std::uint64_t, double>> trigrams(trigrams_.begin(), trigrams_.end());
    std::sort(trigrams.begin(), trigrams.end());
    for (const auto& [key, count] : trigrams) {
        // Takes the key apart as TrainOn packed it: bits 32 and up, the middle 16 and the low 16.
        out << "trigram " << tags_[key >> 32] << ' ' << tags_[(key >> 16) & 65535] << ' '
            << tags_[key & 65535] << ' ' << Number(count) << '\n';
    }

    // Candidates weigh P(word | tag), the emission the decoder multiplies in.
    std::vector<std::string> spellings;
    spellings.reserve(words_.size());
    for (const auto& entry : words_) spellings.push_back(entry.first);
    std::sort(spellings.begin(), spellings.end());
    for (const std::string& spelling : spellings) {
        for (const auto& [t, count] : words_.at(spelling)) {
            // A word seen 30 times with a tag that occurs 6000 times gets 0.005. Without the
            // division, frequent tags would be favoured twice, here and in the tag sequence
            // counts.
            out << "tag " << spelling << ' ' << tags_[t] << ' ' << Number(count / tag_totals_[t]) << '\n';
        }
    }
    std::vector<std::string> listed;
    listed.reserve(poslex_.size());
    for (const auto& entry : poslex_) listed.push_back(entry.first);
    std::sort(listed.begin(), listed.end());
    for (const std::string& word : listed) {
        for (const TagCount& c : poslex_.at(word))
            out << "tag " << word << ' ' << c.tag << ' ' << Number(c.count) << '\n';
    }
    // Starts with the listed words so that they get no guesses, and grows with the loop so that
    // "May" and "may" in the vocabulary are guessed once.
    std::set<std::string> guessed(listed.begin(), listed.end());
    for (const std::string& word : vocabulary) {
        const std::string lowered = orvane2::Lowered(word);
        if (lowered.empty() || words_.count(lowered) != 0 || !guessed.insert(lowered).second) continue;
        for (const TagCount& c : GuessTagsOf(lowered)) {
            // The guess is scaled as if the word had occurred half a time: a share of 0.6 for a
            // tag counted 3000 times gives 0.5 * 0.6 / 3000 = 0.0001.
            out << "tag " << lowered << ' ' << c.tag << ' '
                << Number(kUnseenWordCount * c.count / TagTotal(c.tag)) << '\n';
        }
    }
    // The straight double quote of typed text stands for both of the
    // corpus's quotes; the n-gram tells an opening one from a closing one.
    for (const char* quote : {"``", "''"}) {
        // The quote is weighted like a spelling seen once with the tag, so a total of 4000 gives
        // 0.00025. A quote tag the corpus lacks gets no line, which also avoids dividing by zero.
        const double total = TagTotal(quote);
        if (total > 0) out << "tag \" " << quote << ' ' << Number(1.0 / total) << '\n';
    }

    double oov_total = 0;
    for (double v : oov_) oov_total += v;
    // With no rare word there are no shares to write, and the line is left out. Otherwise the
    // weights are scaled like those of guessed words, but from the shares of all rare words,
    // without looking at endings.
    if (oov_total > 0) {
        out << "oov";
        for (std::size_t t = 0; t < oov_.size(); ++t) {
            // Tags without a rare word are skipped, among them the start symbol and the closed
            // classes.
            if (oov_[t] <= 0) continue;
            out << ' ' << tags_[t] << ':'
                << Number(kUnseenWordCount * (oov_[t] / oov_total) / tag_totals_[t]);
        }
        out << '\n';
    }

    // A break mark breaks before every kind of word, also one the corpus
    // never showed after it.
    std::map<std::string, PairCounts> all_phrases(phrases_.begin(), phrases_.end());
    for (std::size_t t = 1; t < tags_.size(); ++t) {
        const std::string pos = CoarsePos(tags_[t]);
        if (pos == "punc" || pos == "quote") continue;
        PairCounts& after = all_phrases["punc " + pos];
        // A lookup of a missing pair creates it with zero counts; it then becomes one sighting
        // with one break. Pairs seen in training keep their counts.
        if (after.seen == 0) after = PairCounts{1, 1};
    }
    std::vector<std::pair<std::string, PairCounts>> phrases(all_phrases.begin(), all_phrases.end());
    std::sort(phrases.begin(), phrases.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [pair, counts] : phrases) {
        // A pair of words seen a few times says nothing of how it parts.
        if (pair.rfind("punc ", 0) != 0 && counts.seen < kLeastPairCount) continue;
        out << "phrase " << pair << ' ' << Number(counts.seen) << ' ' << Number(counts.breaks) << '\n';
    }

    out << kToneLines;
    out << "# the normalizer's number readings\n" << NumberReadingLines();
    // The abbreviation lines can ask which tags have a total, and so keep to tags this model
    // knows.
    out << AbbreviationLines([&](std::string_view tag) { return TagTotal(tag) > 0; });
    return out.str();
}

}  // namespace langgen
