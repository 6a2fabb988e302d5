// Reads a set of Japanese sentences through the library's public interface
// with a language package and compares each reading with a hand reading.
// A sentence file has one "TEXT<TAB>READING" a line (katakana, with the
// text's "、" and "。" where they stand: the library reads a punctuation
// mark as "＊", no reading); "#" lines and empty lines are skipped. Long vowels are compared
// leniently: "トウキョウ", "トーキョー" and "トオキョオ" are one reading.
#pragma once

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "nlp/api/nlp.h"

namespace reading_measure {

struct Sentence {
    int line = 0;
    std::string text;
    std::string reading;
};

struct Outcome {
    Sentence sentence;
    std::string phonetic;  // the library's phonetic text
    std::string read;      // its reading, marks removed
    bool exact = false;
};

inline std::vector<Sentence> ReadSentences(const std::string& path) {
    std::vector<Sentence> sentences;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        sentences.push_back({number, line.substr(0, tab), line.substr(tab + 1)});
    }
    return sentences;
}

// The characters of a UTF-8 text.
inline std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// The kana of a phonetic text: tags ("<S>"), accent marks ("!", "^") and
// phrase and pause marks with their numbers ("|0", "/1", "$2_2") removed;
// the punctuation of a hand reading becomes the "＊" of no reading.
inline std::string ReadingOf(const std::string& phonetic) {
    std::string out;
    for (std::size_t i = 0; i < phonetic.size(); ++i) {
        const char c = phonetic[i];
        if (c == '<') {
            const std::size_t close = phonetic.find('>', i);
            if (close == std::string::npos) break;
            i = close;
        } else if (static_cast<unsigned char>(c) < 0x80) {
            continue;  // marks, their digits, spaces
        } else {
            out += c;
        }
    }
    std::string kept;
    for (const std::string& ch : Characters(out))
        if (ch == "、" || ch == "。" || ch == "？" || ch == "！")
            kept += "＊";
        else if (ch != "　")
            kept += ch;
    return kept;
}

// The vowel of a katakana mora's last character, or 0.
inline char VowelOf(const std::string& ch) {
    static const char* const rows[] = {"アカサタナハマヤラワガザダバパァャヮ", "イキシチニヒミリギジヂビピィ",
                                       "ウクスツヌフムユルグズヅブプゥュヴ", "エケセテネヘメレゲゼデベペェ",
                                       "オコソトノホモヨロヲゴゾドボポォョ"};
    const char vowels[] = {'a', 'i', 'u', 'e', 'o'};
    for (int v = 0; v < 5; ++v)
        for (const std::string& k : Characters(rows[v]))
            if (k == ch) return vowels[v];
    return 0;
}

// One spelling of every long vowel: "ー", and "ウ" after an o- or u-mora,
// "イ" after an e-mora, "オ" after an o-mora, become the vowel's "ー".
inline std::string Lenient(const std::string& reading) {
    std::string out;
    char vowel = 0;
    for (const std::string& ch : Characters(reading)) {
        const bool lengthens = ch == "ー" || (ch == "ウ" && (vowel == 'o' || vowel == 'u')) ||
                               (ch == "イ" && vowel == 'e') || (ch == "オ" && vowel == 'o');
        if (lengthens) {
            out += "ー";
            continue;  // the vowel stays: "オーウ" is not a longer vowel
        }
        out += ch;
        vowel = VowelOf(ch);
    }
    return out;
}

// Registers the package `dir` under `key` with the stages `exec` through a
// configuration file written at `config`, as a host does.
inline bool RegisterPackage(const std::string& config, const std::string& dir, const std::string& key,
                            const std::string& exec) {
    {
        std::ofstream out(config, std::ios::binary | std::ios::trunc);
        out << "LANGDIC\t" << dir << "\nLANGDICKEY\t" << key << "\nEXEC\t" << exec << "\n";
        if (!out) return false;
    }
    nlp::IDicMng* manager = nlp::CreateDicMng();
    const bool loaded = manager->LoadConfigFile(config.c_str());
    nlp::DestroyDicMng(manager);
    return loaded;
}

// The phonetic text of one sentence by `nlp`.
inline std::string PhoneticText(nlp::INLP& nlp, const std::string& text) {
    std::unique_ptr<nlp::IText, void (*)(nlp::IText*)> object(
        nlp::CreateText(text.c_str(), static_cast<tts::TextEncoding>(0), 2500, tts::Toi{}, tts::ReadPtn{}, "",
                        static_cast<tts::EosWaitLast>(0), "#[[", "]]", false, "", "", "", false),
        nlp::DestroyText);
    std::string out;
    for (int guard = 0; object != nullptr && !object->IsAtEnd() && guard < 64; ++guard)
        out += nlp.Analyze(object.get(), false);
    return out;
}

// Every sentence read by the package registered under `key`; empty when no
// analyser can be made for it.
inline std::vector<Outcome> Measure(const std::string& key, const std::vector<Sentence>& sentences) {
    std::vector<Outcome> outcomes;
    std::unique_ptr<nlp::INLP, void (*)(nlp::INLP*)> nlp(nlp::CreateNLP(key.c_str(), nullptr, nullptr),
                                                         nlp::DestroyNLP);
    if (nlp == nullptr) return outcomes;
    for (const Sentence& s : sentences) {
        Outcome o{s, PhoneticText(*nlp, s.text), {}, false};
        o.read = ReadingOf(o.phonetic);
        o.exact = Lenient(o.read) == Lenient(ReadingOf(s.reading));
        outcomes.push_back(std::move(o));
    }
    return outcomes;
}

}  // namespace reading_measure
