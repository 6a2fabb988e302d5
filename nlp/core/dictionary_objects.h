// The dictionary objects of the exported interface: a handle on a shared
// language dictionary, named user word and keyword dictionary sets (each
// with the mutex an analysis holds while it uses the set), and the registry
// manager.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "nlp/api/nlp.h"

namespace FE_SMecab {
class UserWordDicSet;
}

namespace nlp {

class Dictionary;
class KeywordContainer;

class SystemDic : public ISystemDic {
public:
    // Throws Kro::Singleton<Librarian>::NotInitializedException before
    // nlp::Initialize.
    SystemDic(const char* dickey, const char* dicpath, tts::PkgType type);
    bool IsLoaded() const override { return dictionary_ != nullptr; }
    const char* GetVersion() const override;
    const std::shared_ptr<Dictionary>& dictionary() const noexcept { return dictionary_; }

private:
    std::shared_ptr<Dictionary> dictionary_;
};

struct UserWordDicEntry {
    UserWordDicEntry();
    ~UserWordDicEntry();
    UserWordDicEntry(UserWordDicEntry&&) noexcept;
    UserWordDicEntry& operator=(UserWordDicEntry&&) noexcept;

    std::string name;
    tts::PkgType type{};
    std::string tag;
    std::unique_ptr<FE_SMecab::UserWordDicSet> set;
    bool loaded = false;
    bool user = false;
};

class UserWordDics : public IUserWordDics {
public:
    explicit UserWordDics(std::size_t reserve);
    bool Add(const char* name, const char* path, tts::PkgType type, const char* tag) override;
    bool Add(const char* name, const char* path, tts::PkgType type) override;
    bool Remove(const char* name) override;
    bool Exists(const char* name) const override;
    std::size_t Count() const override { return entries_.size(); }

    std::mutex& mutex() noexcept { return mutex_; }
    const std::vector<UserWordDicEntry>& entries() const noexcept { return entries_; }

private:
    std::vector<UserWordDicEntry> entries_;
    std::mutex mutex_;
};

class UserKeywordDics : public IUserKeywordDics {
public:
    explicit UserKeywordDics(tts::PriorityInKeywordDic priority);
    ~UserKeywordDics() override;
    bool AddKdic(const char* name, const char* path, tts::PkgType type, const char* tag) override;
    bool AddKdicFile(const char* name, const char* file, const char* tag) override;
    bool AddPdic(const char* name, const char* path, tts::PkgType type, const char* tag) override;
    bool AddPdicFile(const char* name, const char* file, const char* tag) override;
    bool AddSdic(const char* name, const char* path, tts::PkgType type, const char* tag) override;
    bool AddSdicFile(const char* name, const char* file, const char* tag) override;
    bool Remove(const char* name) override;
    bool Exists(const char* name) const override;
    bool Create(const char* name, const char* tag) override;
    bool AddEntry(const char* name, const char* key, const char* text, int kind) override;
    bool RemoveEntry(const char* name, const char* key) override;
    std::size_t Count() const override;

    std::mutex& mutex() noexcept { return mutex_; }
    tts::PriorityInKeywordDic priority() const noexcept { return priority_; }
    const KeywordContainer* container() const noexcept { return container_.get(); }

private:
    std::unique_ptr<KeywordContainer> container_;  // made with the object
    tts::PriorityInKeywordDic priority_;
    std::mutex mutex_;
};

class DicMng : public IDicMng {
public:
    bool LoadConfigFile(const char* path) override;
    bool Load(const char* dickey, const char* dicpath, tts::PkgType type) override;
    void Unload(const char* dickey) override;
    void UnloadAll() override;
    bool IsLoaded(const char* dickey) override;
    // The seventh vtable slot of the manager objects that hosts expect;
    // it does nothing.
    virtual bool Reserved();
};

}  // namespace nlp
