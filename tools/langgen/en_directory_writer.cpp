#include "tools/langgen/en_directory_writer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/foundation/memory_stream.h"
#include "engine/foundation/stream_adapters.h"
#include "engine/frontend/english/english_text_analyzer.h"
#include "tools/crfgen/tiny_model.h"

namespace langgen {

namespace {

using orvane2::EnglishTextAnalyzer;
using orvane2::FullNgrammar;
using orvane2::StreamableDecisionTree;

struct Word {
    std::string spelling;
    std::string pronunciation;
    std::string detailed;
    std::string word_class;
    std::string syllables;
    std::string filter;
};

struct Rule {
    std::uint32_t column = 0;
    std::string value;
    std::string label;
};

struct Node {
    bool leaf = true;
    std::uint32_t column = 0;
    std::string text;  // question value or leaf label
    std::uint32_t child = 0;
};

struct Tree {
    std::vector<Rule> rules;
    std::string fallback = "-";
    std::vector<Node> nodes;  // a whole tree, instead of rules
};

struct Description {
    std::vector<std::pair<std::string, std::string>> config;
    std::vector<std::pair<std::string, std::string>> pos;  // detailed -> POS
    std::vector<std::string> classes;
    std::vector<Word> words;
    std::vector<std::pair<std::string, std::string>> marks;
    std::vector<std::pair<std::string, double>> oov;                 // detailed POS, weight
    std::vector<std::tuple<std::string, std::string, double>> tags;  // spelling, detailed, weight
    std::vector<std::tuple<std::string, std::string, double>> bigrams;
    std::vector<std::tuple<std::string, std::string, std::string, double>> trigrams;
    std::vector<std::tuple<std::string, std::string, double, double>> phrases;
    std::vector<std::pair<std::string, std::vector<std::string>>> numbers;
    std::vector<std::tuple<std::uint64_t, std::uint64_t, std::string, std::string, double>> fst;
    std::vector<std::pair<std::uint64_t, double>> fst_finals;
    Tree trees[3];  // onset, nucleus, coda
    std::string syllable_ends;
    std::vector<std::tuple<std::string, std::string, std::string>> tobi;  // label, mark class, first class
    std::vector<std::string> ssep_templates;
    std::vector<std::pair<std::string, std::vector<double>>> ssep_features;
};

[[noreturn]] void Fail(std::size_t line, const std::string& what) {
    throw std::runtime_error("langgen: line " + std::to_string(line) + ": " + what);
}

std::vector<std::string> Fields(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    std::string field;
    while (in >> field) fields.push_back(field);
    return fields;
}

double Number(const std::string& text, std::size_t line) {
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        if (used != text.size()) Fail(line, "not a number: " + text);
        return value;
    } catch (const std::logic_error&) {
        Fail(line, "not a number: " + text);
    }
}

Description Parse(const std::string& text) {
    Description d;
    std::istringstream in(text);
    std::string line;
    std::size_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::vector<std::string> f = Fields(line);
        if (f.empty() || f[0][0] == '#') continue;
        const std::string& kind = f[0];
        auto need = [&](std::size_t count) {
            if (f.size() < count) Fail(number, "too few fields for " + kind);
        };
        if (kind == "config") {
            need(3);
            const std::size_t at = line.find(f[1]) + f[1].size();
            std::string value = line.substr(line.find(f[2], at));
            while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.pop_back();
            d.config.emplace_back(f[1], value);
        } else if (kind == "pos") {
            need(3);
            d.pos.emplace_back(f[1], f[2]);
        } else if (kind == "class") {
            need(2);
            d.classes.push_back(f[1]);
        } else if (kind == "word") {
            need(4);
            Word w{f[1], f[2], f[3], "", "", ""};
            for (std::size_t k = 4; k < f.size(); ++k) {
                const std::size_t eq = f[k].find('=');
                if (eq == std::string::npos) Fail(number, "expected key=value: " + f[k]);
                const std::string key = f[k].substr(0, eq);
                const std::string value = f[k].substr(eq + 1);
                if (key == "class")
                    w.word_class = value;
                else if (key == "syllable")
                    w.syllables = value;
                else if (key == "filter")
                    w.filter = value;
                else
                    Fail(number, "unknown word option: " + key);
            }
            d.words.push_back(w);
        } else if (kind == "mark") {
            need(3);
            d.marks.emplace_back(f[1], f[2]);
        } else if (kind == "oov") {
            need(2);
            d.oov.clear();
            for (std::size_t k = 1; k < f.size(); ++k) {
                const std::size_t colon = f[k].rfind(':');
                if (colon == std::string::npos || colon == 0) {
                    d.oov.emplace_back(f[k], 1.0);
                } else {
                    d.oov.emplace_back(f[k].substr(0, colon), Number(f[k].substr(colon + 1), number));
                }
            }
        } else if (kind == "tag") {
            need(4);
            d.tags.emplace_back(f[1], f[2], Number(f[3], number));
        } else if (kind == "trigram") {
            need(5);
            d.trigrams.emplace_back(f[1], f[2], f[3], Number(f[4], number));
        } else if (kind == "bigram") {
            need(4);
            d.bigrams.emplace_back(f[1], f[2], Number(f[3], number));
        } else if (kind == "phrase") {
            need(5);
            d.phrases.emplace_back(f[1], f[2], Number(f[3], number), Number(f[4], number));
        } else if (kind == "number") {
            need(3);
            d.numbers.emplace_back(f[1], std::vector<std::string>(f.begin() + 2, f.end()));
        } else if (kind == "fst") {
            need(5);
            if (f[3].size() != 1 && f[3] != "<eps>")
                Fail(number, "an fst input is one byte or <eps>: " + f[3]);
            d.fst.emplace_back(static_cast<std::uint64_t>(Number(f[1], number)),
                               static_cast<std::uint64_t>(Number(f[2], number)), f[3], f[4],
                               f.size() > 5 ? Number(f[5], number) : 0.0);
        } else if (kind == "fst-final") {
            need(2);
            d.fst_finals.emplace_back(static_cast<std::uint64_t>(Number(f[1], number)),
                                      f.size() > 2 ? Number(f[2], number) : 0.0);
        } else if (kind == "onset" || kind == "nucleus" || kind == "coda") {
            Tree& tree = d.trees[kind == "onset" ? 0 : kind == "nucleus" ? 1 : 2];
            need(3);
            if (f[1] == "default") {
                tree.fallback = f[2];
            } else {
                need(4);
                tree.rules.push_back(Rule{static_cast<std::uint32_t>(Number(f[1], number)), f[2], f[3]});
            }
        } else if (kind == "node") {
            need(4);
            if (f[1] != "onset" && f[1] != "nucleus" && f[1] != "coda") Fail(number, "unknown tree " + f[1]);
            Tree& tree = d.trees[f[1] == "onset" ? 0 : f[1] == "nucleus" ? 1 : 2];
            Node node;
            if (f[2] == "leaf") {
                node.text = f[3];
            } else if (f[2] == "ask") {
                need(6);
                node.leaf = false;
                node.column = static_cast<std::uint32_t>(Number(f[3], number));
                node.text = f[4];
                node.child = static_cast<std::uint32_t>(Number(f[5], number));
            } else {
                Fail(number, "expected leaf or ask: " + f[2]);
            }
            tree.nodes.push_back(node);
        } else if (kind == "ssep-template") {
            need(2);
            d.ssep_templates.push_back(f[1]);
        } else if (kind == "ssep-feature") {
            need(3);
            std::vector<double> weights;
            for (std::size_t k = 2; k < f.size(); ++k) weights.push_back(Number(f[k], number));
            d.ssep_features.emplace_back(f[1], std::move(weights));
        } else if (kind == "syllable-end") {
            need(2);
            d.syllable_ends += f[1];
        } else if (kind == "tobi") {
            need(3);
            d.tobi.emplace_back(f[1], f[2], f.size() > 3 ? f[3] : "");
        } else {
            Fail(number, "unknown line kind: " + kind);
        }
    }
    for (const Tree& tree : d.trees) {
        if (!tree.nodes.empty() && !tree.rules.empty()) Fail(number, "a tree has both rules and nodes");
        for (const Node& node : tree.nodes) {
            if (!node.leaf && node.child + 1 >= tree.nodes.size())
                Fail(number, "a tree node points past the tree");
        }
    }
    return d;
}

