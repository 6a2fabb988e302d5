// Public C++ interface of libsorvel_nlp, the Japanese language-processing
// library. Every object comes from a factory below and goes back through the
// matching Destroy* function; the dictionary registry exists between
// nlp::Initialize and nlp::Terminate. The vtable slot order of the interface
// classes is part of the binary interface: do not reorder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

// Found next to this header, in the tree and where it is installed.
#include "nlp_c.h"

#define NLP_API __attribute__((visibility("default")))

namespace tts {

// 1 = ustar tar file; every other value is a directory.
enum PkgType : int { TYPE_0 = 0, TYPE_1 = 1 };
enum PriorityInKeywordDic : int {};
enum TextEncoding : int {};
enum EosWaitLast : int {};

struct Toi {
    int format = 0;
    std::string alternative;
    int hasAlternative = 0;
};

struct ReadPtn {
    std::uint64_t mode = 0;
};

}  // namespace tts

namespace nlp {
class Librarian;
}

namespace Kro {

// Process-wide objects that exist between nlp::Initialize and nlp::Terminate.
template <class T>
class Singleton {
public:
    // Thrown by calls that need the object before it exists; carries no
    // text and captures the exception being handled when it is made.
    class NLP_API NotInitializedException : public std::nested_exception {};

    static T& Instance();  // throws NotInitializedException
    static bool Exists() noexcept;
    static void Create();
    static void Destroy() noexcept;
};

}  // namespace Kro

