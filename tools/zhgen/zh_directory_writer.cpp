#include "tools/zhgen/zh_directory_writer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/foundation/configuration.h"
#include "engine/foundation/memory_stream.h"
#include "engine/foundation/stream_adapters.h"
#include "engine/frontend/mandarin/mandarin_word_separator.h"
#include "engine/frontend/mandarin/syllable_to_phonemes_table.h"
#include "engine/frontend/toolkit/string_id_tree.h"
#include "engine/frontend/toolkit/wfst_network.h"
#include "engine/label/char_range.h"
#include "tools/crfgen/tiny_model.h"

namespace zhgen {

namespace {

using orvane2::Configuration;
using orvane2::StringIdTree;
using orvane2::WfstNetwork;

struct Word {
    std::string surface;
    std::vector<std::string> syllables;
    std::string pos;
    std::string cost = "0";
};

struct Description {
    Configuration configuration;
    std::vector<Word> words;
    std::vector<std::pair<std::string, std::string>> syllables;
    std::vector<std::string> symbols;
    std::string number_text;
    std::vector<std::pair<std::string, std::vector<std::string>>> initial;
    std::vector<std::pair<std::string, std::vector<std::string>>> final;
};

[[noreturn]] void Fail(std::size_t line, const std::string& what) {
    throw std::runtime_error("zhgen: line " + std::to_string(line) + ": " + what);
}

std::vector<std::string> SplitReading(const std::string& reading) {
    std::vector<std::string> syllables;
    std::string current;
    for (char c : reading) {
        current += c;
        if (c >= '0' && c <= '9') {
            syllables.push_back(current);
            current.clear();
        }
    }
    if (!current.empty()) syllables.push_back(current);
    return syllables;
}

Description Parse(const std::string& text) {
    Description d;
    std::istringstream in(text);
    std::string line;
    std::size_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        std::vector<std::string> rest;
        for (std::string f; fields >> f;) rest.push_back(f);
        if (kind == "config") {
            if (rest.empty()) Fail(number, "config needs a key");
            const std::size_t key_at = line.find(rest[0], 6);
            std::string value = line.substr(key_at + rest[0].size());
            if (!value.empty() && value[0] == ' ') value.erase(0, 1);
            d.configuration.Set(rest[0], value);
        } else if (kind == "word") {
            if (rest.size() < 2) Fail(number, "word needs a surface and a reading");
            Word w;
            w.surface = rest[0];
            w.syllables = SplitReading(rest[1]);
            for (std::size_t i = 2; i < rest.size(); ++i) {
                if (rest[i].rfind("pos=", 0) == 0)
                    w.pos = rest[i].substr(4);
                else if (rest[i].rfind("cost=", 0) == 0)
                    w.cost = rest[i].substr(5);
                else
                    Fail(number, "unknown word field " + rest[i]);
            }
            d.words.push_back(w);
        } else if (kind == "syllable") {
            if (rest.size() != 2) Fail(number, "syllable needs a name and phonemes");
            d.syllables.emplace_back(rest[0], rest[1]);
        } else if (kind == "symbol") {
            d.symbols.insert(d.symbols.end(), rest.begin(), rest.end());
        } else if (kind == "number") {
            if (rest.size() < 4 || rest.size() > 5) Fail(number, "number needs 4 or 5 fields");
            for (std::size_t i = 0; i < rest.size(); ++i) {
                d.number_text += rest[i];
                d.number_text += i + 1 == rest.size() ? '\n' : '\t';
            }
        } else if (kind == "numberfinal") {
            if (rest.empty() || rest.size() > 2) Fail(number, "numberfinal needs 1 or 2 fields");
            d.number_text += rest[0] + (rest.size() == 2 ? "\t" + rest[1] : "") + "\n";
        } else if (kind == "initial" || kind == "final") {
            if (rest.size() < 2) Fail(number, kind + " needs a label and characters");
            auto& target = kind == "initial" ? d.initial : d.final;
            target.emplace_back(rest[0], std::vector<std::string>(rest.begin() + 1, rest.end()));
        } else {
            Fail(number, "unknown line kind " + kind);
        }
    }
    return d;
}

std::string ValueOr(const Configuration& c, const char* key, const char* fallback) {
    return c.HasKey(key) ? c.GetValue(key) : std::string(fallback);
}

std::string NetworkText(const Description& d) {
    const std::string begin = ValueOr(d.configuration, "BEGIN_SYMBOL", "<s>");
    const std::string end = ValueOr(d.configuration, "END_SYMBOL", "</s>");
    const std::string boundary = ValueOr(d.configuration, "WORD_BOUNDARY_SYMBOL", "<wb>");

    orvane2::Utf8CharRange range;
    struct Chain {
        std::vector<std::string> inputs;
        std::vector<std::string> outputs;
        std::string cost;
    };
    std::vector<Chain> chains;
    std::uint64_t inner = 0;
    for (const Word& w : d.words) {
        Chain chain;
        orvane2::SplitUtf8Characters(range, w.surface, chain.inputs);
        chain.outputs = w.syllables;
        if (!w.pos.empty()) chain.outputs.push_back("<pos:" + w.pos + ">");
        chain.outputs.push_back("<length:" + std::to_string(chain.inputs.size()) + ">");
        chain.cost = w.cost;
        inner += std::max(chain.inputs.size(), chain.outputs.size()) - 1;
        chains.push_back(std::move(chain));
    }
    // State 0 is final; the chains' inner states follow; the last two states
    // are the word end and the word start, where the search begins.
    const std::uint64_t word_end = 1 + inner;
    const std::uint64_t word_start = word_end + 1;
    std::ostringstream out;
    out << word_start << '\t' << word_start << '\t' << begin << "\t<eps>\n";
    out << word_end << '\t' << word_start << "\t<eps>\t" << boundary << '\n';
    out << word_end << "\t0\t" << end << '\t' << boundary << '\n';
    std::uint64_t next = 1;
    for (const Chain& chain : chains) {
        const std::size_t arcs = std::max(chain.inputs.size(), chain.outputs.size());
        std::uint64_t source = word_start;
        for (std::size_t a = 0; a < arcs; ++a) {
            const std::uint64_t destination = a + 1 == arcs ? word_end : next++;
            out << source << '\t' << destination << '\t'
                << (a < chain.inputs.size() ? chain.inputs[a] : "<eps>") << '\t'
                << (a < chain.outputs.size() ? chain.outputs[a] : "<eps>");
            if (a == 0) out << '\t' << chain.cost;
            out << '\n';
            source = destination;
        }
    }
    out << "0\n";
    return out.str();
}

std::string CrfModel(const std::vector<std::pair<std::string, std::vector<std::string>>>& tags) {
    crfgen::TinyModel model;
    model.labels.push_back("-");
    for (const auto& [label, characters] : tags) {
        if (label != "-") model.labels.push_back(label);
    }
    model.templates = {"U00:%x[0,0]", "B"};
    std::map<std::string, std::vector<double>> features;
    for (std::size_t l = 0; l < model.labels.size(); ++l) {
        for (const auto& [label, characters] : tags) {
            if (label != model.labels[l]) continue;
            for (const std::string& c : characters) {
                auto& weights = features["U00:" + c];
                weights.resize(model.labels.size(), 0.0);
                weights[l] = 5.0;
            }
        }
    }
    for (auto& [key, weights] : features) model.features.push_back({key, weights});
    model.features.push_back({"B", std::vector<double>(model.labels.size() * model.labels.size(), 0.0)});
    return model.binary();
}

void ReadNetwork(WfstNetwork& network, const std::string& text, StringIdTree& in, StringIdTree& out) {
    orvane2::ConverterFromStringToInputStream stream(text);
    if (!WfstNetwork::ReadText(network, stream, in, out)) {
        throw std::runtime_error("zhgen: a network text was refused");
    }
}

}  // namespace