std::string Hex(unsigned char byte) {
    static const char kDigits[] = "0123456789ABCDEF";
    return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 15];
}

// The fst lines as they are, then one chain of states per number from the
// start state 0 (after the fst's states); the last state of each chain is
// final.
std::string NumberNetworkText(const Description& d) {
    std::ostringstream arcs;
    std::ostringstream finals;
    std::uint64_t next_state = 1;
    std::vector<std::pair<std::uint64_t, double>> fst_finals = d.fst_finals;
    std::sort(fst_finals.begin(), fst_finals.end());
    for (const auto& [from, to, input, output, weight] : d.fst) {
        next_state = std::max({next_state, from + 1, to + 1});
        arcs << from << ' ' << to << ' '
             << (input == "<eps>" ? input : Hex(static_cast<unsigned char>(input[0]))) << ' ' << output << ' '
             << weight << '\n';
    }
    for (const auto& [state, weight] : fst_finals) finals << state << ' ' << weight << '\n';
    std::vector<std::uint64_t> firsts;
    for (const auto& [digits, words] : d.numbers) {
        firsts.push_back(next_state);
        const std::size_t steps = std::max(digits.size(), words.size());
        next_state += steps;
    }
    for (std::size_t n = 0; n < d.numbers.size(); ++n) {
        const auto& [digits, words] = d.numbers[n];
        arcs << 0 << ' ' << firsts[n] << ' ' << Hex(static_cast<unsigned char>(digits[0])) << ' ' << words[0]
             << '\n';
    }
    for (std::size_t n = 0; n < d.numbers.size(); ++n) {
        const auto& [digits, words] = d.numbers[n];
        const std::size_t steps = std::max(digits.size(), words.size());
        for (std::size_t k = 1; k < steps; ++k) {
            const std::string input =
                k < digits.size() ? Hex(static_cast<unsigned char>(digits[k])) : "<eps>";
            const std::string output = k < words.size() ? words[k] : "<eps>";
            arcs << firsts[n] + k - 1 << ' ' << firsts[n] + k << ' ' << input << ' ' << output << '\n';
        }
        finals << firsts[n] + steps - 1 << '\n';
    }
    return arcs.str() + finals.str();
}

