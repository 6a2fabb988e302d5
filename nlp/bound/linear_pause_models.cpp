#include "nlp/bound/linear_pause_models.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "nlp/bound/member_text.h"
#include "nlp/config/nlp_log.h"
#include "nlp/langdata/analysis_elements.h"
#include "nlp/langdata/zu_morph.h"

namespace fe_bound {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The whole token as a decimal integer.
bool WholeInt(std::string_view token, std::int64_t* out) {
    const char* end = token.data() + token.size();
    const auto [ptr, ec] = std::from_chars(token.data(), end, *out);
    return ec == std::errc() && ptr == end;
}

// The first blank-separated token of a line as an integer.
bool LeadingInt(const std::string& line, std::int64_t* out) {
    const auto tokens = Tokens(line);
    return !tokens.empty() && WholeInt(tokens.front(), out);
}

FeatureTemplate::Type TemplateType(std::string_view word) {
    if (word == "category") return FeatureTemplate::kCategory;
    if (word == "int") return FeatureTemplate::kInt;
    if (word == "bool") return FeatureTemplate::kBool;
    return FeatureTemplate::kOther;
}

// "index<one separator>weight"; false when the line does not read.
bool ReadWeightLine(std::string_view line, std::uint64_t* index, double* weight) {
    const char* p = line.data();
    const char* end = p + line.size();
    while (p != end && IsBlank(*p)) ++p;
    const auto [afterIndex, ec] = std::from_chars(p, end, *index);
    if (ec != std::errc() || afterIndex == end) return false;
    const char* w = afterIndex + 1;
    const auto [afterWeight, ec2] = std::from_chars(w, end, *weight);
    return ec2 == std::errc() && afterWeight != w && std::isfinite(*weight);
}

int Morae(const fe_commlangzu::ZuMorph& m) {
    const std::string pron = m.yomi.GetPron(m.yomi.selected());
    return fe_commlangzu::CountKanaMora(pron.data(), pron.size());
}

}  // namespace

PauseFeatureMaker::PauseFeatureMaker(const std::vector<fe_commlangzu::ZuMorph*>& morphs)
    : morphs_(morphs), morae_(morphs.size()), moraeAfter_(morphs.size()) {
    for (std::size_t i = 0; i < morphs.size(); ++i) morae_[i] = Morae(*morphs[i]);
    std::int64_t after = 0;
    for (std::size_t i = morphs.size(); i-- > 0;) {
        moraeAfter_[i] = after;
        after += morae_[i];
    }
}

PauseFeatures PauseFeatureMaker::At(std::size_t at) const {
    PauseFeatures f{};
    if (at >= morphs_.size()) return f;
    f[0] = 1;
    f[1] = morae_[at];
    // POS, conjugation form and morae of the morphemes two before to two after.
    for (int d = -2; d <= 2; ++d) {
        const auto j = static_cast<std::int64_t>(at) + d;
        if (j < 0 || j >= static_cast<std::int64_t>(morphs_.size())) continue;
        const auto k = static_cast<std::size_t>(j);
        const std::size_t base = static_cast<std::size_t>(2 + 3 * (d + 2));
        f[base] = morphs_[k]->posId;
        f[base + 1] = morphs_[k]->cformId;
        f[base + 2] = morae_[k];
    }
    f[17] = static_cast<std::int64_t>(morphs_.size() - at - 1);
    f[18] = moraeAfter_[at];
    return f;
}

bool LinearClassifier::ReadMethod(const std::string& text) {
    templates_.clear();
    const auto lines = SplitLines(text);
    std::int64_t count = 0;
    if (lines.size() < 5 || !LeadingInt(lines[1], &count) || count < 0 || !LeadingInt(lines[3], &second_))
        return false;
    for (std::int64_t t = 0; t < count; ++t) {
        const std::size_t at = 5 + static_cast<std::size_t>(t);
        if (at >= lines.size()) return false;
        const auto tokens = Tokens(lines[at]);
        if (tokens.empty()) return false;
        FeatureTemplate made;
        made.type = TemplateType(tokens.front());
        for (std::size_t k = 1; k < tokens.size(); ++k) {
            std::int64_t v = 0;
            if (!WholeInt(tokens[k], &v)) return false;
            if (made.values.empty() || made.values.back() != v) made.values.push_back(v);
        }
        templates_.push_back(std::move(made));
    }
    return true;
}

bool LinearClassifier::ReadModel(const std::string& text) {
    weights_.clear();
    weightCount_ = 0;
    std::size_t pos = text.find_first_not_of(" \t\r\n");
    if (pos == std::string::npos) return false;
    std::int64_t n = 0;
    const auto [after, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), n);
    if (ec != std::errc() || n < 0) return false;
    weightCount_ = static_cast<std::uint64_t>(n);
    pos = static_cast<std::size_t>(after - text.data());
    const auto lines = SplitLines(text.substr(pos));
    std::uint64_t taken = 0;
    for (std::size_t i = 0; i < lines.size() && taken < weightCount_; ++i) {
        // The count usually stands alone on its line; its empty rest is no entry.
        if (i == 0 && Tokens(lines[0]).empty()) continue;
        std::uint64_t index = 0;
        double weight = 0;
        if (!ReadWeightLine(lines[i], &index, &weight)) break;
        ++taken;
        if (index < weightCount_) weights_[index] = weight;
    }
    return true;
}

std::vector<std::uint64_t> LinearClassifier::ActiveIds(const PauseFeatures& features) const {
    std::vector<std::uint64_t> ids;
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < templates_.size(); ++i) {
        const FeatureTemplate& t = templates_[i];
        if (i < features.size()) {
            const std::int64_t entry = features[i];
            if (t.type == FeatureTemplate::kCategory || t.type == FeatureTemplate::kInt) {
                for (std::size_t k = 0; k < t.values.size(); ++k) {
                    if (t.values[k] == entry) {
                        ids.push_back(offset + k);
                        break;
                    }
                }
            } else if (t.type == FeatureTemplate::kBool && entry == 1) {
                ids.push_back(offset);
            }
        }
        offset += t.values.size();
    }
    return ids;
}

double LinearClassifier::Score(const PauseFeatures& features) const {
    double sum = 0;
    for (std::uint64_t id : ActiveIds(features)) {
        if (id < 1 || id >= weightCount_) continue;
        const auto w = weights_.find(id);
        if (w != weights_.end()) sum += w->second;
    }
    return sum;
}

bool LinearPauseModels::Load(Kro::IPackage& package) {
    struct File {
        const char* name;
        LinearClassifier* classifier;
        bool method;
    };
    const File files[] = {{"bound/model/isPauseOrNotLin.method", &pause, true},
                          {"bound/model/isPauseOrNotBinLin.model", &pause, false},
                          {"bound/model/isLongPauseOrNotLin.method", &longPause, true},
                          {"bound/model/isLongPauseOrNotBinLin.model", &longPause, false}};
    int index = 0;
    for (const File& f : files) {
        std::string text;
        if (!ReadMemberText(package, f.name, &text)) {
            nlp::NlpLog("can't open %d\n", index);
            return false;
        }
        if (f.method ? !f.classifier->ReadMethod(text) : !f.classifier->ReadModel(text)) {
            if (!f.method) nlp::NlpLog("invalid format %d\n", index);
            return false;
        }
        ++index;
    }
    return true;
}

}  // namespace fe_bound
