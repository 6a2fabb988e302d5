// The exported functions of libsorvel_nlp: the nlp:: factories and their C
// twins. The C twins never let an exception out (a C host cannot catch it);
// they give null or -1 instead.
#include <cstring>
#include <new>

#include "nlp/api/nlp.h"
#include "nlp/core/dictionary.h"
#include "nlp/core/dictionary_objects.h"
#include "nlp/config/kro_singleton.h"
#include "nlp/core/nlp_impl.h"
#include "nlp/text/text_create_params.h"
#include "nlp/config/nlp_log.h"
#include "nlp/text/text_impl.h"
#include "nlp/util/string_util.h"
#include "src/frontend/smecab/user_dic_converter.h"

namespace Kro {
template class Singleton<nlp::Librarian>;
template class Singleton<MutexWrapper<ProcessMutex>>;
}  // namespace Kro

namespace nlp {

const char* Version() { return "0.1"; }

void Initialize() {
    Kro::Singleton<Librarian>::Create();
    Kro::ProcessMutexSingleton::Create();
}

void Terminate() {
    // Dictionaries still held by analysers or system dictionaries live on
    // until their last holder lets go.
    Kro::ProcessMutexSingleton::Destroy();
    Kro::Singleton<Librarian>::Destroy();
}

void SetTarget(int) {}
void Verbose() {}

IDicMng* CreateDicMng() { return new DicMng(); }
IUserWordDics* CreateUserWordDics() { return new UserWordDics(10); }
IUserWordDics* CreateUserWordDics(std::size_t reserve) { return new UserWordDics(reserve); }
IUserKeywordDics* CreateUserKeywordDics() {
    return new UserKeywordDics(static_cast<tts::PriorityInKeywordDic>(1));
}
IUserKeywordDics* CreateUserKeywordDics(tts::PriorityInKeywordDic priority) {
    return new UserKeywordDics(priority);
}

INLP* CreateNLP(const char* dickey, IUserWordDics* words, IUserKeywordDics* keywords) {
    std::unique_ptr<NLPImpl> nlp(new NLPImpl());
    if (!nlp->Open(dickey, words, keywords)) return nullptr;
    return nlp.release();
}

INLP* CreateNLP(ISystemDic* dic, IUserWordDics* words, IUserKeywordDics* keywords) {
    std::unique_ptr<NLPImpl> nlp(new NLPImpl());
    if (!nlp->Open(dic, words, keywords)) return nullptr;
    return nlp.release();
}

INLP* CreateNLPForSplitting() { return new NLPForSplitting(); }

IText* CreateText(const char* text, tts::TextEncoding encoding, std::size_t sizeLimit, const tts::Toi& toi,
                  const tts::ReadPtn& readPtn, const std::vector<std::string>& list1,
                  tts::EosWaitLast eosWaitLast, const std::vector<std::string>& list2,
                  const std::vector<std::string>& list3, bool rubyOn, const std::string& rubyMarker,
                  const std::string& rubyOpen, const std::string& rubyClose, bool lastFlag) {
    // The analysis of one unit grows faster than its length: units are
    // bounded so that a long text without sentence ends stays linear, and a
    // unit always has room for something.
    if (sizeLimit == 0 || sizeLimit > kMaxTextUnitBytes) {
        const std::size_t clamped = sizeLimit == 0 ? 1 : kMaxTextUnitBytes;
        NlpLog("CreateText(): size limit %zu taken as %zu (1 to %zu)", sizeLimit, clamped, kMaxTextUnitBytes);
        sizeLimit = clamped;
    }
    // Another encoding is kept: its text is read without delimiters.
    const TextCreateParams record =
        MakeTextCreateParams(text, encoding, sizeLimit, toi, readPtn, list1, eosWaitLast, list2, list3,
                             rubyOn, rubyMarker, rubyOpen, rubyClose, lastFlag);
    return stages::CreateTextObject(text, text != nullptr ? std::strlen(text) : 0, record);
}

IText* CreateText(const char* text, tts::TextEncoding encoding, std::size_t sizeLimit, const tts::Toi& toi,
                  const tts::ReadPtn& readPtn, const char* list1, tts::EosWaitLast eosWaitLast,
                  const char* list2, const char* list3, bool rubyOn, const std::string& rubyMarker,
                  const std::string& rubyOpen, const std::string& rubyClose, bool lastFlag) {
    auto split = [](const char* list) { return SplitString(",", list != nullptr ? list : ""); };
    return CreateText(text, encoding, sizeLimit, toi, readPtn, split(list1), eosWaitLast, split(list2),
                      split(list3), rubyOn, rubyMarker, rubyOpen, rubyClose, lastFlag);
}

ISystemDic* CreateSystemDic(const char* dickey) { return CreateSystemDic(dickey, nullptr, tts::TYPE_0); }

ISystemDic* CreateSystemDic(const char* dickey, const char* dicpath, tts::PkgType type) {
    return new SystemDic(dickey, dicpath, type);
}

int ConvertTextUserWordDicToBin(const char* outdir, const char* textfile, const char* outname,
                                Udic_FmtErr_Buff* errors) {
    if (outdir == nullptr || textfile == nullptr || outname == nullptr) return -1;
    return FE_SMecab::ConvertTextUserWordDicToBin(outdir, textfile, outname, errors) == 0 ? 0 : -1;
}

// One operation for every object: null is ignored, otherwise the virtual
// destructor runs and the memory is freed.
void DestroyDicMng(IDicMng* object) { delete object; }
void DestroyNLP(INLP* object) { delete object; }
void DestroyNLPForSplitting(INLP* object) { delete object; }
void DestroySystemDic(ISystemDic* object) { delete object; }
void DestroyText(IText* object) { delete object; }
void DestroyUserKeywordDics(IUserKeywordDics* object) { delete object; }
void DestroyUserWordDics(IUserWordDics* object) { delete object; }

}  // namespace nlp

