#include "engine/frontend/japanese/japanese_mecab_analyzer.h"

#include <algorithm>
#include <cstdio>

#include "engine/foundation/configuration.h"
#include "engine/foundation/engine_log.h"
#include "engine/foundation/stream.h"
#include "engine/frontend/japanese/njd_node.h"
#include "engine/frontend/japanese/njd_passes.h"
#include "engine/frontend/japanese/open_jtalk_analyzer.h"
#include "engine/frontend/mecab/mecab.h"

namespace orvane2 {
namespace {

namespace mecab = open_jtalk::MeCab;

const char* const kFieldAttributes[13] = {
    "_dummy",   "pos",   "pos_group1",    "pos_group2", "pos_group3",  "ctype", "cform",
    "original", "_read", "pronunciation", "_accent",    "_chain_rule", "chain"};

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

size_t FieldCount(const std::string& feature) {
    return static_cast<size_t>(std::count(feature.begin(), feature.end(), ','));
}

// The mora part of an accent field: the text after its last "/".
int AccentMoras(const std::string& accent) {
    size_t slash = accent.rfind('/');
    const std::string part = slash == std::string::npos ? accent : accent.substr(slash + 1);
    if (part == "*" || part.empty()) return 0;
    int value = 0;
    for (char c : part) {
        if (c < '0' || c > '9') break;
        value = std::min(value * 10 + (c - '0'), 1000000);
    }
    return value;
}

const char kWideSpace[] = "\xE3\x80\x80";

// The byte length of the blank at `at` (a space, which the normalised text
// has full-width, a tab or a line end), or 0.
size_t BlankAt(const std::string& text, size_t at) {
    if (text.compare(at, 3, kWideSpace) == 0) return 3;
    if (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
        return 1;
    return 0;
}

// The byte length of the blank that ends at `end`, or 0.
size_t BlankBefore(const std::string& text, size_t end) {
    if (end >= 3 && BlankAt(text, end - 3) == 3) return 3;
    if (end >= 1 && BlankAt(text, end - 1) == 1) return 1;
    return 0;
}

bool IsBlank(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const size_t size = BlankAt(text, i);
        if (size == 0) return false;
        i += size;
    }
    return true;
}

// A full-width Latin letter (the normalised text has no half-width ones)
// in capital form, or empty.
std::string CapitalLetter(const std::string& text, size_t at) {
    if (at + 3 > text.size() || static_cast<unsigned char>(text[at]) != 0xEF) return std::string();
    const auto second = static_cast<unsigned char>(text[at + 1]);
    const auto third = static_cast<unsigned char>(text[at + 2]);
    if (second == 0xBC && third >= 0xA1 && third <= 0xBA) return text.substr(at, 3);
    if (second == 0xBD && third >= 0x81 && third <= 0x9A) {
        return std::string{'\xEF', '\xBC', static_cast<char>(third + 0x20)};
    }
    return std::string();
}

// The capitals of a word made only of Latin letters that the dictionary
// gives no pronunciation, or empty.
std::string UnreadLatinCapitals(const std::string& feature) {
    const std::vector<std::string> fields = SplitFeature(feature, 13);
    if (FieldCount(feature) + 1 >= 12 && fields[9] != "*" && !fields[9].empty()) return std::string();
    const std::string& surface = fields[0];
    std::string capitals;
    for (size_t at = 0; at < surface.size(); at += 3) {
        const std::string letter = CapitalLetter(surface, at);
        if (letter.empty()) return std::string();
        capitals += letter;
    }
    return capitals;
}

}  // namespace

std::vector<std::vector<size_t>> FeaturesOfWords(const StructuredText::DataManager& text,
                                                 const std::vector<std::string>& features) {
    std::vector<std::vector<size_t>> out(text.GetNumberOfWords());
    size_t f = 0;
    for (std::uint64_t w = 0; w < text.GetNumberOfWords(); ++w) {
        long long remaining = static_cast<long long>(text.GetWord(w)->GetText().size());
        while (remaining > 0 && f < features.size()) {
            remaining -= static_cast<long long>(FeatureSurfaceLength(features[f]));
            out[w].push_back(f++);
        }
    }
    return out;
}

MecabGlue::MecabGlue() = default;
MecabGlue::~MecabGlue() { Release(); }

void MecabGlue::Release() {
    tagger_.reset();
    model_.reset();
}

bool MecabGlue::Load(const std::string& directory, const std::string& userRows) {
    if (directory.empty()) return false;
    Release();
    std::vector<const char*> argv = {"mecab", "-d", directory.c_str()};
    if (!userRows.empty()) {
        argv.insert(argv.end(), {"-u", userRows.c_str(), "-@", "s"});
    }
    std::unique_ptr<mecab::Model> model(mecab::createModel(static_cast<int>(argv.size()), argv.data()));
    std::unique_ptr<mecab::Tagger> tagger(model != nullptr ? model->makeTagger() : nullptr);
    if (model == nullptr || tagger == nullptr) {
        OutputLog(kLogError, "Mecab_load() in mecab.cpp: Cannot open %s.", directory.c_str());
        return false;
    }
    model_ = std::move(model);
    tagger_ = std::move(tagger);
    std::string sample;
    if (!HasJapaneseFeatureLayout(sample)) {
        OutputLog(kLogError,
                  "the dictionary in %s does not have the 12-field feature layout "
                  "(part of speech, 3 groups, conjugation type and form, base form, reading, "
                  "pronunciation, accent/morae, chain rule, chain flag); a word reads \"%s\".",
                  directory.c_str(), sample.c_str());
        Release();
        return false;
    }
    return true;
}

bool MecabGlue::HasJapaneseFeatureLayout(std::string& sample) {
    // Common particles and symbols that any Japanese system dictionary lists;
    // unknown-word features are left out, they need not follow the layout.
    const char kProbe[] = "はがのにをでともへやからまでです、。";
    std::unique_ptr<mecab::Lattice> lattice(model_->makeLattice());
    if (lattice == nullptr) return true;
    lattice->setText(kProbe, sizeof(kProbe) - 1);
    if (!tagger_->parseLattice(lattice.get())) return true;
    bool ok = true;
    for (const ::mecab_node_t* node = lattice->firstNode(); node != nullptr && ok; node = node->next) {
        if (node->status != mecab::MECAB_NOR_NODE || node->feature == nullptr) continue;
        const std::string feature = node->feature;
        const std::vector<std::string> fields = SplitFeature("," + feature, 13);
        const std::string& accent = fields[10];
        const bool accentField = accent == "*" || accent.find('/') != std::string::npos;
        if (FieldCount(feature) + 1 < 11 || !accentField) {
            sample = std::string(node->surface, node->length) + "," + feature;
            ok = false;
        }
    }
    lattice->clear();
    return ok;
}

bool MecabGlue::Analyze(const std::string& text, const std::vector<size_t>& boundaries,
                        const std::vector<Constraint>& constraints, const std::vector<size_t>& wordStarts,
                        std::vector<std::string>& features) {
    features.clear();
    if (!IsLoaded()) return false;
    std::unique_ptr<mecab::Lattice> lattice(model_->makeLattice());
    if (lattice == nullptr) return false;
    lattice->setText(text.c_str(), text.size());
    for (size_t b : boundaries) {
        if (b <= text.size()) lattice->setBoundary(b, mecab::MECAB_TOKEN_BOUNDARY);
    }
    for (const Constraint& c : constraints) {
        if (c.begin < c.end && c.end <= text.size())
            lattice->setFeatureSpan(c.begin, c.end, c.pattern.c_str());
    }
    if (!tagger_->parseLattice(lattice.get())) {
        lattice->clear();
        return false;
    }
    // The analyzer steps over blanks without a node for them, and dictionaries
    // differ in whether they list a blank as a word. A pause in their place
    // keeps the surfaces tiling the text, so that every dictionary reads the
    // same.
    // Anything else left without a node is lost text, and fails.
    const char* base = lattice->sentenceText();
    size_t at = 0;
    bool tiled = true;
    auto fillTo = [&](size_t offset) {
        if (offset > at && offset <= text.size() && !IsBlank(text.substr(at, offset - at))) tiled = false;
        while (tiled && offset > at && offset <= text.size()) {
            size_t cut = offset;
            for (size_t start : wordStarts) {
                if (start > at && start < cut) cut = start;
            }
            const std::string blank = text.substr(at, cut - at);
            features.push_back(blank + ",記号,空白,*,*,*,*," + blank + ",、,、,*,*,*");
            at = cut;
        }
        at = std::max(at, offset);
    };
    for (const ::mecab_node_t* node = lattice->firstNode(); node != nullptr; node = node->next) {
        if (node->status == mecab::MECAB_BOS_NODE || node->status == mecab::MECAB_EOS_NODE) continue;
        if (base != nullptr && node->surface >= base && node->surface <= base + text.size()) {
            const size_t begin = static_cast<size_t>(node->surface - base);
            // A word of blanks (a dictionary's, or the unknown one the analyzer
            // makes of blanks it cannot skip) becomes the same pauses as
            // skipped blanks, cut at word starts.
            if (node->length > 0 && begin + node->length <= text.size() &&
                IsBlank(text.substr(begin, node->length)))
                continue;
            fillTo(begin);
        }
        std::string feature(node->surface, node->length);
        feature += ',';
        if (node->feature != nullptr) feature += node->feature;
        features.push_back(std::move(feature));
        at += node->length;
    }
    fillTo(text.size());
    lattice->clear();
    if (!tiled) {
        OutputLog(kLogError, "the morphological analysis of \"%s\" left text without words.", text.c_str());
        features.clear();
    }
    return tiled;
}

bool MecabGlue::ReadLetters(const std::string& capitals, std::vector<std::string>& features) {
    std::vector<size_t> starts;
    for (size_t at = 0; at < capitals.size(); at += 3) starts.push_back(at);
    return Analyze(capitals, starts, {}, starts, features) && features.size() == starts.size();
}

// An unknown word of Latin letters is spelled out with the dictionary's own
// letter readings (ＡＢＣ エイビーシー), whatever its width and case; a letter
// the dictionary does not read stays unknown and becomes a pause.
void JapaneseMecabAnalyzer::SpellLatinWords() {
    std::vector<std::string> out;
    for (const std::string& feature : firstFeatures_) {
        const std::string capitals = UnreadLatinCapitals(feature);
        std::vector<std::string> letters;
        if (capitals.empty() || !mecab_.ReadLetters(capitals, letters)) {
            out.push_back(feature);
            continue;
        }
        const size_t surfaceLength = FeatureSurfaceLength(feature);
        const std::string unknown = feature.substr(surfaceLength);
        std::vector<std::string> spelled;
        bool anyRead = false;
        for (size_t i = 0; i < letters.size(); ++i) {
            const std::string own = feature.substr(3 * i, 3);
            const size_t letterLength = FeatureSurfaceLength(letters[i]);
            const bool read = UnreadLatinCapitals(letters[i]).empty() && letterLength == 3;
            anyRead = anyRead || read;
            spelled.push_back(own + (read ? letters[i].substr(letterLength) : unknown));
        }
        if (!anyRead) {
            out.push_back(feature);
            continue;
        }
        OutputLog(kLogWarning, "JapaneseMecabAnalyzer: the unknown word \"%s\" is read letter by letter.",
                  feature.substr(0, surfaceLength).c_str());
        out.insert(out.end(), spelled.begin(), spelled.end());
    }
    firstFeatures_ = std::move(out);
}

JapaneseMecabAnalyzer::JapaneseMecabAnalyzer() = default;
JapaneseMecabAnalyzer::~JapaneseMecabAnalyzer() = default;

void JapaneseMecabAnalyzer::ClearState() {
    markBits_.clear();
    firstFeatures_.clear();
    secondFeatures_.clear();
}

void JapaneseMecabAnalyzer::Clear() {
    mecab_.Release();
    ClearState();
    pronunciationTrie_ = TrieTree<std::uint64_t>();
    moraList_.clear();
    unknownCompoundPos_.clear();
    posList_.clear();
    posGroup1List_.clear();
    posGroup2List_.clear();
    posGroup3List_.clear();
}

bool JapaneseMecabAnalyzer::Load(const Configuration& configuration, const std::string& directory,
                                 const std::string& userRows, IInputStream& stream) {
    Clear();
    const std::pair<const char*, std::vector<std::string>*> lists[] = {
        {"MORA_LIST", &moraList_},
        {"UNKNOWN_COMPOUND_POS", &unknownCompoundPos_},
        {"POS_LIST", &posList_},
        {"POS_GROUP1_LIST", &posGroup1List_},
        {"POS_GROUP2_LIST", &posGroup2List_},
        {"POS_GROUP3_LIST", &posGroup3List_}};
    bool loaded = true;
    for (const auto& [key, list] : lists) {
        Configuration::ListGetter getter(*list, ',');
        if (!configuration.HasKey(key) || !configuration.GetList(key, getter)) loaded = false;
    }
    loaded = loaded && unknownCompoundPos_.size() == 4 && mecab_.Load(directory, userRows);
    // The trie is read whatever happened above: the blocks after it in
    // dict.bin are read from where it ends.
    pronunciationTrie_.FromStream(stream);
    if (!loaded) {
        Clear();
        return false;
    }
    return true;
}

bool JapaneseMecabAnalyzer::AnyMarked() const {
    return std::find(markBits_.begin(), markBits_.end(), true) != markBits_.end();
}

bool JapaneseMecabAnalyzer::Parse(const StructuredText::DataManager& text,
                                  const std::vector<bool>& markBits) {
    firstFeatures_.clear();
    std::vector<size_t> boundaries;
    std::vector<MecabGlue::Constraint> constraints;
    std::vector<size_t> wordStarts;
    std::string joined;
    for (std::uint64_t w = 0; w < text.GetNumberOfWords(); ++w) {
        const StructuredText::Word& word = *text.GetWord(w);
        size_t start = joined.size();
        wordStarts.push_back(start);
        joined += word.GetText();
        // The analyzer steps over blanks and begins the word after them where
        // the blanks begin: boundaries and constraints are put there, and a
        // word of blanks alone gets none.
        size_t end = joined.size();
        while (end > start && BlankBefore(joined, end) > 0) end -= BlankBefore(joined, end);
        if (start == end) continue;
        while (start > 0 && BlankBefore(joined, start) > 0) start -= BlankBefore(joined, start);
        if (boundaries.empty() || boundaries.back() != start) boundaries.push_back(start);
        if (w < markBits.size() && markBits[w]) continue;
        std::string pattern;
        bool given = false;
        for (int i = 1; i <= 7; ++i) {
            if (i > 1) pattern += ',';
            if (word.HasAttribute(kFieldAttributes[i])) {
                pattern += word.GetAttribute(kFieldAttributes[i]);
                given = true;
            } else {
                pattern += '*';
            }
        }
        const std::string pron = word.GetAttribute("pronunciation");
        std::uint64_t unused = 0;
        const bool known =
            !pron.empty() && !pronunciationTrie_.IsEmpty() && pronunciationTrie_.Get(pron, &unused);
        pattern += ",*,";
        pattern += known ? pron : "*";
        if (given || known) constraints.push_back({start, end, pattern});
    }
    if (!mecab_.Analyze(joined, boundaries, constraints, wordStarts, firstFeatures_)) return false;
    SpellLatinWords();
    return true;
}

bool JapaneseMecabAnalyzer::MarkShortFeatureWords(const StructuredText::DataManager& text) {
    markBits_.assign(text.GetNumberOfWords(), false);
    const std::vector<std::vector<size_t>> byWord = FeaturesOfWords(text, firstFeatures_);
    for (std::uint64_t w = 0; w < byWord.size(); ++w) {
        for (size_t f : byWord[w]) {
            if (firstFeatures_[f].empty()) return false;
            if (FieldCount(firstFeatures_[f]) + 1 < 12) markBits_[w] = true;
        }
    }
    return true;
}

size_t JapaneseMecabAnalyzer::CountWordNodes(const StructuredText::DataManager& text) const {
    const std::vector<std::vector<size_t>> byWord = FeaturesOfWords(text, firstFeatures_);
    size_t count = 0;
    for (std::uint64_t w = 0; w < byWord.size(); ++w)
        count += text.GetWord(w)->IsFixed() ? 1 : byWord[w].size();
    return count;
}

int JapaneseMecabAnalyzer::CountPronunciationMoras(const std::string& pron) const {
    int moras = 0;
    for (size_t pos = 0; pos < pron.size();) {
        bool hit = false;
        for (const std::string& mora : moraList_) {
            if (!mora.empty() && pron.compare(pos, mora.size(), mora) == 0) {
                ++moras;
                pos += mora.size();
                hit = true;
                break;
            }
        }
        if (!hit) {
            const std::uint64_t size = charRange_.GetCharSize(static_cast<std::uint8_t>(pron[pos]));
            pos += size == 0 ? 1 : static_cast<size_t>(size);
        }
    }
    return moras;
}

std::string JapaneseMecabAnalyzer::MakeFixedWordFeature(const StructuredText::Word& word,
                                                        const std::vector<std::string>& features) const {
    std::vector<std::string> r(13);
    bool known = false;
    bool compound = false;
    for (const std::string& feature : features) {
        std::vector<std::string> f = SplitFeature(feature, 13);
        r[0] += f[0];
        const bool starred = f[10].find('*') != std::string::npos;
        if (!known) {
            for (int i = 1; i <= 12; ++i) r[i] = f[i];
            known = !starred;
        } else if (!starred) {
            compound = true;
            if (f[7] == "*") {
                r[7] = "*";
            } else if (r[7] != "*") {
                r[7] += f[7];
            }
            r[8] = f[8].empty() ? std::string() : r[8] + f[8];
            r[9] = f[9].empty() ? std::string() : r[9] + f[9];
        }
    }
    if (compound) {
        for (int i = 0; i < 4; ++i) r[1 + i] = unknownCompoundPos_[i];
        r[5].clear();
        r[6].clear();
        r[10].clear();
        r[11].clear();

        NJD njd;
        FeaturesToNjd(njd, features);
        NjdPassPronunciation(njd);
        NjdPassDigits(njd);
        NjdPassAccentPhrase(njd, nullptr);
        NjdPassAccentType(njd, nullptr);
        NjdSetUnvoicedVowel(njd);
        if (njd.Size() == 1) {
            const NJDNode& n = *njd.head;
            if (!n.pron.empty()) r[9] = n.pron;
            const std::string* groups[] = {&n.pos,        &n.pos_group1, &n.pos_group2,
                                           &n.pos_group3, &n.ctype,      &n.cform};
            for (int i = 0; i < 6; ++i) {
                if (!groups[i]->empty() && *groups[i] != "*") r[1 + i] = *groups[i];
            }
            r[10] = std::to_string(n.acc) + "/" + std::to_string(CountPronunciationMoras(r[9]));
            if (!n.chain_rule.empty()) r[11] = n.chain_rule;
        }
    }
    if (!r[10].empty() && CountPronunciationMoras(r[9]) != AccentMoras(r[10])) r[10].clear();

    bool userTyped = false;
    const std::vector<std::string>* groupLists[] = {&posGroup1List_, &posGroup2List_, &posGroup3List_};
    for (int i = 1; i <= 12; ++i) {
        const char* key = kFieldAttributes[i];
        if (!word.HasAttribute(key)) continue;
        const std::string value = word.GetAttribute(key);
        if (value == r[i]) continue;
        if (i == 1) {
            if (!Contains(posList_, value)) continue;
            userTyped = true;
        } else if (i >= 2 && i <= 4) {
            if (!Contains(*groupLists[i - 2], value)) continue;
        } else if (i == 10 || i == 11) {
            continue;
        } else if (i == 12) {
            if (value != "0" && value != "1") continue;
        } else if (i == 9) {
            if (CountPronunciationMoras(value) != CountPronunciationMoras(r[9])) r[10].clear();
        }
        r[i] = value;
    }
    const std::string userPron = word.GetAttribute("pronunciation");
    if (word.HasAttribute("pronunciation") && userPron.empty()) {
        r[9] = "*";
        r[10] = "*/*";
    }
    if (r[7].empty()) r[7] = r[0];
    if (r[8].empty()) r[8] = userPron;
    if (r[9].empty()) r[9] = userPron;
    if (r[10].empty()) {
        int moras = CountPronunciationMoras(r[9]);
        if (moras == 0) moras = CountPronunciationMoras(userPron);
        r[10] = "0/" + std::to_string(moras);
    }
    for (int i = 1; i <= 12; ++i) {
        if (r[i].empty()) r[i] = "*";
    }
    if (userTyped) {
        for (int i = 2; i <= 6; ++i) {
            if (!word.HasAttribute(kFieldAttributes[i])) r[i] = "*";
        }
    }
    std::string out = r[0];
    for (int i = 1; i <= 12; ++i) {
        out += ',';
        out += r[i];
    }
    return out;
}

bool JapaneseMecabAnalyzer::MakeFeatures(const StructuredText::DataManager& text) {
    secondFeatures_.clear();
    const std::vector<std::vector<size_t>> byWord = FeaturesOfWords(text, firstFeatures_);
    for (std::uint64_t w = 0; w < byWord.size(); ++w) {
        const StructuredText::Word& word = *text.GetWord(w);
        if (!word.IsFixed()) {
            for (size_t f : byWord[w]) secondFeatures_.push_back(firstFeatures_[f]);
            continue;
        }
        std::vector<std::string> own;
        for (size_t f : byWord[w]) own.push_back(firstFeatures_[f]);
        secondFeatures_.push_back(MakeFixedWordFeature(word, own));
    }
    return true;
}

}  // namespace orvane2
