/*
 * Learns where syllables end from words with marked endings, and applies what it learnt to new
 * words. Templates and Key turn the surroundings of a letter into text keys; training, cutting and
 * pruning share them, so a model has to be used with the window it was trained with. Training
 * decodes a word with the current weights through BestPath, corrects the weights where the guess
 * differs from the marked endings, and writes averaged weights as features. SyllableCutter loads
 * those features and decodes with the same BestPath.
 */
#include "tools/langgen/full/syllable_trainer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace langgen {

namespace {

// Templates join runs of up to this many neighbouring letters.
constexpr int kLongestRun = 6;

// One unigram template as the letter offsets it joins with "/".
struct Template {
    // The number is the template's place in the list Templates builds, padded to two digits, so a
    // key's meaning depends on the order of the shapes.
    std::string name;  // "U07:"
    std::vector<int> offsets;
};

// Lists single letters first, then pairs, then runs of three to kLongestRun letters, all lying
// inside the window. A window of 4 gives 9 singles, 8 pairs and 7 + 6 + 5 + 4 longer runs, 39
// templates named U00 to U38. Another window or order renumbers them, and the keys of a model
// already trained no longer match.
std::vector<Template> Templates(int window) {
    std::vector<std::vector<int>> shapes;
    for (int r = -window; r <= window; ++r) shapes.push_back({r});
    for (int r = -window; r < window; ++r) shapes.push_back({r, r + 1});
    for (int length = 3; length <= kLongestRun; ++length) {
        for (int r = -window; r + length - 1 <= window; ++r) {
            std::vector<int> shape;
            for (int k = 0; k < length; ++k) shape.push_back(r + k);
            shapes.push_back(shape);
        }
    }
    std::vector<Template> out;
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        const std::string id = std::to_string(k);
        out.push_back({"U" + std::string(id.size() < 2 ? "0" : "") + id + ":", shapes[k]});
    }
    return out;
}

// Positions outside the word get a marker with their distance from it: in a three-letter word, -1
// gives "_B-1" and 3 gives "_B+1". The distance is written as one character, so it stays a digit
// up to a window of 9.
std::string Letter(const std::string& letters, long at) {
    const long n = static_cast<long>(letters.size());
    if (at >= 0 && at < n) return std::string(1, letters[static_cast<std::size_t>(at)]);
    return std::string("_B") + (at < 0 ? '-' : '+') + static_cast<char>('0' + (at < 0 ? -at : at - n + 1));
}

// With window 4, the template of offsets -1 and 0 is U12, so the first letter of "cat" gives
// "U12:_B-1/c". The template name in front keeps equal letters at different offsets apart.
std::string Key(const Template& t, const std::string& letters, std::size_t position) {
    std::string key = t.name;
    for (std::size_t k = 0; k < t.offsets.size(); ++k) {
        if (k > 0) key += '/';
        key += Letter(letters, static_cast<long>(position) + t.offsets[k]);
    }
    return key;
}

// Both arrays are indexed by label. Whatever is added to w must also be added to u times the
// current time, or the average taken at the end of training is off.
struct Weights {
    std::array<double, 2> w{};
    std::array<double, 2> u{};  // update sums weighted by time, for averaging
};

// The best label path (0/1 per letter) for per-letter scores and label
// transitions (previous label major).
std::vector<int> BestPath(const std::vector<std::array<double, 2>>& local,
                          const std::array<double, 4>& transitions) {
    // Viterbi search: score[i][y] is the best total of a path that ends at letter i with label y,
    // and back[i][y] is the label before it on that path.
    const std::size_t n = local.size();
    std::vector<std::array<double, 2>> score(n);
    std::vector<std::array<int, 2>> back(n, {0, 0});
    for (std::size_t i = 0; i < n; ++i) {
        for (int y = 0; y < 2; ++y) {
            if (i == 0) {
                score[i][y] = local[i][y];
                continue;
            }
            const double from0 = score[i - 1][0] + transitions[0 * 2 + y];
            const double from1 = score[i - 1][1] + transitions[1 * 2 + y];
            // A tie goes to label 0, no syllable end. As training and cutting share this function,
            // both settle ties alike.
            back[i][y] = from1 > from0 ? 1 : 0;
            score[i][y] = local[i][y] + std::max(from0, from1);
        }
    }
    std::vector<int> path(n, 0);
    // Without this return an empty word would make n - 1 wrap around and index outside the arrays.
    if (n == 0) return path;
    path[n - 1] = score[n - 1][1] > score[n - 1][0] ? 1 : 0;
    // The last label is chosen by total score, and the earlier ones follow from the back pointers,
    // right to left.
    for (std::size_t i = n - 1; i > 0; --i) path[i - 1] = back[i][path[i]];
    return path;
}

}  // namespace

