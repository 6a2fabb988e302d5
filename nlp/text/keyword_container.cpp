// The keyword dictionary container behind the library's user keyword
// dictionary object.
#include <fstream>
#include <memory>

#include "nlp/core/stage_seams.h"
#include "nlp/package/package.h"
#include "nlp/text/keyword_apply.h"
#include "nlp/text/keyword_dics.h"
#include "nlp/util/width.h"

namespace nlp::stages {

namespace {

std::string Str(const char* s) { return s ? s : ""; }

class KeywordContainer final : public IKeywordContainer {
public:
    explicit KeywordContainer(std::int32_t priority) : dics_(priority) {}

    bool ReadKdic(const char* name, Kro::IPackage* package, const char* member, const char* file,
                  const char* tag) override {
        if (!name || dics_.Find(name) != dics_.dics().end()) return false;
        KeywordDic dic(Str(tag), dics_.priority());
        if (package) {
            if (!member) return false;
            std::unique_ptr<Kro::basic_ifstream> in(package->openStream(member, std::ios_base::binary));
            if (!in || !in->good() || nlp::ReadKdic(dic, *in) < 0) return false;
        } else {
            if (!file) return false;
            std::ifstream in(file, std::ios::in | std::ios::binary);
            if (!in.is_open() || nlp::ReadKdic(dic, in) < 0) return false;
        }
        return dics_.Insert(name, std::move(dic));
    }

    bool ReadPdic(const char* name, Kro::IPackage* package, const char* member, const char* file,
                  const char* tag) override {
        return ReadText(name, package, member, file, tag, kKeywordPdic, 1);
    }

    bool ReadSdic(const char* name, Kro::IPackage* package, const char* member, const char* file,
                  const char* tag) override {
        return ReadText(name, package, member, file, tag, kKeywordSdic, 0);
    }

    bool Create(const char* name, const char* tag) override { return name && dics_.Add(name, Str(tag)); }
    bool Remove(const char* name) override { return name && dics_.Remove(name); }
    bool Find(const char* name) const override { return name && dics_.Find(name) != dics_.dics().end(); }

    bool AddEntry(const char* name, const char* key, const char* text, int kind) override {
        if (!name || !key || !text) return false;
        auto it = dics_.Find(name);
        return it != dics_.dics().end() && it->second.AddEntry(key, text, kind) == 1;
    }

    bool RemoveEntry(const char* name, const char* key) override {
        if (!name || !key) return false;
        auto it = dics_.Find(name);
        return it != dics_.dics().end() && it->second.RemoveEntries(NormalizeToFullWidth(key)) > 0;
    }

    std::size_t Count() const override { return dics_.dics().size(); }
    const KeywordDics& dics() const { return dics_; }

private:
    bool ReadText(const char* name, Kro::IPackage* package, const char* member, const char* file, const char* tag,
                  std::int32_t fileKind, std::int32_t entryKind) {
        if (!name || dics_.Find(name) != dics_.dics().end()) return false;
        KeywordList list;
        if (package) {
            if (!member) return false;
            std::unique_ptr<Kro::basic_ifstream> in(package->openStream(member, std::ios_base::in));
            if (!in || !in->good() || ReadKeywordStream(list, *in, fileKind) < 0) return false;
        } else {
            if (!file) return false;
            list = ReadKeywordList(file, fileKind);
            if (list.failed) return false;
        }
        KeywordDic dic(Str(tag), dics_.priority());
        dic.AddEntries(list, entryKind);
        return dics_.Insert(name, std::move(dic));
    }

    KeywordDics dics_;
};

}  // namespace

std::unique_ptr<IKeywordContainer> CreateKeywordContainer(tts::PriorityInKeywordDic priority) {
    return std::make_unique<KeywordContainer>(static_cast<std::int32_t>(priority));
}

}  // namespace nlp::stages

namespace nlp {

const KeywordDics* KeywordDicsOf(const stages::IKeywordContainer* container) {
    auto* own = dynamic_cast<const stages::KeywordContainer*>(container);
    return own ? &own->dics() : nullptr;
}

}  // namespace nlp