void BuildTree(const Tree& tree, StreamableDecisionTree& out) {
    out.Clear();
    if (!tree.nodes.empty()) {
        for (const Node& node : tree.nodes) {
            if (node.leaf) {
                out.AddLeaf(node.text);
            } else {
                out.AddStringQuestion(node.column, node.text, node.child);
            }
        }
        return;
    }
    // Rule k asks at node 2k; its label is node 2k+1, the next rule 2k+2.
    for (std::size_t k = 0; k < tree.rules.size(); ++k) {
        out.AddStringQuestion(tree.rules[k].column, tree.rules[k].value,
                              static_cast<std::uint32_t>(2 * k + 1));
        out.AddLeaf(tree.rules[k].label);
    }
    out.AddLeaf(tree.fallback);
}

std::string TobiModel(const Description& d) {
    crfgen::TinyModel m;
    m.xsize = 41;
    bool by_first_class = false;
    for (const auto& [label, mark, first_class] : d.tobi) {
        bool known = false;
        for (const std::string& l : m.labels) known = known || l == label;
        if (!known) m.labels.push_back(label);
        by_first_class = by_first_class || !first_class.empty();
    }
    if (m.labels.empty()) m.labels.push_back("L-L%");
    m.templates = {"U00:%x[0,9]", "U01:%x[0,40]"};
    // The mark after the phrase's last word (column 9), and with it the
    // class of its first word (column 30): "who ... ?" falls.
    if (by_first_class) m.templates.push_back("U02:%x[0,9]/%x[0,30]");
    // The default tone wins every row a little, so untouched rows get it.
    std::vector<double> bias(m.labels.size(), 0.0);
    bias[0] = 0.5;
    for (int words = 0; words <= 64; ++words) {
        m.features.push_back({"U01:" + std::to_string(words), bias});
    }
    m.features.push_back({"U01:-", bias});
    for (const auto& [label, mark, first_class] : d.tobi) {
        std::vector<double> weights(m.labels.size(), 0.0);
        for (std::size_t k = 0; k < m.labels.size(); ++k) {
            weights[k] = m.labels[k] == label ? (first_class.empty() ? 2.0 : 4.0) : 0.0;
        }
        m.features.push_back(
            {(first_class.empty() ? "U00:" : "U02:") + mark + (first_class.empty() ? "" : "/" + first_class),
             weights});
    }
    return m.binary();
}