std::string DictionaryNetworkText(const std::string& description) { return NetworkText(Parse(description)); }

Directory BuildDirectory(const std::string& description) {
    Description d = Parse(description);

    StringIdTree normalizer_inputs;
    StringIdTree characters;
    StringIdTree symbols;
    StringIdTree pronunciations;
    WfstNetwork normalizer_network;
    WfstNetwork dictionary_network;
    orvane2::SyllableToPhonemesTable table;

    for (const std::string& s : d.symbols) symbols.Add(s);
    for (const auto& [name, phonemes] : d.syllables) table.Add(name, phonemes);
    if (!d.number_text.empty()) {
        ReadNetwork(normalizer_network, d.number_text, normalizer_inputs, characters);
    }
    ReadNetwork(dictionary_network, NetworkText(d), characters, pronunciations);

    orvane2::MemoryStream out;
    const std::uint16_t major = 1;
    const std::uint16_t minor = 0;
    out.WriteValue(major);
    out.WriteValue(minor);
    d.configuration.ToStream(out);
    normalizer_inputs.ToStream(out);
    characters.ToStream(out);
    symbols.ToStream(out);
    pronunciations.ToStream(out);
    normalizer_network.ToStream(out);
    dictionary_network.ToStream(out);
    table.ToStream(out);

    Directory directory;
    directory.dict.assign(reinterpret_cast<const char*>(out.GetData()), out.GetSize());
    directory.initial = CrfModel(d.initial);
    directory.final = CrfModel(d.final);
    return directory;
}

void WriteDirectory(const Directory& directory, const std::string& root) {
    const std::filesystem::path folder = std::filesystem::path(root) / "zh_CN";
    std::filesystem::create_directories(folder);
    const std::pair<const char*, const std::string*> files[] = {
        {"dict.bin", &directory.dict}, {"initial.bin", &directory.initial}, {"final.bin", &directory.final}};
    for (const auto& [name, bytes] : files) {
        std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
        file.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        if (!file) throw std::runtime_error(std::string("zhgen: cannot write ") + name);
    }
}

}  // namespace zhgen
