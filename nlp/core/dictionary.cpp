#include "nlp/core/dictionary.h"

#include <stdexcept>

#include "nlp/bancha/number_rules.h"
#include "nlp/bound/pause_predictor.h"
#include "nlp/config/nlp_log.h"
#include "nlp/core/lang_dic_version.h"
#include "nlp/langdata/alphabet_model.h"
#include "nlp/package/dir_package.h"
#include "nlp/package/tar_file_package.h"
#include "src/frontend/cabocha_069/parser_resource.h"
#include "src/frontend/smecab/smecab_dics.h"

namespace nlp {

std::shared_ptr<Kro::IPackage> MakePackage(const std::string& path, int type, const std::string& tarRoot) {
    if (type == 1) return std::make_shared<Kro::TarFilePackage>(path, tarRoot);
    return std::make_shared<Kro::DirPackage>(path);
}

Dictionary::Dictionary() = default;

Dictionary::~Dictionary() {
    // Stage resources go in loading order.
    morphology_.reset();
    alphabetModel_.reset();
    dependencyParser_.reset();
    numberRules_.reset();
    pausePredictor_.reset();
}

void Dictionary::ReadVersion(Kro::IPackage& package) {
    std::unique_ptr<LangDicVersion> record;
    std::unique_ptr<Kro::basic_ifstream> json(package.openStream("VERSION.json", std::ios_base::binary));
    if (json->good()) {
        record = std::make_unique<LangDicJsonVersion>(*json);
    } else {
        std::unique_ptr<Kro::basic_ifstream> line(package.openStream("VERSION", std::ios_base::in));
        if (line->good()) record = std::make_unique<LangDicOneLinerVersion>(*line);
    }
    if (!record || !record->loaded()) return;
    chasen_ = record->analyzer() == "chasen" ? 1 : 0;
    // Only the dialect's first six bytes are compared: "kansai" with any
    // suffix names the same dialect.
    kansai_ = record->dialect().compare(0, 6, "kansai") == 0 ? 1 : 0;
    nonStandard_ = record->edition() != "standard" ? 1 : 0;
    version_ = std::to_string(record->major()) + "_" + std::to_string(record->minor()) + "_" +
               std::to_string(record->revision()) + "_" + record->analyzer() + "_" + record->dialect() + "_" +
               record->edition();
}

bool Dictionary::Load(const GlobalConfig& config) {
    config_.Assign(config);
    if (config_.langDic.empty()) return false;
    const auto package = MakePackage(config_.langDic, config_.langDicPkgType, "lang");
    ReadVersion(*package);

    const int exec = config_.exec;
    bool ok = true;
    if ((exec & 0x04) != 0) {
        morphology_ = stages::LoadMorphology(package);
        ok = morphology_ != nullptr;
    }
    if (ok && (exec & 0x08) != 0) {
        alphabetModel_ = stages::LoadAlphabetModel(package);
        ok = alphabetModel_ != nullptr;
        // A package without the model reads Latin words from its word lists
        // only: the host must hear why EXEC 0x08 refuses it.
        if (!ok && !package->exists("abc2aiu.cbtz"))
            NlpLog("Dictionary::Load() EXEC asks for the alphabet model (0x08), but %s has no abc2aiu.cbtz.",
                   config_.langDic.c_str());
        else if (!ok)
            NlpLog("Dictionary::Load() the alphabet model abc2aiu.cbtz of %s does not load.",
                   config_.langDic.c_str());
    }
    if (ok && (exec & 0x10) != 0) {
        dependencyParser_ = stages::CreateDependencyParser(package);
        ok = dependencyParser_ != nullptr;
    }
    if (ok && (exec & 0x20) != 0) {
        numberRules_ = stages::LoadNumberRules(package);
        ok = numberRules_ != nullptr;
    }
    if (ok && (exec & 0x40) != 0) {
        pausePredictor_ = stages::CreatePausePredictor(package);
        ok = pausePredictor_ != nullptr;
    }
    return ok;
}

std::size_t Fnv1aHash::operator()(const std::string& key) const noexcept {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : key) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return static_cast<std::size_t>(hash);
}

Librarian::Librarian() : map_(8) { map_.max_load_factor(1.0f); }

bool Librarian::Load(const GlobalConfig& config) {
    auto dictionary = std::make_shared<Dictionary>();
    if (!dictionary->Load(config)) return false;
    map_[config.langDicKey] = std::move(dictionary);  // replaces an earlier entry
    return true;
}

std::shared_ptr<Dictionary>& Librarian::At(const std::string& key) {
    auto it = map_.find(key);
    if (it == map_.end()) throw std::out_of_range("invalid unordered_map<K, T> key");
    return it->second;
}

bool Librarian::Contains(const std::string& key) const { return map_.count(key) != 0; }

void Librarian::Clear() { map_.clear(); }

bool Librarian::Unload(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    map_.erase(key);
    return !Contains(key);
}

std::shared_ptr<Dictionary> Librarian::Acquire(const GlobalConfig& config) {
    if (config.langDicKey.empty()) {
        auto dictionary = std::make_shared<Dictionary>();
        if (!dictionary->Load(config)) return nullptr;
        return dictionary;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<Dictionary> taken;
    if (auto it = map_.find(config.langDicKey); it != map_.end()) taken = it->second;
    if (!config.langDic.empty() && taken && taken->config().langDic != config.langDic) return nullptr;
    if (!taken && Load(config)) taken = map_[config.langDicKey];
    return taken;
}

}  // namespace nlp