std::string SyllableModel(const Description& d) {
    crfgen::TinyModel m;
    m.xsize = 1;
    m.labels = {"0", "1"};
    if (!d.ssep_templates.empty()) {
        m.templates = d.ssep_templates;
        for (const auto& [key, weights] : d.ssep_features) m.features.push_back({key, weights});
        return m.binary();
    }
    m.templates = {"U00:%x[0,0]"};
    for (char c = 'a'; c <= 'z'; ++c) {
        const bool ends = d.syllable_ends.find(c) != std::string::npos;
        m.features.push_back(
            {std::string("U00:") + c, ends ? std::vector<double>{0, 1} : std::vector<double>{1, 0}});
    }
    return m.binary();
}

}  // namespace

Directory BuildDirectory(const std::string& text) {
    const Description d = Parse(text);
    EnglishTextAnalyzer a;
    a.Clear();

    for (const auto& [key, value] : d.config) a.GetConfiguration().Set(key, value);

    auto& vocabulary = a.GetVocabulary();
    vocabulary.Add("_OOV_");
    for (const Word& w : d.words) vocabulary.Add(w.spelling);
    for (const auto& [mark, detailed] : d.marks) vocabulary.Add(mark);
    for (const auto& [spelling, detailed, weight] : d.tags) vocabulary.Add(spelling);

    auto& detailed_table = a.GetDetailedPosTable();
    const std::uint64_t start = detailed_table.Add("<s>");
    for (const auto& [detailed, pos] : d.pos) {
        detailed_table.Add(detailed);
        a.GetPosTable().Add(pos);
    }
    a.GetWordClassTable().Add("cont");
    for (const std::string& c : d.classes) a.GetWordClassTable().Add(c);

    auto detailed_id = [&](const std::string& name) {
        const std::uint64_t id = detailed_table.GetId(name);
        if (id == 0) throw std::runtime_error("langgen: unknown detailed POS " + name);
        return id;
    };
    auto pos_id = [&](const std::string& name) {
        const std::uint64_t id = a.GetPosTable().GetId(name);
        if (id == 0) throw std::runtime_error("langgen: unknown POS " + name);
        return id;
    };

    // Normalizer.
    {
        auto& normalizer = a.GetNormalizer();
        orvane2::ConverterFromStringToInputStream in(NumberNetworkText(d));
        if ((!d.numbers.empty() || !d.fst.empty()) &&
            !orvane2::WfstNetwork::ReadText(normalizer.GetNetwork(), in, normalizer.GetInputSymbols(),
                                            normalizer.GetOutputSymbols())) {
            throw std::runtime_error("langgen: the number network does not read back");
        }
    }

    // System dictionary.
    {
        std::ostringstream lines;
        lines << ";;; langgen\n";
        for (const Word& w : d.words) {
            lines << w.spelling << " [" << w.pronunciation << "]";
            std::string attributes;
            if (!w.filter.empty()) attributes += "POS=" + w.filter;
            if (!w.syllables.empty()) {
                if (!attributes.empty()) attributes += ",";
                attributes += "SYLLABLE=" + w.syllables;
            }
            lines << ' ' << attributes << '\n';
        }
        orvane2::ConverterFromStringToInputStream in(lines.str());
        if (!a.GetSystemDictionary().LoadText(in, vocabulary)) {
            throw std::runtime_error("langgen: the word list does not read back");
        }
    }

    // Tagger.
    {
        auto& tagger = a.GetPosAnalyzer();
        const std::uint32_t width = static_cast<std::uint32_t>(detailed_table.GetSize() + 1);
        tagger.GetNgram() =
            d.trigrams.empty() ? FullNgrammar({width, width}) : FullNgrammar({width, width, width});
        for (const auto& [left, right, count] : d.bigrams) {
            const std::uint64_t ids[2] = {detailed_id(left), detailed_id(right)};
            tagger.GetNgram().Add(ids, 2, count);
            if (ids[0] == start) tagger.GetNgram().Add(ids, 1, count);
        }
        for (const auto& [first, second, third, count] : d.trigrams) {
            const std::uint64_t ids[3] = {detailed_id(first), detailed_id(second), detailed_id(third)};
            tagger.GetNgram().Add(ids, 3, count);
        }
        // A spelling with tag lines takes its candidates and weights from
        // them alone; word and mark lines offer theirs at weight 1.
        std::map<std::uint64_t, std::vector<std::pair<std::uint64_t, double>>> candidates;
        std::set<std::uint64_t> weighed;
        auto offer = [&](std::uint64_t key, std::uint64_t id, double weight) {
            auto& list = candidates[key];
            for (const auto& entry : list) {
                if (entry.first == id) return;
            }
            list.emplace_back(id, weight);
        };
        for (const auto& [spelling, detailed, weight] : d.tags) {
            const std::uint64_t key = vocabulary.GetId(spelling);
            weighed.insert(key);
            offer(key, detailed_id(detailed), weight);
        }
        for (const Word& w : d.words) {
            const std::uint64_t key = vocabulary.GetId(w.spelling);
            if (weighed.count(key) == 0) offer(key, detailed_id(w.detailed), 1.0);
        }
        for (const auto& [mark, detailed] : d.marks) {
            const std::uint64_t key = vocabulary.GetId(mark);
            if (weighed.count(key) == 0) offer(key, detailed_id(detailed), 1.0);
        }
        for (const auto& [detailed, weight] : d.oov)
            offer(vocabulary.GetId("_OOV_"), detailed_id(detailed), weight);
        for (const auto& [key, list] : candidates) {
            for (const auto& [id, weight] : list) tagger.GetCandidates().Add(key, id, weight);
        }
        tagger.SetStartSymbol(start);
        tagger.SetOovKey(vocabulary.GetId("_OOV_"));
    }

    for (const auto& [detailed, pos] : d.pos) a.GetPosConverter().Add(detailed_id(detailed), pos_id(pos));
    for (const Word& w : d.words) {
        if (w.word_class.empty()) continue;
        const std::uint64_t id = a.GetWordClassTable().GetId(w.word_class);
        if (id == 0) throw std::runtime_error("langgen: unknown class " + w.word_class);
        a.GetWordClassConverter().Add(vocabulary.GetId(w.spelling), id);
    }

    // Phrase breaks.
    {
        const std::uint32_t width = static_cast<std::uint32_t>(a.GetPosTable().GetSize() + 1);
        auto& phrases = a.GetPhraseAnalyzer();
        phrases.GetPairs() = FullNgrammar({width, width});
        phrases.GetBreaks() = FullNgrammar({width, width});
        for (const auto& [left, right, seen, breaks] : d.phrases) {
            const std::uint64_t ids[2] = {pos_id(left), pos_id(right)};
            phrases.GetPairs().Add(ids, 2, seen);
            phrases.GetBreaks().Add(ids, 2, breaks);
        }
    }

    BuildTree(d.trees[0], a.GetUnknownWordAnalyzer().GetOnsetTree());
    BuildTree(d.trees[1], a.GetUnknownWordAnalyzer().GetNucleusTree());
    BuildTree(d.trees[2], a.GetUnknownWordAnalyzer().GetCodaTree());

    orvane2::MemoryStream dict;
    a.SaveCompiledDictToStream(dict);
    Directory directory;
    directory.dict.assign(dict.GetBuffer().begin(), dict.GetBuffer().end());
    directory.tobi = TobiModel(d);
    directory.ssep = SyllableModel(d);
    return directory;
}

void WriteDirectory(const Directory& directory, const std::string& root) {
    const std::filesystem::path folder = std::filesystem::path(root) / "en_US";
    std::filesystem::create_directories(folder);
    const std::pair<const char*, const std::string*> files[] = {
        {"dict.bin", &directory.dict}, {"tobi.bin", &directory.tobi}, {"ssep.bin", &directory.ssep}};
    for (const auto& [name, bytes] : files) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        if (!out) throw std::runtime_error(std::string("langgen: cannot write ") + name);
    }
}

}  // namespace langgen