namespace nlp {

using Udic_FmtErr_Buff = ::nlp_Udic_FmtErr_Buff;

class IUserWordDics;
class IUserKeywordDics;
class ISystemDic;

class NLP_API IText {
public:
    IText();
    IText(const IText&);
    IText& operator=(const IText&);
    virtual ~IText();
    virtual std::size_t GetPosition() const = 0;
    virtual bool IsAtEnd() const = 0;
    virtual const char* GetText() const = 0;
    virtual std::size_t GetLength() const = 0;
    virtual tts::TextEncoding GetEncoding() const = 0;
    virtual const tts::Toi* GetDefaultToi() const = 0;
    virtual const tts::ReadPtn* GetDefaultReadMode() const = 0;
    virtual const std::vector<std::string>* GetDefaultContexts() const = 0;
    virtual tts::EosWaitLast GetDefaultEosWaitLast() const = 0;
    virtual const tts::Toi* GetToi() const = 0;
    virtual const tts::ReadPtn* GetReadMode() const = 0;
    virtual const std::vector<std::string>* GetContexts() const = 0;
    virtual tts::EosWaitLast GetEosWaitLast() const = 0;
    virtual const char* GetTagOpenMark(std::size_t i) const = 0;
    virtual std::size_t GetTagOpenMarkCount() const = 0;
    virtual const char* GetTagCloseMark(std::size_t i) const = 0;
    virtual std::size_t GetTagCloseMarkCount() const = 0;
};

// One stretch of the caller's input text in an analysis part: `GetText` is
// the start of the caller's text, `GetBegin` the first byte of the stretch
// inside it, `GetLength` its bytes, all in the text's own encoding
// (`GetEncoding`: 0 UTF-8, 1 CP932). A stretch without a place in the input
// has a null begin and length 0.
class NLP_API IHighlightAnalysisElm {
public:
    IHighlightAnalysisElm();
    IHighlightAnalysisElm(const IHighlightAnalysisElm&);
    IHighlightAnalysisElm& operator=(const IHighlightAnalysisElm&);
    virtual ~IHighlightAnalysisElm();
    virtual const char* GetText() const = 0;
    virtual int GetEncoding() const = 0;
    virtual const char* GetBegin() const = 0;
    virtual std::size_t GetLength() const = 0;
    virtual std::size_t GetIndex() const = 0;  // running number of the element
};

class NLP_API IPhraseAnalysisElm {
public:
    IPhraseAnalysisElm();
    IPhraseAnalysisElm(const IPhraseAnalysisElm&);
    IPhraseAnalysisElm& operator=(const IPhraseAnalysisElm&);
    virtual ~IPhraseAnalysisElm();
    virtual const char* GetText() const = 0;
    virtual int GetEncoding() const = 0;
    virtual const char* GetBegin() const = 0;
    virtual std::size_t GetLength() const = 0;
    virtual bool HasReplacedText() const = 0;  // read from a replacement, not from its own bytes
};

class NLP_API IAccentAnalysisElm {
public:
    IAccentAnalysisElm();
    IAccentAnalysisElm(const IAccentAnalysisElm&);
    IAccentAnalysisElm& operator=(const IAccentAnalysisElm&);
    virtual ~IAccentAnalysisElm();
    virtual const char* GetText() const = 0;
    virtual int GetEncoding() const = 0;
    virtual const char* GetBegin() const = 0;
    virtual std::size_t GetLength() const = 0;
    virtual bool EndsAtPhraseMark() const = 0;
    virtual bool HasReplacedText() const = 0;
};

// The element lists of one part. The elements belong to the part and live
// as long as the analysis object; the returned list is the caller's.
class NLP_API IHighlightAnalysis {
public:
    IHighlightAnalysis();
    IHighlightAnalysis(const IHighlightAnalysis&);
    IHighlightAnalysis& operator=(const IHighlightAnalysis&);
    virtual ~IHighlightAnalysis();
    virtual std::vector<const IHighlightAnalysisElm*> GetElements() const = 0;
};

class NLP_API IPhraseAnalysis {
public:
    IPhraseAnalysis();
    IPhraseAnalysis(const IPhraseAnalysis&);
    IPhraseAnalysis& operator=(const IPhraseAnalysis&);
    virtual ~IPhraseAnalysis();
    virtual std::vector<const IPhraseAnalysisElm*> GetElements() const = 0;
};

class NLP_API IAccentAnalysis {
public:
    IAccentAnalysis();
    IAccentAnalysis(const IAccentAnalysis&);
    IAccentAnalysis& operator=(const IAccentAnalysis&);
    virtual ~IAccentAnalysis();
    virtual std::vector<const IAccentAnalysisElm*> GetElements() const = 0;
};

// Result of INLP::CreateAnalysis; freed by its caller through the virtual
// destructor. The parts stay valid while the object lives; a part that was
// not asked for is empty.
class NLP_API IAnalysis {
public:
    IAnalysis();
    IAnalysis(const IAnalysis&);
    IAnalysis& operator=(const IAnalysis&);
    virtual ~IAnalysis();
    virtual const IHighlightAnalysis* GetHighlightAnalysis() const = 0;
    virtual const IPhraseAnalysis* GetPhraseAnalysis() const = 0;
    virtual const IAccentAnalysis* GetAccentAnalysis() const = 0;
};

class NLP_API ISystemDic {
public:
    ISystemDic();
    ISystemDic(const ISystemDic&);
    ISystemDic& operator=(const ISystemDic&);
    virtual ~ISystemDic();
    virtual bool IsLoaded() const = 0;
    virtual const char* GetVersion() const = 0;  // null when not loaded
};

class NLP_API IUserWordDics {
public:
    IUserWordDics();
    IUserWordDics(const IUserWordDics&);
    IUserWordDics& operator=(const IUserWordDics&);
    virtual ~IUserWordDics();
    virtual bool Add(const char* name, const char* path, tts::PkgType type, const char* tag) = 0;
    virtual bool Add(const char* name, const char* path, tts::PkgType type) = 0;
    virtual bool Remove(const char* name) = 0;
    virtual bool Exists(const char* name) const = 0;
    virtual std::size_t Count() const = 0;
};

class NLP_API IUserKeywordDics {
public:
    IUserKeywordDics();
    IUserKeywordDics(const IUserKeywordDics&);
    IUserKeywordDics& operator=(const IUserKeywordDics&);
    virtual ~IUserKeywordDics();
    virtual bool AddKdic(const char* name, const char* path, tts::PkgType type, const char* tag) = 0;
    virtual bool AddKdicFile(const char* name, const char* file, const char* tag) = 0;
    virtual bool AddPdic(const char* name, const char* path, tts::PkgType type, const char* tag) = 0;
    virtual bool AddPdicFile(const char* name, const char* file, const char* tag) = 0;
    virtual bool AddSdic(const char* name, const char* path, tts::PkgType type, const char* tag) = 0;
    virtual bool AddSdicFile(const char* name, const char* file, const char* tag) = 0;
    virtual bool Remove(const char* name) = 0;
    virtual bool Exists(const char* name) const = 0;
    virtual bool Create(const char* name, const char* tag) = 0;
    virtual bool AddEntry(const char* name, const char* key, const char* text, int kind) = 0;
    virtual bool RemoveEntry(const char* name, const char* key) = 0;
    virtual std::size_t Count() const = 0;
};

class NLP_API IDicMng {
public:
    IDicMng();
    IDicMng(const IDicMng&);
    IDicMng& operator=(const IDicMng&);
    virtual ~IDicMng();
    virtual bool LoadConfigFile(const char* path) = 0;
    virtual bool Load(const char* dickey, const char* dicpath, tts::PkgType type) = 0;
    virtual void Unload(const char* dickey) = 0;
    virtual void UnloadAll() = 0;
    virtual bool IsLoaded(const char* dickey) = 0;
};

class NLP_API INLP {
public:
    INLP();
    INLP(const INLP&);
    INLP& operator=(const INLP&);
    virtual ~INLP();
    virtual bool SetParam(const char* key, const char* value) = 0;
    virtual bool Open(const char* dickey, IUserWordDics* words, IUserKeywordDics* keywords) = 0;
    virtual bool Open(ISystemDic* dic, IUserWordDics* words, IUserKeywordDics* keywords) = 0;
    virtual bool IsOpen() const = 0;
    virtual void SetUserDics(IUserWordDics* words, IUserKeywordDics* keywords) = 0;
    virtual std::size_t ConvertToString(const char* text, std::size_t length, std::string& out,
                                        bool flag) = 0;
    virtual std::size_t ConvertToBuffer(const char* text, std::size_t length, char* buffer, std::size_t size,
                                        bool flag) = 0;
    virtual std::string Analyze(IText* text, bool flag) = 0;
    virtual IAnalysis* CreateAnalysis(IText* text, int parts, bool flag) = 0;
    virtual void Process(IText* text, bool flag) = 0;
    virtual std::size_t TakeResult(std::string& out) = 0;
    virtual std::size_t GetResult(char* buffer, std::size_t size) = 0;
};

NLP_API const char* Version();
NLP_API void Initialize();
NLP_API void Terminate();
NLP_API void SetTarget(int target);
NLP_API void Verbose();

NLP_API IDicMng* CreateDicMng();
NLP_API IUserWordDics* CreateUserWordDics();
NLP_API IUserWordDics* CreateUserWordDics(std::size_t reserve);
NLP_API IUserKeywordDics* CreateUserKeywordDics();
NLP_API IUserKeywordDics* CreateUserKeywordDics(tts::PriorityInKeywordDic priority);
// Null when the key is not registered. Throws
// Kro::Singleton<nlp::Librarian>::NotInitializedException before Initialize.
NLP_API INLP* CreateNLP(const char* dickey, IUserWordDics* words, IUserKeywordDics* keywords);
NLP_API INLP* CreateNLP(ISystemDic* dic, IUserWordDics* words, IUserKeywordDics* keywords);
NLP_API INLP* CreateNLPForSplitting();
// A text object over `text` (not copied: it must outlive the object and the
// analysis objects made from it; GetText() is this pointer). `encoding` is 0
// (UTF-8) or 1 (CP932): the text ends before its first character that is not
// well-formed in it; any other encoding is read whole, without delimiters.
// `sizeLimit` is the most bytes of one analysis unit: a longer sentence is
// analysed in pieces of at most that size (a piece holds at least one
// character). A limit of 0 is taken as 1 and one above kMaxTextUnitBytes as
// kMaxTextUnitBytes, with a log line. A null text gives an empty object.
inline constexpr std::size_t kMaxTextUnitBytes = 16384;
NLP_API IText* CreateText(const char* text, tts::TextEncoding encoding, std::size_t sizeLimit,
                          const tts::Toi& toi, const tts::ReadPtn& readPtn, const char* list1,
                          tts::EosWaitLast eosWaitLast, const char* list2, const char* list3, bool rubyOn,
                          const std::string& rubyMarker, const std::string& rubyOpen,
                          const std::string& rubyClose, bool lastFlag);
NLP_API IText* CreateText(const char* text, tts::TextEncoding encoding, std::size_t sizeLimit,
                          const tts::Toi& toi, const tts::ReadPtn& readPtn,
                          const std::vector<std::string>& list1, tts::EosWaitLast eosWaitLast,
                          const std::vector<std::string>& list2, const std::vector<std::string>& list3,
                          bool rubyOn, const std::string& rubyMarker, const std::string& rubyOpen,
                          const std::string& rubyClose, bool lastFlag);
NLP_API ISystemDic* CreateSystemDic(const char* dickey);
NLP_API ISystemDic* CreateSystemDic(const char* dickey, const char* dicpath, tts::PkgType type);
NLP_API int ConvertTextUserWordDicToBin(const char* outdir, const char* textfile, const char* outname,
                                        Udic_FmtErr_Buff* errors);

NLP_API void DestroyDicMng(IDicMng* object);
NLP_API void DestroyNLP(INLP* object);
NLP_API void DestroyNLPForSplitting(INLP* object);
NLP_API void DestroySystemDic(ISystemDic* object);
NLP_API void DestroyText(IText* object);
NLP_API void DestroyUserKeywordDics(IUserKeywordDics* object);
NLP_API void DestroyUserWordDics(IUserWordDics* object);

}  // namespace nlp

// The C twin of the first CreateText form; C++ callers only (its record
// arguments are C++ types). Null instead of an exception.
extern "C" NLP_API void* create_text(const char* text, tts::TextEncoding encoding, std::size_t sizeLimit,
                                     const tts::Toi& toi, const tts::ReadPtn& readPtn, const char* list1,
                                     tts::EosWaitLast eosWaitLast, const char* list2, const char* list3,
                                     bool rubyOn, const char* rubyMarker, const char* rubyOpen,
                                     const char* rubyClose, bool lastFlag);
