/*
 * Public C interface of the Sorvel speech engine (libSorvelOrvane2Wrapper.so).
 *
 * A host initialises the library with a voice directory, loads a language
 * and one or more voices, then submits text jobs and drains their samples.
 * Every function returns a SorvelResultCode (0 success, negative errors,
 * small positive codes for states). No C++ exception ever crosses this
 * interface. Strings are NUL-terminated UTF-8.
 *
 * The host calls these functions from one thread at a time. Callbacks run on
 * the library's worker threads. SorvelAPI_CloseSpeech and SorvelAPI_End wait
 * for those threads, so called from inside a callback they refuse with -3
 * instead of waiting for themselves. SorvelAPI_End joins every thread of the
 * library: none runs after it returns.
 *
 * This header compiles as C and as C++.
 */
#ifndef SORVEL_API_H
#define SORVEL_API_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define SORVEL_API_EXPORT __attribute__((visibility("default")))
#else
#define SORVEL_API_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. */
typedef int SorvelResultCode;
enum {
    SORVEL_OK = 0,
    SORVEL_ALREADY_INITIALIZED = 10,
    SORVEL_ALREADY_LOADED = 11,
    SORVEL_VOICE_NOT_UPDATED = 21,
    SORVEL_NO_DATA = 204,
    SORVEL_ERROR_INTERNAL = -1,
    SORVEL_ERROR_NOT_SUPPORTED = -2,
    SORVEL_ERROR_INVALID_ARGUMENT = -3,
    SORVEL_ERROR_NOT_INITIALIZED = -10,
    SORVEL_ERROR_NOT_LOADED = -11,
    SORVEL_ERROR_BUFFER_TOO_SMALL = -20,
    /* Host arrays of SorvelAPI_TextToSpeech that do not fit the utterance:
     * an invalid argument like any other, kept by name for hosts that test
     * for it. */
    SORVEL_ERROR_WRONG_COUNT = SORVEL_ERROR_INVALID_ARGUMENT,
    SORVEL_ERROR_UNKNOWN_JOB = -202,
    SORVEL_ERROR_NOT_FOUND = -1002,
    SORVEL_ERROR_LOAD_FAILED = -1003
};

/* Callback codes. */
enum {
    SORVEL_TEXT_BEGIN = 102,  /* text callback: kana job analysed */
    SORVEL_TEXT_END = 103,    /* text callback: kana job finished */
    SORVEL_WAVE_DATA = 202,   /* waveform callback: samples appended, running ms */
    SORVEL_WAVE_END = 203,    /* waveform callback: synthesis ended, final ms */
    SORVEL_EVENT_LABEL = 301, /* event callback: one label, start ms, label text */
    SORVEL_EVENT_BEGIN = 303  /* event callback: synthesis begins, text length */
};

/* The last argument of every callback is always 0. */
typedef void (*TextCallback)(int32_t code, int64_t jobId, int64_t reserved);
typedef void (*WaveformCallback)(int32_t code, int64_t jobId, uint64_t milliseconds, int64_t reserved);
typedef void (*EventCallback)(int32_t code, int64_t jobId, int64_t milliseconds, const char* text,
                              int64_t reserved);

#define SORVEL_NAME_SIZE 80
#define SORVEL_SHORT_TEXT_SIZE 12

#pragma pack(push, 1)

/* Per-speaker settings, 188 bytes. */
typedef struct TSpeakerParam {
    char voiceName[SORVEL_NAME_SIZE]; /* must not be empty */
    float volume;                     /* linear, 0 .. 10; 0 is silence */
    float speed;                      /* ratio, 0.01 .. 25 */
    float pitch;                      /* ratio, 0.01 .. 25 */
    float range;                      /* intonation range, 0 .. 25 (stored only) */
    uint32_t pause1;                  /* ms, 80 .. 500 (stored only) */
    uint32_t pause2;                  /* ms, 80 .. 2000 (stored only) */
    uint32_t pause3;                  /* ms, at most 10000 (stored only) */
    char styleName[SORVEL_NAME_SIZE]; /* stored only */
} TSpeakerParam;

/* The parameter block: 324 bytes of header followed by speakerCount speaker
 * records (324 + 188 * n bytes). The declared type holds one record, which is
 * the library's default 512-byte block. */
typedef struct ParameterBlock {
    uint32_t size; /* size of the record in bytes */
    TextCallback textCallback;
    WaveformCallback waveformCallback;
    EventCallback eventCallback;
    uint32_t hostFieldA;              /* stored and returned */
    uint32_t hostFieldB;              /* stored and returned */
    float masterVolume;               /* linear, 0.01 .. 5.0 */
    int32_t hostFieldC;               /* -1 .. 10000, stored and returned */
    int32_t hostFieldD;               /* -1 .. 10000, stored and returned */
    uint32_t hostFieldE;              /* returned by GetParam, never set */
    char voiceName[SORVEL_NAME_SIZE]; /* empty: the first loaded voice */
    char auxText1[SORVEL_NAME_SIZE];
    char auxText2[SORVEL_NAME_SIZE];
    uint32_t auxInt[3];
    char auxShortText[SORVEL_SHORT_TEXT_SIZE];
    uint32_t speakerCount;
    uint32_t reserved; /* must be 0 */
    TSpeakerParam speakers[1];
} ParameterBlock;

