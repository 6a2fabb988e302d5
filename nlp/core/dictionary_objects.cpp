#include "nlp/core/dictionary_objects.h"

#include <cstring>
#include <stdexcept>

#include "nlp/config/global_config.h"
#include "nlp/core/dictionary.h"
#include "nlp/config/kro_singleton.h"
#include "nlp/text/keyword_container.h"
#include "nlp/util/encoding.h"
#include "src/frontend/smecab/user_word_dic.h"

namespace nlp {
namespace {

Librarian& Registry() { return Kro::Singleton<Librarian>::Instance(); }

bool IsWholeUtf8(const char* text) {
    if (text == nullptr) return false;
    const std::size_t length = std::strlen(text);
    return Utf8ValidLength(text, length) == length;
}

}  // namespace

SystemDic::SystemDic(const char* dickey, const char* dicpath, tts::PkgType type) {
    Librarian& registry = Registry();
    GlobalConfig config;
    config.langDicKey = dickey != nullptr ? dickey : "";
    if (dicpath != nullptr) config.langDic = dicpath;
    config.langDicPkgType = type == tts::TYPE_1 ? 1 : 0;
    dictionary_ = registry.Acquire(config);
}

const char* SystemDic::GetVersion() const { return dictionary_ ? dictionary_->version().c_str() : nullptr; }

UserWordDicEntry::UserWordDicEntry() = default;
UserWordDicEntry::~UserWordDicEntry() = default;
UserWordDicEntry::UserWordDicEntry(UserWordDicEntry&&) noexcept = default;
UserWordDicEntry& UserWordDicEntry::operator=(UserWordDicEntry&&) noexcept = default;

UserWordDics::UserWordDics(std::size_t reserve) { entries_.reserve(reserve); }

bool UserWordDics::Add(const char* name, const char* path, tts::PkgType type, const char* tag) {
    if (name == nullptr || path == nullptr) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    auto set = FE_SMecab::OpenUserWordDicSet(MakePackage(path, type == tts::TYPE_1 ? 1 : 0, "").get());
    if (!set) return false;
    UserWordDicEntry entry;
    entry.name = name;
    entry.type = type;
    entry.tag = tag != nullptr ? tag : "";
    entry.user = set->userFlag != 0;
    entry.set = std::move(set);
    entry.loaded = true;
    // A newer entry of the same name replaces the older one at the end.
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->name == entry.name) {
            entries_.erase(it);
            break;
        }
    }
    entries_.push_back(std::move(entry));
    return true;
}

bool UserWordDics::Add(const char* name, const char* path, tts::PkgType type) {
    return Add(name, path, type, "");
}

bool UserWordDics::Remove(const char* name) {
    if (name == nullptr) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->name == name) {
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

bool UserWordDics::Exists(const char* name) const {
    if (name == nullptr) return false;
    for (const auto& entry : entries_)
        if (entry.name == name) return true;
    return false;
}

UserKeywordDics::UserKeywordDics(tts::PriorityInKeywordDic priority)
    : container_(std::make_unique<KeywordContainer>(priority)), priority_(priority) {}

UserKeywordDics::~UserKeywordDics() = default;

bool UserKeywordDics::AddKdic(const char* name, const char* path, tts::PkgType type, const char* tag) {
    if (name == nullptr || path == nullptr || !container_) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    auto package = MakePackage(path, type == tts::TYPE_1 ? 1 : 0, "");
    return container_->ReadKdic(name, package.get(), "ukdic/user.kdic", nullptr, tag);
}

bool UserKeywordDics::AddKdicFile(const char* name, const char* file, const char* tag) {
    if (name == nullptr || file == nullptr || !container_) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return container_->ReadKdic(name, nullptr, nullptr, file, tag);
}

bool UserKeywordDics::AddPdic(const char* name, const char* path, tts::PkgType type, const char* tag) {
    if (name == nullptr || path == nullptr || !container_) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    auto package = MakePackage(path, type == tts::TYPE_1 ? 1 : 0, "");
    return container_->ReadPdic(name, package.get(), "updic/user.pdic", nullptr, tag);
}

bool UserKeywordDics::AddPdicFile(const char* name, const char* file, const char* tag) {
    if (name == nullptr || file == nullptr || !container_) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return container_->ReadPdic(name, nullptr, nullptr, file, tag);
}

bool UserKeywordDics::AddSdic(const char* name, const char* path, tts::PkgType type, const char* tag) {
    if (name == nullptr || path == nullptr || !container_) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    auto package = MakePackage(path, type == tts::TYPE_1 ? 1 : 0, "");
    return container_->ReadSdic(name, package.get(), "usdic/user.sdic", nullptr, tag);
}

bool UserKeywordDics::AddSdicFile(const char* name, const char* file, const char* tag) {
    if (name == nullptr || file == nullptr || !container_) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return container_->ReadSdic(name, nullptr, nullptr, file, tag);
}

bool UserKeywordDics::Remove(const char* name) {
    if (name == nullptr || !container_) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return container_->Remove(name);
}

bool UserKeywordDics::Exists(const char* name) const {
    return name != nullptr && container_ && container_->Find(name);
}

bool UserKeywordDics::Create(const char* name, const char* tag) {
    if (name == nullptr || !container_) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return container_->Create(name, tag);
}

bool UserKeywordDics::AddEntry(const char* name, const char* key, const char* text, int kind) {
    if (name == nullptr || !IsWholeUtf8(key) || !IsWholeUtf8(text) || !container_) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return container_->AddEntry(name, key, text, kind);
}

bool UserKeywordDics::RemoveEntry(const char* name, const char* key) {
    if (name == nullptr || !IsWholeUtf8(key) || !container_) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return container_->RemoveEntry(name, key);
}

std::size_t UserKeywordDics::Count() const { return container_ ? container_->Count() : 0; }

bool DicMng::LoadConfigFile(const char* path) {
    if (path == nullptr || *path == '\0') return false;
    Librarian& registry = Registry();
    GlobalConfig config;
    try {
        if (!config.ReadFile(path)) return false;
    } catch (const std::invalid_argument&) {
        return false;  // a malformed integer setting: the file does not load
    } catch (const std::out_of_range&) {
        return false;
    }
    if (config.langDicKey.empty() || config.langDic.empty()) return false;
    std::lock_guard<std::mutex> lock(registry.mutex());
    return registry.Load(config);
}

bool DicMng::Load(const char* dickey, const char* dicpath, tts::PkgType type) {
    if (dickey == nullptr || dicpath == nullptr) return false;
    Librarian& registry = Registry();
    GlobalConfig config;
    config.langDicKey = dickey;
    config.langDic = dicpath;
    config.langDicPkgType = type == tts::TYPE_1 ? 1 : 0;
    if (config.langDic.empty()) return false;
    std::lock_guard<std::mutex> lock(registry.mutex());
    return registry.Load(config);
}

void DicMng::Unload(const char* dickey) {
    Librarian& registry = Registry();
    if (dickey != nullptr) registry.Unload(dickey);
}

void DicMng::UnloadAll() {
    Librarian& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex());
    registry.Clear();
}

bool DicMng::IsLoaded(const char* dickey) {
    Librarian& registry = Registry();
    if (dickey == nullptr) return false;
    std::lock_guard<std::mutex> lock(registry.mutex());
    return registry.Contains(dickey) && registry.At(dickey) != nullptr;
}

bool DicMng::Reserved() { return false; }

}  // namespace nlp