// A feature is told apart by its key and its number of weights: "B" with four holds the
// transitions, previous label major, and one with two holds the scores of labels 0 and 1. Other
// shapes are ignored, and without a "B" feature the transitions stay zero.
SyllableCutter::SyllableCutter(const crfgen::TinyModel& model, int window) : window_(window) {
    for (const crfgen::TinyFeature& f : model.features) {
        if (f.key == "B" && f.weights.size() == 4) {
            for (int k = 0; k < 4; ++k) transitions_[k] = f.weights[k];
        } else if (f.weights.size() == 2) {
            weights_[f.key] = {f.weights[0], f.weights[1]};
        }
    }
}

std::vector<bool> SyllableCutter::Cut(const std::string& letters) const {
    const std::vector<Template> templates = Templates(window_);
    std::vector<std::array<double, 2>> local(letters.size(), {0, 0});
    for (std::size_t i = 0; i < letters.size(); ++i) {
        for (const Template& t : templates) {
            const auto found = weights_.find(Key(t, letters, i));
            // A key the model lacks counts as zero for both labels. This is why training may leave
            // out features whose weights are near zero, and rare ones may be dropped later.
            if (found == weights_.end()) continue;
            local[i][0] += found->second[0];
            local[i][1] += found->second[1];
        }
    }
    const std::vector<int> path = BestPath(local, transitions_);
    std::vector<bool> ends(path.begin(), path.end());
    // The word's end is also a syllable's end, whatever the scores say. The flag is set after
    // decoding, so it does not change the labels before it.
    if (!ends.empty()) ends.back() = true;
    return ends;
}

// Writes the shapes that Key fills in as template text, in the same order and under the same
// names: offsets -1 and 0 at window 4 become "U12:%x[-1,0]/%x[0,0]". The closing "B" stands for
// the label transitions.
std::vector<std::string> SyllableTemplates(int window) {
    std::vector<std::string> out;
    for (const Template& t : Templates(window)) {
        std::string line = t.name;
        for (std::size_t k = 0; k < t.offsets.size(); ++k) {
            line += (k > 0 ? "/" : "") + std::string("%x[") + std::to_string(t.offsets[k]) + ",0]";
        }
        out.push_back(line);
    }
    out.push_back("B");
    return out;
}