/* Argument of SorvelAPI_Init; the library reads only voiceDirectory. */
typedef struct InitConfig {
    uint32_t hostField;
    const char* voiceDirectory;
} InitConfig;

/* Job record of SorvelAPI_TextToSpeech (mode 11, 12 or 13) and
 * SorvelAPI_TextToKana (mode 21 or 32). */
typedef struct JobParam {
    uint32_t mode;
} JobParam;

#pragma pack(pop)

#define SORVEL_PARAMETER_BLOCK_HEADER_SIZE 324u
#define SORVEL_SPEAKER_PARAM_SIZE 188u
#define SORVEL_PARAMETER_BLOCK_SIZE(n) \
    (SORVEL_PARAMETER_BLOCK_HEADER_SIZE + SORVEL_SPEAKER_PARAM_SIZE * (uint32_t)(n))

#ifdef __cplusplus
#define SORVEL_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define SORVEL_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

SORVEL_STATIC_ASSERT(sizeof(void*) == 8, "the records are laid out for 64-bit hosts");
SORVEL_STATIC_ASSERT(sizeof(TSpeakerParam) == 188, "TSpeakerParam size");
SORVEL_STATIC_ASSERT(offsetof(TSpeakerParam, voiceName) == 0x00, "TSpeakerParam.voiceName");
SORVEL_STATIC_ASSERT(offsetof(TSpeakerParam, volume) == 0x50, "TSpeakerParam.volume");
SORVEL_STATIC_ASSERT(offsetof(TSpeakerParam, speed) == 0x54, "TSpeakerParam.speed");
SORVEL_STATIC_ASSERT(offsetof(TSpeakerParam, pitch) == 0x58, "TSpeakerParam.pitch");
SORVEL_STATIC_ASSERT(offsetof(TSpeakerParam, range) == 0x5C, "TSpeakerParam.range");
SORVEL_STATIC_ASSERT(offsetof(TSpeakerParam, pause1) == 0x60, "TSpeakerParam.pause1");
SORVEL_STATIC_ASSERT(offsetof(TSpeakerParam, pause2) == 0x64, "TSpeakerParam.pause2");
SORVEL_STATIC_ASSERT(offsetof(TSpeakerParam, pause3) == 0x68, "TSpeakerParam.pause3");
SORVEL_STATIC_ASSERT(offsetof(TSpeakerParam, styleName) == 0x6C, "TSpeakerParam.styleName");
SORVEL_STATIC_ASSERT(sizeof(ParameterBlock) == 512, "ParameterBlock default size");
SORVEL_STATIC_ASSERT(offsetof(ParameterBlock, size) == 0x00, "ParameterBlock.size");
SORVEL_STATIC_ASSERT(offsetof(ParameterBlock, textCallback) == 0x04, "ParameterBlock.textCallback");
SORVEL_STATIC_ASSERT(offsetof(ParameterBlock, waveformCallback) == 0x0C, "ParameterBlock.waveformCallback");
SORVEL_STATIC_ASSERT(offsetof(ParameterBlock, eventCallback) == 0x14, "ParameterBlock.eventCallback");
SORVEL_STATIC_ASSERT(offsetof(ParameterBlock, hostFieldA) == 0x1C, "ParameterBlock.hostFieldA");
SORVEL_STATIC_ASSERT(offsetof(ParameterBlock, hostFieldB) == 0x20, "ParameterBlock.hostFieldB");
SORVEL_STATIC_ASSERT(offsetof(ParameterBlock, masterVolume) == 0x24, "ParameterBlock.masterVolume");
SORVEL_STATIC_ASSERT(offsetof(ParameterBlock, hostFieldC) == 0x28, "ParameterBlock.hostFieldC");
SORVEL_STATIC_ASSERT(offsetof(ParameterBlock, hostFieldD) == 0x2C, "ParameterBlock.hostFieldD");
SORVEL_STATIC_ASSERT(offsetof(ParameterBlock, hostFieldE) == 0x30, "ParameterBlock.hostFieldE");
SORVEL_STATIC_ASSERT(offsetof(ParameterBlock, voiceName) == 0x34, "ParameterBlock.voiceName");
SORVEL_STATIC_ASSERT(offsetof(ParameterBlock, auxText1) == 0x84, "ParameterBlock.auxText1");
SORVEL_STATIC_ASSERT(offsetof(ParameterBlock, auxText2) == 0xD4, "ParameterBlock.auxText2");
SORVEL_STATIC_ASSERT(offsetof(ParameterBlock, auxInt) == 0x124, "ParameterBlock.auxInt");
SORVEL_STATIC_ASSERT(offsetof(ParameterBlock, auxShortText) == 0x130, "ParameterBlock.auxShortText");
SORVEL_STATIC_ASSERT(offsetof(ParameterBlock, speakerCount) == 0x13C, "ParameterBlock.speakerCount");
SORVEL_STATIC_ASSERT(offsetof(ParameterBlock, reserved) == 0x140, "ParameterBlock.reserved");
SORVEL_STATIC_ASSERT(offsetof(ParameterBlock, speakers) == 0x144, "ParameterBlock.speakers");
SORVEL_STATIC_ASSERT(sizeof(InitConfig) == 12, "InitConfig size");
SORVEL_STATIC_ASSERT(offsetof(InitConfig, hostField) == 0x00, "InitConfig.hostField");
SORVEL_STATIC_ASSERT(offsetof(InitConfig, voiceDirectory) == 0x04, "InitConfig.voiceDirectory");
SORVEL_STATIC_ASSERT(sizeof(JobParam) == 4, "JobParam size");
SORVEL_STATIC_ASSERT(offsetof(JobParam, mode) == 0x00, "JobParam.mode");