namespace {

template <typename F>
auto Guarded(F call, decltype(call()) failure) noexcept -> decltype(call()) {
    try {
        return call();
    } catch (...) {
        return failure;
    }
}

}  // namespace

extern "C" {

const char* version(void) { return nlp::Version(); }
void nlp_lib_initialize(void) {
    try {
        nlp::Initialize();
    } catch (...) {
        // allocation failure: the library stays uninitialised
    }
}
void nlp_lib_terminate(void) { nlp::Terminate(); }
void set_target(int target) { nlp::SetTarget(target); }
void verbose(void) { nlp::Verbose(); }

void* create_dicmng(void) {
    return Guarded([] { return static_cast<void*>(nlp::CreateDicMng()); }, nullptr);
}
void* create_user_word_dic(void) {
    return Guarded([] { return static_cast<void*>(nlp::CreateUserWordDics()); }, nullptr);
}
void* create_user_word_dic2(size_t reserve) {
    return Guarded([reserve] { return static_cast<void*>(nlp::CreateUserWordDics(reserve)); }, nullptr);
}
void* create_user_keyword_dic(void) {
    return Guarded([] { return static_cast<void*>(nlp::CreateUserKeywordDics()); }, nullptr);
}
void* create_user_keyword_dic2(int priority) {
    return Guarded(
        [priority] {
            return static_cast<void*>(
                nlp::CreateUserKeywordDics(static_cast<tts::PriorityInKeywordDic>(priority)));
        },
        nullptr);
}
void* create_nlp(const char* dickey) {
    return Guarded([dickey] { return static_cast<void*>(nlp::CreateNLP(dickey, nullptr, nullptr)); },
                   nullptr);
}
void* create_nlp2(void* system_dic) {
    return Guarded(
        [system_dic] {
            return static_cast<void*>(
                nlp::CreateNLP(static_cast<nlp::ISystemDic*>(system_dic), nullptr, nullptr));
        },
        nullptr);
}
void* create_nlp3(const char* dickey, void* words, void* keywords) {
    return Guarded(
        [=] {
            return static_cast<void*>(nlp::CreateNLP(dickey, static_cast<nlp::IUserWordDics*>(words),
                                                     static_cast<nlp::IUserKeywordDics*>(keywords)));
        },
        nullptr);
}
void* create_nlp4(void* system_dic, void* words, void* keywords) {
    return Guarded(
        [=] {
            return static_cast<void*>(nlp::CreateNLP(static_cast<nlp::ISystemDic*>(system_dic),
                                                     static_cast<nlp::IUserWordDics*>(words),
                                                     static_cast<nlp::IUserKeywordDics*>(keywords)));
        },
        nullptr);
}
void* create_nlp_for_splitting(void) {
    return Guarded([] { return static_cast<void*>(nlp::CreateNLPForSplitting()); }, nullptr);
}
void* create_text(const char* text, tts::TextEncoding encoding, std::size_t sizeLimit, const tts::Toi& toi,
                  const tts::ReadPtn& readPtn, const char* list1, tts::EosWaitLast eosWaitLast,
                  const char* list2, const char* list3, bool rubyOn, const char* rubyMarker,
                  const char* rubyOpen, const char* rubyClose, bool lastFlag) {
    return Guarded(
        [&] {
            auto str = [](const char* s) { return std::string(s != nullptr ? s : ""); };
            return static_cast<void*>(nlp::CreateText(text, encoding, sizeLimit, toi, readPtn, list1,
                                                      eosWaitLast, list2, list3, rubyOn, str(rubyMarker),
                                                      str(rubyOpen), str(rubyClose), lastFlag));
        },
        nullptr);
}
void* create_system_dic(const char* dickey, const char* dicpath, int type) {
    return Guarded(
        [=] {
            return static_cast<void*>(
                nlp::CreateSystemDic(dickey, dicpath, type == 1 ? tts::TYPE_1 : tts::TYPE_0));
        },
        nullptr);
}
int convert_text_user_word_dic_to_bin(const char* outdir, const char* textfile, const char* outname,
                                      nlp_Udic_FmtErr_Buff* errors) {
    return Guarded([=] { return nlp::ConvertTextUserWordDicToBin(outdir, textfile, outname, errors); }, -1);
}

void destroy_dicmng(void* object) { nlp::DestroyDicMng(static_cast<nlp::IDicMng*>(object)); }
void destroy_nlp(void* object) { nlp::DestroyNLP(static_cast<nlp::INLP*>(object)); }
void destroy_nlp_for_splitting(void* object) { nlp::DestroyNLPForSplitting(static_cast<nlp::INLP*>(object)); }
void destroy_system_dic(void* object) { nlp::DestroySystemDic(static_cast<nlp::ISystemDic*>(object)); }
void destroy_text(void* object) { nlp::DestroyText(static_cast<nlp::IText*>(object)); }
void destroy_user_keyword_dic(void* object) {
    nlp::DestroyUserKeywordDics(static_cast<nlp::IUserKeywordDics*>(object));
}
void destroy_user_word_dic(void* object) {
    nlp::DestroyUserWordDics(static_cast<nlp::IUserWordDics*>(object));
}

}  // extern "C"