crfgen::TinyModel TrainSyllableModel(const std::vector<SyllabifiedWord>& words,
                                     const SyllableTrainerOptions& options) {
    const std::vector<Template> templates = Templates(options.window);
    std::unordered_map<std::string, std::uint32_t> ids;
    std::vector<Weights> unigram;
    std::array<double, 4> bigram{}, bigram_u{};
    // Counts words from 1 over all epochs. An update made at time c ends up weighing 1 - c / time:
    // with 5 words and 2 epochs time ends at 11, so the first word's update keeps 10/11 and the
    // last one's 1/11.
    double time = 1;

    // Feature ids of every letter once (one per template, letters of all
    // words in a row), so epochs only add numbers.
    std::vector<std::uint32_t> features;
    // Running sums of word lengths: words of 3 and 5 letters give 0, 3, 8, so letter i of word w
    // is row first_letter[w] + i of the feature table.
    std::vector<std::size_t> first_letter(words.size() + 1, 0);
    for (std::size_t w = 0; w < words.size(); ++w) {
        const std::string& letters = words[w].letters;
        first_letter[w + 1] = first_letter[w] + letters.size();
        for (std::size_t i = 0; i < letters.size(); ++i) {
            for (const Template& t : templates) {
                // A new key gets the current size of unigram as its id, and the slot is added
                // right after, so ids run without gaps and index unigram directly.
                auto [it, added] =
                    ids.emplace(Key(t, letters, i), static_cast<std::uint32_t>(unigram.size()));
                if (added) unigram.emplace_back();
                features.push_back(it->second);
            }
        }
    }
    const std::size_t per_letter = templates.size();
    auto letter_features = [&](std::size_t w, std::size_t i) {
        const std::uint32_t* begin = features.data() + (first_letter[w] + i) * per_letter;
        return std::pair<const std::uint32_t*, const std::uint32_t*>(begin, begin + per_letter);
    };

    for (int epoch = 0; epoch < options.epochs; ++epoch) {
        for (std::size_t w = 0; w < words.size(); ++w, time += 1) {
            const std::size_t n = words[w].letters.size();
            if (n == 0) continue;
            std::vector<std::array<double, 2>> local(n, {0, 0});
            for (std::size_t i = 0; i < n; ++i) {
                const auto [begin, end] = letter_features(w, i);
                for (const std::uint32_t* f = begin; f != end; ++f) {
                    local[i][0] += unigram[*f].w[0];
                    local[i][1] += unigram[*f].w[1];
                }
            }
            // The whole word is decoded before its weights change, so the updates below compare
            // one fixed guess with the marked endings.
            const std::vector<int> path = BestPath(local, bigram);
            for (std::size_t i = 0; i < n; ++i) {
                const int gold = words[w].ends[i] ? 1 : 0;
                const int guess = path[i];
                if (gold != guess) {
                    const auto [begin, end] = letter_features(w, i);
                    for (const std::uint32_t* f = begin; f != end; ++f) {
                        Weights& weights = unigram[*f];
                        weights.w[gold] += 1;
                        weights.u[gold] += time;
                        weights.w[guess] -= 1;
                        weights.u[guess] -= time;
                    }
                }
                if (i > 0) {
                    const int gold_prev = words[w].ends[i - 1] ? 1 : 0;
                    // A transition is corrected when either label of the pair is wrong. If 0 then
                    // 1 is marked and 0 then 0 was guessed, entry 1 gains one and entry 0 loses
                    // one.
                    if (gold_prev != path[i - 1] || gold != guess) {
                        bigram[gold_prev * 2 + gold] += 1;
                        bigram_u[gold_prev * 2 + gold] += time;
                        bigram[path[i - 1] * 2 + guess] -= 1;
                        bigram_u[path[i - 1] * 2 + guess] -= time;
                    }
                }
            }
        }
    }

    crfgen::TinyModel model;
    model.xsize = 1;
    model.labels = {"0", "1"};
    model.templates = SyllableTemplates(options.window);
    std::vector<std::pair<std::string, std::array<double, 2>>> kept;
    for (const auto& [key, id] : ids) {
        const Weights& weights = unigram[id];
        // Equals the mean of the weight over the steps counted by time, without summing all
        // weights after each word.
        const std::array<double, 2> average = {weights.w[0] - weights.u[0] / time,
                                               weights.w[1] - weights.u[1] / time};
        if (std::abs(average[0]) < 1e-6 && std::abs(average[1]) < 1e-6) continue;
        kept.push_back({key, average});
    }
    // The hash map has no fixed order; sorting by key makes the feature order repeatable.
    std::sort(kept.begin(), kept.end());
    for (const auto& [key, average] : kept) model.features.push_back({key, {average[0], average[1]}});
    std::vector<double> transitions(4);
    for (int k = 0; k < 4; ++k) transitions[k] = bigram[k] - bigram_u[k] / time;
    model.features.push_back({"B", transitions});
    return model;
}

// The window must be the one the model was trained with, since the keys are built again here and
// compared as text.
crfgen::TinyModel DropRareSyllableFeatures(const crfgen::TinyModel& model,
                                           const std::vector<SyllabifiedWord>& words, std::size_t min_count,
                                           int window) {
    const std::vector<Template> templates = Templates(window);
    std::unordered_map<std::string, std::size_t> seen;
    for (const SyllabifiedWord& word : words) {
        for (std::size_t i = 0; i < word.letters.size(); ++i) {
            // Counts letters, not words: the template for the letter itself meets "a" three times
            // in "banana".
            for (const Template& t : templates) ++seen[Key(t, word.letters, i)];
        }
    }
    // Copying first keeps the labels, templates and column count; the features alone are filtered.
    crfgen::TinyModel out = model;
    out.features.clear();
    for (const crfgen::TinyFeature& f : model.features) {
        // Only the "U" letter-window features are counted; transitions stay.
        if (f.key.empty() || f.key[0] != 'U') {
            out.features.push_back(f);
            continue;
        }
        const auto found = seen.find(f.key);
        if (found != seen.end() && found->second >= min_count) out.features.push_back(f);
    }
    return out;
}

}  // namespace langgen