/* Lifecycle. */
SORVEL_API_EXPORT int SorvelAPI_Init(const InitConfig* config);
SORVEL_API_EXPORT int SorvelAPI_End(void);
SORVEL_API_EXPORT int SorvelAPI_VersionInfo(void);
SORVEL_API_EXPORT int SorvelAPI_GetStatus(void);

/* Parameter block. SetParam validates the whole block before taking any of
 * it. GetParam with a null block returns -20 and the size it needs. */
SORVEL_API_EXPORT int SorvelAPI_SetParam(const ParameterBlock* block);
SORVEL_API_EXPORT int SorvelAPI_GetParam(ParameterBlock* block, uint32_t* size);

/* Languages and voices. dirLang's last path component is the locale
 * ("en_US", "zh_CN"); a voice is named after the directory holding its file.
 * Both "/" and "\" separate path components. */
SORVEL_API_EXPORT int SorvelAPI_LangLoad(const char* dirLang, const char* langName);
SORVEL_API_EXPORT int SorvelAPI_LangClear(const char* langName);
/* Reloads langName's analyzer with the user dictionary at userDicPath; a null
 * userDicPath reloads it without one (dropping one loaded before) and gives 0.
 * A path given that does not exist gives -1002. */
SORVEL_API_EXPORT int SorvelAPI_UserDicLoad(const char* userDicPath, const char* langName);
SORVEL_API_EXPORT int SorvelAPI_VoiceLoadFromFullPath(const char* path);
SORVEL_API_EXPORT int SorvelAPI_VoiceClear(void);

/* Text-to-speech jobs. The optional arrays set per-state elapsed times and
 * per-frame C0 and log F0 before synthesis (used only when the elapsed-time
 * and C0 counts are positive and frameLogF0 is not null; a null array with a
 * positive count, or a negative count, is refused with -3). They have the
 * form SorvelAPI_GetPhonemeData hands out: one duration (seconds) per state
 * of the utterance, then one C0 value per frame of the timing those
 * durations give and one log F0 value per frame (or none); other counts are
 * refused with -3 and a logged reason. *jobId is written
 * before the first callback of the job can run; on failure it is untouched.
 * A job keeps its voice loaded until it is closed, even across
 * SorvelAPI_VoiceClear. */
SORVEL_API_EXPORT int SorvelAPI_TextToSpeech(int64_t* jobId, const char* langName, const JobParam* jobParam,
                                             const char* text, const double* elapsedTimes,
                                             int32_t elapsedTimeCount, const double* frameC0,
                                             int32_t frameC0Count, const double* frameLogF0,
                                             int32_t frameLogF0Count);
SORVEL_API_EXPORT int SorvelAPI_GetData(int32_t jobId, int16_t* samples, uint32_t capacity, uint32_t* got);
SORVEL_API_EXPORT int SorvelAPI_CloseSpeech(int32_t jobId);

/* Text-to-kana jobs: the tagged text is read piecewise, without NUL. The
 * text callback gets 102 and then 103 for each job, on a library thread. */
SORVEL_API_EXPORT int SorvelAPI_TextToKana(int64_t* jobId, const char* langName, const JobParam* jobParam,
                                           const char* text);
SORVEL_API_EXPORT int SorvelAPI_GetKana(int32_t jobId, char* buffer, uint32_t capacity, uint32_t* got,
                                        uint32_t* position);
SORVEL_API_EXPORT int SorvelAPI_CloseKana(int32_t jobId);

/* Analysis and parameter generation without audio.
 * tagged: the caller's buffer; it must hold the whole tagged text and its
 *   NUL (the interface carries no size). SorvelAPI_TextToKana gives the same
 *   text piecewise when its length is not known in advance.
 * Every pointer must be valid (-3 otherwise). The three arrays are allocated
 * by the library with malloc() and are never null after success, even when
 * their count is 0; the host releases each with free(). After a failure all
 * three are null with count 0. */
SORVEL_API_EXPORT int SorvelAPI_GetPhonemeData(const char* langName, const char* text, char* tagged,
                                               double** elapsedTimes, int32_t* elapsedTimeCount,
                                               double** frameC0, int32_t* frameC0Count, double** frameLogF0,
                                               int32_t* frameLogF0Count);

#ifdef __cplusplus
}
#endif

#endif /* SORVEL_API_H */
