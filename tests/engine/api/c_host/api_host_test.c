/*
 * A host's view of the speech library: this program knows nothing but the
 * public header and what dlopen/dlsym give it. It loads the test variant of
 * the library (stand-in front end and sine voice), drives every export and
 * checks results, callback order and values.
 *
 * Usage: api_host_test <scratch directory>
 */
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <math.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "engine/api/sorvel_api.h"
#include "tests/engine/api/c_host/host_checks.h"

#ifndef SORVEL_TEST_LIBRARY
#error "SORVEL_TEST_LIBRARY must name the library under test"
#endif

/* ---- the interface, as a host gets it ---------------------------------- */

typedef struct Api {
    /* Field names are part of the lookup: BIND in LoadApi turns each into an export name, so
       renaming a field changes the symbol that is searched for. The signatures are not checked by
       dlsym and must agree with the public header by hand. */
    int (*Init)(const InitConfig*);
    int (*End)(void);
    int (*VersionInfo)(void);
    int (*GetStatus)(void);
    int (*SetParam)(const ParameterBlock*);
    int (*GetParam)(ParameterBlock*, uint32_t*);
    int (*LangLoad)(const char*, const char*);
    int (*LangClear)(const char*);
    int (*UserDicLoad)(const char*, const char*);
    int (*VoiceLoadFromFullPath)(const char*);
    int (*VoiceClear)(void);
    int (*TextToSpeech)(int64_t*, const char*, const JobParam*, const char*, const double*, int32_t,
                        const double*, int32_t, const double*, int32_t);
    int (*GetData)(int32_t, int16_t*, uint32_t, uint32_t*);
    int (*CloseSpeech)(int32_t);
    int (*TextToKana)(int64_t*, const char*, const JobParam*, const char*);
    int (*GetKana)(int32_t, char*, uint32_t, uint32_t*, uint32_t*);
    int (*CloseKana)(int32_t);
    /* The three double arrays are handed to the host, which releases them with free, as
       KanaAndPhonemeData does. Each array has its own count, and the tagged text goes into a
       buffer the host provides. */
    int (*GetPhonemeData)(const char*, const char*, char*, double**, int32_t*, double**, int32_t*, double**,
                          int32_t*);
} Api;

static Api api;

/* A missing export ends the program at once, since a null function pointer would crash at its
   first call. Exit code 2 marks a broken setup, apart from the 1 that main returns for failed
   checks. */
static void* Resolve(void* library, const char* name) {
    void* symbol = dlsym(library, name);
    if (symbol == NULL) {
        fprintf(stderr, "missing export %s\n", name);
        exit(2);
    }
    return symbol;
}

/* RTLD_NOW makes an unresolved function symbol fail here and not in the middle of a scenario, and
   RTLD_LOCAL keeps the library's symbols out of the global scope. The handle is returned because
   main unloads the library itself as its last step. */
static void* LoadApi(const char* path) {
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        exit(2);
    }
/* For Init this looks up "SorvelAPI_" "Init", joined by the compiler into SorvelAPI_Init. The
   store goes through void** because ISO C defines no conversion from an object pointer to a
   function pointer. */
#define BIND(field) *(void**)(&api.field) = Resolve(library, "SorvelAPI_" #field)
    BIND(Init);
    BIND(End);
    BIND(VersionInfo);
    BIND(GetStatus);
    BIND(SetParam);
    BIND(GetParam);
    BIND(LangLoad);
    BIND(LangClear);
    BIND(UserDicLoad);
    BIND(VoiceLoadFromFullPath);
    BIND(VoiceClear);
    BIND(TextToSpeech);
    BIND(GetData);
    BIND(CloseSpeech);
    BIND(TextToKana);
    BIND(GetKana);
    BIND(CloseKana);
    BIND(GetPhonemeData);
#undef BIND
    return library;
}

/* ---- fixtures ----------------------------------------------------------- */

static char scratch[512];

/* Creates the parents one by one by cutting the copy at each slash: "/a/7/lang" makes "/a", "/a/7"
   and then the whole path. The results of mkdir are ignored because a parent often exists already;
   where a voice directory could not be made, WriteFile stops the run. */
static void MakeDirs(const char* path) {
    char buffer[1024];
    snprintf(buffer, sizeof buffer, "%s", path);
    /* The scan begins at the second character so that the leading slash of an absolute path is not
       cut into an empty name. */
    for (char* p = buffer + 1; *p; ++p) {
        if (*p == '/') {
            *p = '\0';
            mkdir(buffer, 0755);
            *p = '/';
        }
    }
    mkdir(buffer, 0755);
}

static void WriteFile(const char* path, const char* content) {
    FILE* f = fopen(path, "wb");
    if (f == NULL) {
        perror(path);
        exit(2);
    }
    fputs(content, f);
    fclose(f);
}

/* Returns one of eight static buffers in turn, so a result stays valid until the eighth call after
   it. That lets a caller keep one path while asking for others, but a path needed for longer must
   be copied. The shared index has no lock, so callbacks must not use this. */
static const char* Path(const char* relative) {
    static char buffers[8][1024];
    static int next = 0;
    char* out = buffers[next++ % 8];
    snprintf(out, 1024, "%s/%s", scratch, relative);
    return out;
}

/* Linux lists one entry per thread of the process in this directory. Skipping names that begin
   with a dot leaves out "." and "..". A directory that cannot be opened gives -1, which is no
   possible count. */
static int CountThreads(void) {
    DIR* dir = opendir("/proc/self/task");
    int n = 0;
    if (dir == NULL) return -1;
    for (struct dirent* e; (e = readdir(dir)) != NULL;) {
        if (e->d_name[0] != '.') ++n;
    }
    closedir(dir);
    return n;
}

static void SleepMs(int ms) {
    struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

/* A joined thread leaves /proc/self/task a moment after pthread_join returns
 * (the kernel wakes the joiner before it reaps the thread), so under load the
 * count is read again until it settles, for at most two seconds. */
static int CountThreadsSettledAt(int expected) {
    int n = CountThreads();
    for (int waited = 0; n != expected && waited < 2000; waited += 10) {
        SleepMs(10);
        n = CountThreads();
    }
    /* The last count is returned even when it never settled, so the check in main compares and
       reports the real number. */
    return n;
}

/* ---- callback recording --------------------------------------------------- */

typedef struct Event {
    int code;
    int64_t job;
    int64_t ms;
    /* A copy, cut to 63 characters, so the log does not depend on the callback's pointer after the
       callback has returned. */
    char text[64];
} Event;

/* Events past this number are dropped by Record without a sign. A scenario that counts events
   exactly, or waits for one, has to stay below it between two calls of ResetEvents. */
#define MAX_EVENTS 4096
static Event events[MAX_EVENTS];
/* Guarded by event_lock together with the events array, because callbacks may add entries while
   the main thread reads them. */
static int event_count = 0;
static pthread_mutex_t event_lock = PTHREAD_MUTEX_INITIALIZER;

static void Record(int code, int64_t job, int64_t ms, const char* text) {
    pthread_mutex_lock(&event_lock);
    if (event_count < MAX_EVENTS) {
        Event* e = &events[event_count++];
        e->code = code;
        e->job = job;
        e->ms = ms;
        snprintf(e->text, sizeof e->text, "%s", text ? text : "");
    }
    pthread_mutex_unlock(&event_lock);
}

/* Only the count goes back to zero. An earlier job that is still running can add events
   afterwards, so a scenario that relies on positions in the log must first let older jobs finish. */
static void ResetEvents(void) {
    pthread_mutex_lock(&event_lock);
    event_count = 0;
    pthread_mutex_unlock(&event_lock);
}

/* Takes event_lock itself. The mutex is a default one and not recursive, so a caller that already
   holds the lock must do its counting beforehand. */
static int CountEvents(int code, int64_t job) {
    int n = 0;
    pthread_mutex_lock(&event_lock);
    for (int i = 0; i < event_count; ++i) n += events[i].code == code && events[i].job == job;
    pthread_mutex_unlock(&event_lock);
    return n;
}

/* Stays set once any of the three callbacks has received a nonzero last argument; SpeechJob checks
   it after its run. */
static int last_argument_nonzero = 0;
/* Set by a test: what the callbacks try to do from inside. */
static int close_from_callback = 0;
/* Written inside the callback and read by the main thread after the job has ended. It is preset
   before the job starts, so the check sees the refusal code only if the callback really made the
   call. */
static volatile int close_from_callback_result = 1;
static int end_from_callback = 0;
static volatile int end_from_callback_result = 1;

/* The host's job-id variable of the job being started: the library must have
 * written it before the job's first callback. One for each kind of job, so a
 * late event of an earlier job of the other kind is not taken for it. */
static volatile int64_t* watched_speech_job = NULL;
/* Null means that nothing is watched. The pointer refers to a local variable of a scenario, so it
   has to be cleared before that scenario returns. */
static volatile int64_t* watched_kana_job = NULL;
/* Kept until the end of the run once set, so KanaAndPhonemeData would report a late id from
   SpeechJob again. The late_ variables hold the details of the most recent mismatch. */
static volatile int id_was_late = 0;
static volatile int32_t late_code = 0;
static volatile int64_t late_job = 0, late_seen = 0;

/* Compares the host's variable with the job id at the begin event, the earliest moment a host
   could need the id. A difference means that the callback overtook the write of the id. */
static void OnEvent(int32_t code, int64_t job, int64_t ms, const char* text, int64_t last) {
    if (last != 0) last_argument_nonzero = 1;
    if (code == SORVEL_EVENT_BEGIN && watched_speech_job != NULL && *watched_speech_job != job) {
        id_was_late = 1;
        late_code = code;
        late_job = job;
        late_seen = *watched_speech_job;
    }
    Record(code, job, ms, text);
}

static void OnWaveform(int32_t code, int64_t job, uint64_t ms, int64_t last) {
    if (last != 0) last_argument_nonzero = 1;
    if (close_from_callback && code == SORVEL_WAVE_DATA) {
        /* The request is cleared before the call, so a job with many data events tries to close
           itself once and the stored result is not overwritten by a later try. */
        close_from_callback = 0;
        close_from_callback_result = api.CloseSpeech((int32_t)job);
    }
    Record(code, job, (int64_t)ms, NULL);
}

static void OnText(int32_t code, int64_t job, int64_t last) {
    if (last != 0) last_argument_nonzero = 1;
    if (code == SORVEL_TEXT_BEGIN && watched_kana_job != NULL && *watched_kana_job != job) {
        id_was_late = 1;
        late_code = code;
        late_job = job;
        late_seen = *watched_kana_job;
    }
    /* Comes after the id check and before Record, so the begin event is logged even though End was
       tried from inside it. As in OnWaveform, the request is cleared first and is made once. */
    if (end_from_callback && code == SORVEL_TEXT_BEGIN) {
        end_from_callback = 0;
        end_from_callback_result = api.End();
    }
    Record(code, job, 0, NULL);
}

/* Polls at least 2000 times with 5 ms between, about ten seconds, then returns 0. It is satisfied
   by count or more events, so it suits "has started" as well as "has ended". */
static int WaitForEvent(int code, int64_t job, int count) {
    for (int waited = 0; waited < 10000; waited += 5) {
        if (CountEvents(code, job) >= count) return 1;
        SleepMs(5);
    }
    return 0;
}

/* ---- helpers over the interface ------------------------------------------ */

static const JobParam speech_mode = {11};
/* Of the kana modes tried here 21 and 32 are accepted and 22 is refused; for speech, 11 and 13 are
   accepted and 10 and 14 refused. */
static const JobParam kana_mode = {21};

/* Asks for the size with a null block, then fetches into a buffer of that size. The allocation is
   at least sizeof(ParameterBlock), because without speakers the needed size can be below that of
   the struct, and reading a field past the buffer would be out of bounds. The caller frees the
   block. */
static ParameterBlock* FetchParams(uint32_t* size) {
    uint32_t needed = 0;
    CHECK_EQ(SORVEL_ERROR_BUFFER_TOO_SMALL, api.GetParam(NULL, &needed));
    ParameterBlock* block =
        (ParameterBlock*)calloc(1, needed < sizeof(ParameterBlock) ? sizeof(ParameterBlock) : needed);
    /* The room is stated twice, in the block and in *size, and both must be set before the second
       call. */
    block->size = needed;
    *size = needed;
    CHECK_EQ(SORVEL_OK, api.GetParam(block, size));
    return block;
}

/* The records follow the header at fixed byte offsets, so the address is computed from the
   interface's sizes and not from sizeof. A block takes 324 bytes without speakers and 700 with
   two, which makes 188 a record and puts record 1 at byte 512. The index must be below
   speakerCount; nothing here checks it. */
static TSpeakerParam* Speaker(ParameterBlock* block, uint32_t i) {
    return (TSpeakerParam*)((char*)block + SORVEL_PARAMETER_BLOCK_HEADER_SIZE +
                            SORVEL_SPEAKER_PARAM_SIZE * i);
}

/* Drains a job until its end event has been seen and no data is left.
 * Returns the number of samples; peak receives the largest magnitude. */
static long Drain(int64_t job, int* peak, int* saw_end) {
    int16_t buffer[1000];
    long total = 0;
    *peak = 0;
    *saw_end = 0;
    /* Bounds the loop so that a job that never ends fails the test instead of hanging it. Running
       out leaves *saw_end at 0, which the callers check. */
    for (int spins = 0; spins < 200000; ++spins) {
        uint32_t got = 0;
        /* The end event must be looked up before GetData. Asked the other way round, the job could
           deliver its last samples and its end between an empty read and the lookup, and those
           samples would be missed. In this order an empty read after a seen end means nothing is
           left. */
        const int ended = CountEvents(SORVEL_WAVE_END, job) > 0;
        const int result = api.GetData((int32_t)job, buffer, 1000, &got);
        if (result == SORVEL_OK) {
            for (uint32_t i = 0; i < got; ++i) {
                /* The operands are promoted to int, so -32768 becomes 32768 without overflow. */
                const int v = buffer[i] < 0 ? -buffer[i] : buffer[i];
                if (v > *peak) *peak = v;
            }
            total += got;
        } else if (result == SORVEL_NO_DATA) {
            if (ended) {
                *saw_end = 1;
                return total;
            }
            SleepMs(1);
        } else {
            fprintf(stderr, "GetData returned %d\n", result);
            /* Counts as a failure of its own, and *saw_end stays 0, so the caller's check fails
               too. */
            ++failures;
            return total;
        }
    }
    return total;
}

/* ---- the scenarios ---------------------------------------------------------- */

static void BeforeInit(void) {
    /* These two exports answer "not supported" before Init as well, where the others answer "not
       initialized". */
    CHECK_EQ(SORVEL_ERROR_NOT_SUPPORTED, api.VersionInfo());
    CHECK_EQ(SORVEL_ERROR_NOT_SUPPORTED, api.GetStatus());
    uint32_t size = 0;
    CHECK_EQ(SORVEL_ERROR_NOT_INITIALIZED, api.GetParam(NULL, &size));
}

/* Runs before the first Init and again after End, so it must not depend on loaded voices or
   languages. It also fixes the order of checks inside the library: the missing Init is reported
   ahead of bad arguments and unknown jobs. */
static void ExportsNeedInit(void) {
    int64_t job = 0;
    uint32_t size = 0, got = 0;
    int16_t samples[4];
    char text[8];
    double *a = NULL, *b = NULL, *c = NULL;
    int32_t na = 0, nb = 0, nc = 0;
    ParameterBlock block;
    memset(&block, 0, sizeof block);
    /* The block is all zero, and a size of 0 would be an invalid argument once Init has run, so
       this answer shows that the state is checked first. */
    CHECK_EQ(SORVEL_ERROR_NOT_INITIALIZED, api.SetParam(&block));
    CHECK_EQ(SORVEL_ERROR_NOT_INITIALIZED, api.GetParam(NULL, &size));
    CHECK_EQ(SORVEL_ERROR_NOT_INITIALIZED, api.LangLoad(Path("lang/zh_CN"), "zh"));
    CHECK_EQ(SORVEL_ERROR_NOT_INITIALIZED, api.LangClear("zh"));
    CHECK_EQ(SORVEL_ERROR_NOT_INITIALIZED, api.UserDicLoad(NULL, "zh"));
    CHECK_EQ(SORVEL_ERROR_NOT_INITIALIZED, api.VoiceLoadFromFullPath(Path("voices/plain/voice.bin")));
    CHECK_EQ(SORVEL_ERROR_NOT_INITIALIZED, api.VoiceClear());
    CHECK_EQ(SORVEL_ERROR_NOT_INITIALIZED,
             api.TextToSpeech(&job, "zh", &speech_mode, "hello", NULL, 0, NULL, 0, NULL, 0));
    CHECK_EQ(SORVEL_ERROR_NOT_INITIALIZED, api.GetData(1, samples, 4, &got));
    CHECK_EQ(SORVEL_ERROR_NOT_INITIALIZED, api.CloseSpeech(1));
    CHECK_EQ(SORVEL_ERROR_NOT_INITIALIZED, api.TextToKana(&job, "zh", &kana_mode, "hello"));
    CHECK_EQ(SORVEL_ERROR_NOT_INITIALIZED, api.GetKana(1, text, sizeof text, &got, NULL));
    CHECK_EQ(SORVEL_ERROR_NOT_INITIALIZED, api.CloseKana(1));
    CHECK_EQ(SORVEL_ERROR_NOT_INITIALIZED,
             api.GetPhonemeData("zh", "hello", text, &a, &na, &b, &nb, &c, &nc));
    CHECK_EQ(SORVEL_ERROR_NOT_SUPPORTED, api.VersionInfo());
    CHECK_EQ(SORVEL_ERROR_NOT_SUPPORTED, api.GetStatus());
}

/* Besides checking the codes, this leaves the state that later scenarios build on: language "zh"
   and the two voices, in the order velin_zh-cn_48, plain. */
static void InitAndLoad(void) {
    InitConfig config = {0, NULL};
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT, api.Init(NULL));
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT, api.Init(&config));
    config.voiceDirectory = Path("no-such-directory");
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT, api.Init(&config));
    config.voiceDirectory = Path("voices");
    /* Success here also shows that the three refused calls left the library uninitialized;
       otherwise the answer would be "already initialized", as on the next line. */
    CHECK_EQ(SORVEL_OK, api.Init(&config));
    CHECK_EQ(SORVEL_ALREADY_INITIALIZED, api.Init(&config));

    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT, api.LangLoad(NULL, "zh"));
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT, api.LangLoad("", "zh"));
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT, api.LangLoad(Path("lang/zh_CN"), "")); /* a name is needed */
    CHECK_EQ(SORVEL_ERROR_NOT_FOUND, api.LangLoad(Path("lang/missing"), "zh"));
    /* main creates this directory but puts nothing in it, so it exists and still fails to load. A
       path that does not exist gives "not found" instead. */
    CHECK_EQ(SORVEL_ERROR_LOAD_FAILED, api.LangLoad(Path("lang/ja_JP"), "ja"));
    CHECK_EQ(SORVEL_ERROR_LOAD_FAILED, api.LangLoad(Path("lang/en_US"), "en")); /* no English front end */
    /* The trailing slash is part of the test: the directory must load with it, and the next line
       finds the same name taken when the path comes without it. */
    CHECK_EQ(SORVEL_OK, api.LangLoad(Path("lang/zh_CN/"), "zh"));
    CHECK_EQ(SORVEL_ALREADY_LOADED, api.LangLoad(Path("lang/zh_CN"), "zh"));
    CHECK_EQ(SORVEL_ERROR_NOT_LOADED, api.LangClear("ja"));

    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT, api.VoiceLoadFromFullPath(NULL));
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT, api.VoiceLoadFromFullPath(""));
    CHECK_EQ(SORVEL_ERROR_NOT_FOUND, api.VoiceLoadFromFullPath(Path("voices/plain/missing.bin")));
    /* The file is there but its content differs from that of the two good voices, which separates
       "cannot be loaded" from "not found". */
    CHECK_EQ(SORVEL_ERROR_LOAD_FAILED, api.VoiceLoadFromFullPath(Path("voices/junk/voice.bin")));
    CHECK_EQ(SORVEL_OK, api.VoiceLoadFromFullPath(Path("voices/velin_zh-cn_48/voice.bin")));
    CHECK_EQ(SORVEL_ALREADY_LOADED, api.VoiceLoadFromFullPath(Path("voices/velin_zh-cn_48/voice.bin")));
    CHECK_EQ(SORVEL_OK, api.VoiceLoadFromFullPath(Path("voices/plain/voice.bin")));
}

/* Its last SetParam installs the three callbacks. The scenarios after it depend on them, since
   Drain and WaitForEvent learn about a job through the recorded events alone. */
static void ParameterBlockRoundTrip(void) {
    uint32_t size = 0;
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT, api.GetParam(NULL, NULL));
    CHECK_EQ(SORVEL_ERROR_BUFFER_TOO_SMALL, api.GetParam(NULL, &size));
    /* 324 bytes of header and two records of 188 bytes each: 324 + 376 = 700. */
    CHECK_EQ(700, size);
    ParameterBlock* block = FetchParams(&size);
    CHECK_EQ(700, size);
    CHECK_EQ(2, block->speakerCount);
    CHECK(strcmp(Speaker(block, 0)->voiceName, "velin_zh-cn_48") == 0);
    CHECK(strcmp(Speaker(block, 1)->voiceName, "plain") == 0);
    CHECK_EQ(150, Speaker(block, 1)->pause1);
    CHECK(block->masterVolume == 1.0f);

    /* The validation codes, one change to a valid block at a time. */
    struct Case {
        const char* what;
        int expected;
    } cases[] = {
        {"valid", SORVEL_OK},
        {"size below header", SORVEL_ERROR_INVALID_ARGUMENT},
        {"size not a record multiple", SORVEL_ERROR_INVALID_ARGUMENT},
        {"master volume 0.009", SORVEL_ERROR_INVALID_ARGUMENT},
        {"master volume 5.0", SORVEL_OK},
        {"master volume NaN", SORVEL_ERROR_INVALID_ARGUMENT},
        {"field C -1", SORVEL_OK},
        {"field C 10000", SORVEL_OK},
        {"field C -2", SORVEL_ERROR_INVALID_ARGUMENT},
        {"field D 10001", SORVEL_ERROR_INVALID_ARGUMENT},
        {"reserved 1", SORVEL_ERROR_INVALID_ARGUMENT},
        {"record 1 pause1 79", SORVEL_ERROR_INVALID_ARGUMENT},
        {"record 0 empty name", SORVEL_ERROR_INVALID_ARGUMENT},
        {"record 1 unknown voice", SORVEL_VOICE_NOT_UPDATED},
    };
    /* Each round starts from a fresh copy of the fetched block, so one refused value cannot hide
       another. Accepted copies do take effect in the library; the SetParam of the named block
       further down writes the fetched values back. */
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        ParameterBlock* copy = (ParameterBlock*)malloc(size);
        memcpy(copy, block, size);
        const char* w = cases[i].what;
        /* 320 is just below the 324 bytes of the header. 699 in the next case is one byte short of
           two records: 699 - 324 = 375, and 375 is not a multiple of 188. */
        if (strcmp(w, "size below header") == 0) copy->size = 320;
        if (strcmp(w, "size not a record multiple") == 0) copy->size = 699;
        if (strcmp(w, "master volume 0.009") == 0) copy->masterVolume = 0.009f;
        if (strcmp(w, "master volume 5.0") == 0) copy->masterVolume = 5.0f;
        /* NaN needs a case of its own because comparing it with either limit is false, so a check
           that rejects values below or above the range would let it pass. */
        if (strcmp(w, "master volume NaN") == 0) copy->masterVolume = NAN;
        /* With the three cases after it this probes the range from both sides: -1 and 10000 are
           accepted, -2 and, for field D, 10001 are refused. */
        if (strcmp(w, "field C -1") == 0) copy->hostFieldC = -1;
        if (strcmp(w, "field C 10000") == 0) copy->hostFieldC = 10000;
        if (strcmp(w, "field C -2") == 0) copy->hostFieldC = -2;
        if (strcmp(w, "field D 10001") == 0) copy->hostFieldD = 10001;
        if (strcmp(w, "reserved 1") == 0) copy->reserved = 1;
        /* The bad value sits in the second record, so a check that stopped after the first one
           would be noticed. */
        if (strcmp(w, "record 1 pause1 79") == 0) Speaker(copy, 1)->pause1 = 79;
        if (strcmp(w, "record 0 empty name") == 0) Speaker(copy, 0)->voiceName[0] = '\0';
        /* An unknown name is no invalid argument. It has a code of its own, which main meets again
           when it sets a block while no voice is loaded. */
        if (strcmp(w, "record 1 unknown voice") == 0) strcpy(Speaker(copy, 1)->voiceName, "nobody");
        const int result = api.SetParam(copy);
        if (result != cases[i].expected) {
            fprintf(stderr, "SetParam(%s): expected %d, got %d\n", w, cases[i].expected, result);
            ++failures;
        }
        free(copy);
    }
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT, api.SetParam(NULL));

    /* Names longer than their field are cut to 79 bytes and terminated. */
    ParameterBlock* named = (ParameterBlock*)malloc(size);
    memcpy(named, block, size);
    memset(named->auxText1, 'x', sizeof named->auxText1); /* no NUL at all */
    named->hostFieldE = 77;                               /* never taken */
    named->eventCallback = OnEvent;
    named->waveformCallback = OnWaveform;
    named->textCallback = OnText;
    /* The speed stays set, because SetSpeaker writes back what it fetched. The sample counts
       expected in SpeechJob are the same regardless. */
    Speaker(named, 1)->speed = 1.5f;
    CHECK_EQ(SORVEL_OK, api.SetParam(named));
    ParameterBlock* back = FetchParams(&size);
    CHECK_EQ(79, strlen(back->auxText1));
    CHECK_EQ(0, back->hostFieldE);
    CHECK(back->eventCallback == OnEvent);
    CHECK(Speaker(back, 1)->speed == 1.5f);
    CHECK(strcmp(Speaker(back, 1)->voiceName, "plain") == 0);
    free(back);
    free(named);
    free(block);
}

/* Changes the current block instead of building a new one, so the callbacks and the other settings
   survive. The volume goes into the record of the named voice, and the name also goes into the
   header. A name without a record would change no volume. */
static void SetSpeaker(const char* voice, float volume) {
    uint32_t size = 0;
    ParameterBlock* block = FetchParams(&size);
    for (uint32_t i = 0; i < block->speakerCount; ++i) {
        if (strcmp(Speaker(block, i)->voiceName, voice) == 0) Speaker(block, i)->volume = volume;
    }
    snprintf(block->voiceName, sizeof block->voiceName, "%s", voice);
    CHECK_EQ(SORVEL_OK, api.SetParam(block));
    free(block);
}

/* The number of labels of "hello world", measured by SpeechJob. Four later scenarios derive their
   expected counts from it and use the same text, so SpeechJob has to run before them. */
static int32_t last_label_count = 0;

static void SpeechJob(void) {
    /* Starts at -1 so that the check after the refused calls can tell that none of them wrote a
       job id. */
    int64_t job = -1;
    const char* text = "hello world";
    /* Argument checks. */
    JobParam mode10 = {10}, mode14 = {14};
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT,
             api.TextToSpeech(&job, "zh", &mode10, text, NULL, 0, NULL, 0, NULL, 0));
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT,
             api.TextToSpeech(&job, "zh", &mode14, text, NULL, 0, NULL, 0, NULL, 0));
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT,
             api.TextToSpeech(NULL, "zh", &speech_mode, text, NULL, 0, NULL, 0, NULL, 0));
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT,
             api.TextToSpeech(&job, "zh", NULL, text, NULL, 0, NULL, 0, NULL, 0));
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT,
             api.TextToSpeech(&job, "zh", &speech_mode, "", NULL, 0, NULL, 0, NULL, 0));
    /* A count of 5 without an array is refused, and so is a negative count in the next call. A
       null array with count 0 is the ordinary way to leave a parameter out. */
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT,
             api.TextToSpeech(&job, "zh", &speech_mode, text, NULL, 5, NULL, 0, NULL, 0));
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT,
             api.TextToSpeech(&job, "zh", &speech_mode, text, NULL, -1, NULL, 0, NULL, 0));
    CHECK_EQ(SORVEL_ERROR_NOT_LOADED,
             api.TextToSpeech(&job, "fr", &speech_mode, text, NULL, 0, NULL, 0, NULL, 0));
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT,
             api.TextToSpeech(&job, "zh", &speech_mode, "#", NULL, 0, NULL, 0, NULL, 0));
    /* One label a letter: past the 65536 labels of one utterance. */
    char* too_long = malloc(70001);
    CHECK(too_long != NULL);
    if (too_long != NULL) {
        /* 70000 letters make more than 65536 labels, and the refusal comes from the call itself,
           not later from a job. */
        memset(too_long, 'a', 70000);
        too_long[70000] = '\0';
        CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT,
                 api.TextToSpeech(&job, "zh", &speech_mode, too_long, NULL, 0, NULL, 0, NULL, 0));
        free(too_long);
    }
    CHECK_EQ(-1, job);

    SetSpeaker("plain", 1.0f);
    ResetEvents();
    JobParam mode13 = {13};
    /* Set before the call, because the first callback may run before TextToSpeech has returned. */
    watched_speech_job = &job;
    CHECK_EQ(SORVEL_OK, api.TextToSpeech(&job, "zh", &mode13, text, NULL, 0, NULL, 0, NULL, 0));
    CHECK(job > 0);
    int peak = 0, saw_end = 0;
    const long samples = Drain(job, &peak, &saw_end);
    CHECK(saw_end);
    /* By now the begin event has passed. The pointer must not outlive this function, since job is
       a local variable. */
    watched_speech_job = NULL;
    CHECK(!id_was_late);
    /* 2400 samples per label at 24 kHz, delivered at 48 kHz. */
    const int labels = CountEvents(SORVEL_EVENT_LABEL, job);
    last_label_count = labels;
    /* Later checks need a label after the first: CallerParametersReachTheSynthesizer reads the
       event of label 1. */
    CHECK(labels > 2);
    CHECK_EQ((long)labels * 4800, samples);
    CHECK(peak > 9000 && peak <= 10100);

    /* Order: 303, the 301s, the 202s with growing totals, one 203 last. */
    const int chunks = CountEvents(SORVEL_WAVE_DATA, job);
    /* Both counts were taken before the lock, as CountEvents locks the same mutex. The lock is
       held over all checks of the log so that they see one state of it. */
    pthread_mutex_lock(&event_lock);
    /* One begin, the labels, the data chunks and one end, with nothing else in between. This works
       because the log was emptied just before the job and no other job is open. */
    CHECK_EQ(1 + labels + chunks + 1, event_count);
    CHECK_EQ(SORVEL_EVENT_BEGIN, events[0].code);
    /* The begin event carries "11" although this job was started in mode 13. */
    CHECK(strcmp(events[0].text, "11") == 0);
    CHECK_EQ(0, events[0].ms);
    /* Label times are expected in milliseconds scaled by 48000 / 44100 and rounded down by the
       integer division: label 1 at 100 ms is reported as 108, label 2 at 200 ms as 217. */
    for (int i = 0; i < labels; ++i) {
        const Event* e = &events[1 + i];
        CHECK_EQ(SORVEL_EVENT_LABEL, e->code);
        /* Label i starts at 0.1 s * i (five states of 20 ms each). */
        CHECK_EQ((long long)(100 * i) * 48000 / 44100, e->ms);
        CHECK(e->text[0] != '\0');
    }
    int64_t total = 0;
    for (int i = 1 + labels; i < event_count - 1; ++i) {
        CHECK_EQ(SORVEL_WAVE_DATA, events[i].code);
        /* Strictly greater, so a data event that adds less than a millisecond, or repeats a total,
           fails. */
        CHECK(events[i].ms > total);
        total = events[i].ms;
    }
    CHECK_EQ(SORVEL_WAVE_END, events[event_count - 1].code);
    CHECK_EQ(total, events[event_count - 1].ms);
    /* Waveform times are plain milliseconds of 48 kHz audio, without the scaling of the label
       times: three labels give 14400 samples and a total of 300. */
    CHECK_EQ(samples * 1000 / 48000, total);
    for (int i = 0; i < event_count; ++i) CHECK_EQ(job, events[i].job);
    pthread_mutex_unlock(&event_lock);
    CHECK(!last_argument_nonzero);

    /* Capacity 1 hands out one sample per call. */
    uint32_t got = 0;
    int16_t one[2] = {0, 0};
    /* A drained job still exists: it answers "no data" until CloseSpeech, and "unknown job" after
       that. */
    CHECK_EQ(SORVEL_NO_DATA, api.GetData((int32_t)job, one, 1, &got));
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT, api.GetData((int32_t)job, one, 0, &got));
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT, api.GetData((int32_t)job, NULL, 1, &got));
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT, api.GetData((int32_t)job, one, 1, NULL));
    CHECK_EQ(SORVEL_ERROR_UNKNOWN_JOB, api.GetData(999999, one, 1, &got));

    CHECK_EQ(SORVEL_OK, api.CloseSpeech((int32_t)job));
    CHECK_EQ(SORVEL_ERROR_UNKNOWN_JOB, api.CloseSpeech((int32_t)job));
    CHECK_EQ(SORVEL_ERROR_UNKNOWN_JOB, api.GetData((int32_t)job, one, 1, &got));
}

/* Peaks should follow the volume: about 10000 at 1.0, twice that at 2.0 and exactly 0 at 0.0. The
   case 1.0 comes last, which leaves the voice at its normal volume for the scenarios that follow. */
static void SpeakerVolumeScalesAndZeroIsSilence(void) {
    struct {
        float volume;
        int low, high;
    } cases[] = {{0.0f, 0, 0}, {2.0f, 19000, 20200}, {1.0f, 9000, 10100}};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SetSpeaker("plain", cases[i].volume);
        int64_t job = 0;
        CHECK_EQ(SORVEL_OK, api.TextToSpeech(&job, "zh", &speech_mode, "ab", NULL, 0, NULL, 0, NULL, 0));
        /* Capacity 1: one sample per call. */
        CHECK(WaitForEvent(SORVEL_WAVE_DATA, job, 1));
        int16_t one[2] = {0, 0};
        uint32_t got = 0;
        for (int k = 0; k < 3; ++k) {
            CHECK_EQ(SORVEL_OK, api.GetData((int32_t)job, one, 1, &got));
            CHECK_EQ(1, got);
        }
        int peak = -1, saw_end = 0;
        /* Drain sets the peak to 0 before it reads, so the three samples taken above count towards
           the length but not towards the peak. */
        const long samples = 3 + Drain(job, &peak, &saw_end);
        CHECK(saw_end);
        CHECK(samples > 0);
        if (peak < cases[i].low || peak > cases[i].high) {
            fprintf(stderr, "volume %g: peak %d outside %d..%d\n", cases[i].volume, peak, cases[i].low,
                    cases[i].high);
            ++failures;
        }
        CHECK_EQ(SORVEL_OK, api.CloseSpeech((int32_t)job));
    }
}

/* Needs last_label_count from SpeechJob, because the arrays have to fit the labels of "hello
   world" exactly. */
static void CallerParametersReachTheSynthesizer(void) {
    /* Elapsed times given by the host move the 301 times: five states of
   * 0.1 s per label put label 1 at 0.5 s. */
    const int32_t n = last_label_count;
    double* elapsed = (double*)calloc((size_t)n * 5, sizeof(double));
    for (int i = 0; i < n * 5; ++i) elapsed[i] = 0.1;
    /* One C0 value per frame (ten per label); no log F0. */
    double* c0 = (double*)calloc((size_t)n * 10, sizeof(double));
    for (int i = 0; i < n * 10; ++i) c0[i] = i;
    int64_t job = 0;
    /* Counts that do not fit the utterance are invalid arguments, under
     * their own name as well. */
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT, SORVEL_ERROR_WRONG_COUNT);
    /* Each of the three refused calls has one wrong count: elapsed times one short, then 4 C0
       values, then 3 log F0 values. The accepted call below passes a pointer with count 0 for log
       F0, so it is the count that leaves the parameter out. */
    CHECK_EQ(SORVEL_ERROR_WRONG_COUNT, api.TextToSpeech(&job, "zh", &speech_mode, "hello world", elapsed,
                                                        n * 5 - 1, c0, n * 10, c0, 0));
    CHECK_EQ(SORVEL_ERROR_WRONG_COUNT,
             api.TextToSpeech(&job, "zh", &speech_mode, "hello world", elapsed, n * 5, c0, 4, c0, 0));
    CHECK_EQ(SORVEL_ERROR_WRONG_COUNT,
             api.TextToSpeech(&job, "zh", &speech_mode, "hello world", elapsed, n * 5, c0, n * 10, c0, 3));
    CHECK_EQ(0, job);
    ResetEvents();
    /* The elapsed times here are five times the default 0.02 s, yet ten C0 values a label are
       still the fitting number. */
    CHECK_EQ(SORVEL_OK,
             api.TextToSpeech(&job, "zh", &speech_mode, "hello world", elapsed, n * 5, c0, n * 10, c0, 0));
    int peak = 0, saw_end = 0;
    Drain(job, &peak, &saw_end);
    CHECK(saw_end);
    CHECK_EQ(n, CountEvents(SORVEL_EVENT_LABEL, job));
    pthread_mutex_lock(&event_lock);
    /* The log holds the begin event at 0, label 0 at 1 and label 1 at 2. 500 ms scaled by 48000 /
       44100 is 544.2, cut to 544. */
    if (n > 1) CHECK_EQ(544, events[2].ms); /* label 1 at 0.5 s */
    pthread_mutex_unlock(&event_lock);
    CHECK_EQ(SORVEL_OK, api.CloseSpeech((int32_t)job));
    free(elapsed);
    free(c0);
}

/* The close is tried inside the job's own data callback. CloseSpeech has to see the job's end
   before it returns, as the next scenario checks, and that end cannot come while the callback is
   still waiting. */
static void ClosingFromACallbackIsRefused(void) {
    ResetEvents();
    close_from_callback = 1;
    close_from_callback_result = 1;
    int64_t job = 0;
    CHECK_EQ(SORVEL_OK, api.TextToSpeech(&job, "zh", &speech_mode, "hello", NULL, 0, NULL, 0, NULL, 0));
    int peak = 0, saw_end = 0;
    Drain(job, &peak, &saw_end);
    CHECK(saw_end);
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT, close_from_callback_result);
    /* The refused close must have left the job in place, so closing it from outside a callback
       still succeeds. */
    CHECK_EQ(SORVEL_OK, api.CloseSpeech((int32_t)job));
}

static void ClosingWhileRenderingStopsTheJob(void) {
    ResetEvents();
    char text[4096];
    /* The loop below stops at 4090 characters, 818 times "word ", each step leaving room for five
       characters and the terminator. The length gives the close a good chance to arrive while the
       job is still rendering. */
    size_t used = 0;
    while (used + 6 < sizeof text) used += (size_t)snprintf(text + used, sizeof text - used, "word ");
    int64_t job = 0;
    CHECK_EQ(SORVEL_OK, api.TextToSpeech(&job, "zh", &speech_mode, text, NULL, 0, NULL, 0, NULL, 0));
    CHECK(WaitForEvent(SORVEL_WAVE_DATA, job, 1));
    /* The end event is counted right after this returns, without waiting, so CloseSpeech must not
       return before the job has reported its end. */
    CHECK_EQ(SORVEL_OK, api.CloseSpeech((int32_t)job));
    /* A stopped run is no error: it still reports its end. */
    CHECK_EQ(1, CountEvents(SORVEL_WAVE_END, job));
}

/* Removes the voices and the language while a job may still be using them, and expects the job to
   deliver its full length. It then reloads "zh" and the voice plain, which the following scenarios
   need; velin_zh-cn_48 stays unloaded. */
static void ClearingAVoiceKeepsRunningJobsWhole(void) {
    ResetEvents();
    int64_t job = 0;
    CHECK_EQ(SORVEL_OK, api.TextToSpeech(&job, "zh", &speech_mode, "hello world", NULL, 0, NULL, 0, NULL, 0));
    CHECK_EQ(SORVEL_OK, api.VoiceClear());
    CHECK_EQ(SORVEL_ERROR_NOT_LOADED, api.VoiceClear());
    /* The language can go too: the job has its labels already. */
    CHECK_EQ(SORVEL_OK, api.LangClear("zh"));
    CHECK_EQ(SORVEL_ERROR_NOT_LOADED, api.LangClear("zh"));
    int peak = 0, saw_end = 0;
    const long samples = Drain(job, &peak, &saw_end);
    CHECK(saw_end);
    CHECK_EQ((long)last_label_count * 4800, samples);
    CHECK_EQ(SORVEL_OK, api.CloseSpeech((int32_t)job));

    uint32_t size = 0;
    CHECK_EQ(SORVEL_ERROR_BUFFER_TOO_SMALL, api.GetParam(NULL, &size));
    /* With no voice left, the block shrinks to its header of 324 bytes. */
    CHECK_EQ(324, size);
    CHECK_EQ(SORVEL_OK, api.LangLoad(Path("lang/zh_CN"), "zh"));
    /* The language was loaded again just before, so this failure comes from the missing voice. A
       missing language would give "not loaded". */
    CHECK_EQ(SORVEL_ERROR_INTERNAL,
             api.TextToSpeech(&job, "zh", &speech_mode, "hello", NULL, 0, NULL, 0, NULL, 0));
    CHECK_EQ(SORVEL_OK, api.VoiceLoadFromFullPath(Path("voices/plain/voice.bin")));
}

static void UserDictionaryReload(void) {
    /* The language is checked here with a null path, which is itself no error: the same path is
       accepted for "zh" further down. */
    CHECK_EQ(SORVEL_ERROR_NOT_LOADED, api.UserDicLoad(NULL, "fr"));
    CHECK_EQ(SORVEL_ERROR_NOT_FOUND, api.UserDicLoad(Path("lang/missing.dic"), "zh"));
    /* A speech job open across the reloads renders whole: the analyzer it was
   * analysed with is replaced, but the job holds its own labels. */
    ResetEvents();
    int64_t speech = 0;
    CHECK_EQ(SORVEL_OK,
             api.TextToSpeech(&speech, "zh", &speech_mode, "hello world", NULL, 0, NULL, 0, NULL, 0));
    CHECK_EQ(SORVEL_OK, api.UserDicLoad(Path("lang/user.dic"), "zh"));
    CHECK_EQ(SORVEL_OK, api.UserDicLoad(NULL, "zh"));
    int peak = 0, saw_end = 0;
    const long samples = Drain(speech, &peak, &saw_end);
    CHECK(saw_end);
    CHECK_EQ((long)last_label_count * 4800, samples);
    CHECK_EQ(SORVEL_OK, api.CloseSpeech((int32_t)speech));
    int64_t job = 0;
    /* A new job after both reloads shows that the language is still usable, not just that the
       reload calls returned success. */
    CHECK_EQ(SORVEL_OK, api.TextToKana(&job, "zh", &kana_mode, "still works"));
    /* Its notifications must not reach the checks of the next section. */
    CHECK(WaitForEvent(SORVEL_TEXT_END, job, 1));
    CHECK_EQ(SORVEL_OK, api.CloseKana((int32_t)job));
}

/* Reads through the smallest buffer the tests see accepted, two bytes. The position must equal the
   sum of the bytes handed out so far: a text of three bytes could come as 2 and 1, with positions
   2 and 3. Pieces are copied by count, since a full piece has no room for a terminator. */
static void ReadKana(int64_t job, char* out, size_t room) {
    uint32_t got = 0, position = 0, previous = 0;
    size_t used = 0;
    char piece[2];
    int result;
    while ((result = api.GetKana((int32_t)job, piece, 2, &got, &position)) == SORVEL_OK) {
        CHECK(got >= 1 && got <= 2);
        CHECK_EQ(previous + got, position);
        previous = position;
        /* The strict comparison keeps one byte free for the terminator. Text that does not fit is
           dropped, but reading goes on so that the positions are checked to the end. */
        if (used + got < room) {
            memcpy(out + used, piece, got);
            used += got;
        }
    }
    CHECK_EQ(SORVEL_NO_DATA, result);
    out[used] = '\0';
}

static void KanaAndPhonemeData(void) {
    char tagged[4096];
    double *elapsed = NULL, *c0 = NULL, *log_f0 = NULL;
    int32_t n_elapsed = -1, n_c0 = -1, n_log_f0 = -1;
    /* Every refusal leaves each output the host passed null with count 0,
     * whatever it held before; a text past one utterance's labels is refused
     * as a speech job of it is. */
    char* too_long = calloc(1, 70001);
    char* wide = calloc(1, 1 << 20);
    CHECK(too_long != NULL && wide != NULL);
    if (too_long != NULL) memset(too_long, 'a', 70000);
    /* Gives the output pointers a value that is not null before the call, so leaving them alone is
       noticed. It is static memory, so the library must overwrite the pointer without freeing it. */
    static double garbage[1];
    struct {
        const char* lang;
        const char* text;
        /* A 0 passes null for that output. The remaining outputs must be cleared even so,
           including the count that belongs to a missing array. */
        int has_tagged, has_elapsed, has_c0_count;
        int expected;
    } refusals[] = {
        {"zh", "hello", 0, 1, 1, SORVEL_ERROR_INVALID_ARGUMENT},
        {"zh", "hello", 1, 0, 1, SORVEL_ERROR_INVALID_ARGUMENT},
        {"zh", "hello", 1, 1, 0, SORVEL_ERROR_INVALID_ARGUMENT},
        {"fr", "hello", 1, 1, 1, SORVEL_ERROR_NOT_LOADED},
        {"zh", "#", 1, 1, 1, SORVEL_ERROR_INVALID_ARGUMENT},
        {"zh", NULL, 1, 1, 1, SORVEL_ERROR_INVALID_ARGUMENT},
    };
    for (size_t i = 0; i < sizeof refusals / sizeof refusals[0]; ++i) {
        /* Refilled in each round, because the refusal before it has already set them to null and
           0. */
        elapsed = c0 = log_f0 = garbage;
        n_elapsed = n_c0 = n_log_f0 = 7;
        const char* text = refusals[i].text != NULL ? refusals[i].text : too_long;
        const int got = api.GetPhonemeData(refusals[i].lang, text, refusals[i].has_tagged ? wide : NULL,
                                           refusals[i].has_elapsed ? &elapsed : NULL, &n_elapsed, &c0,
                                           refusals[i].has_c0_count ? &n_c0 : NULL, &log_f0, &n_log_f0);
        if (got != refusals[i].expected || (refusals[i].has_elapsed && elapsed != NULL) || c0 != NULL ||
            log_f0 != NULL || n_elapsed != 0 || (refusals[i].has_c0_count && n_c0 != 0) || n_log_f0 != 0) {
            fprintf(stderr,
                    "GetPhonemeData refusal %zu: result %d (expected %d), outputs %p %d %p %d %p %d\n", i,
                    got, refusals[i].expected, (void*)elapsed, n_elapsed, (void*)c0, n_c0, (void*)log_f0,
                    n_log_f0);
            ++failures;
        }
    }
    free(too_long);
    free(wide);
    CHECK_EQ(SORVEL_OK, api.GetPhonemeData("zh", "hello world", tagged, &elapsed, &n_elapsed, &c0, &n_c0,
                                           &log_f0, &n_log_f0));
    /* Five states and ten frames a label, the same sizes that CallerParametersReachTheSynthesizer
       has to supply. */
    CHECK_EQ(last_label_count * 5, n_elapsed);
    CHECK_EQ(last_label_count * 10, n_c0);
    CHECK_EQ(n_c0, n_log_f0);
    for (int i = 0; i < n_elapsed; ++i) CHECK(fabs(elapsed[i] - 0.02) < 1e-9);
    for (int i = 0; i < n_c0; ++i) {
        CHECK(c0[i] == (double)i);
        CHECK(log_f0[i] == 5.0);
    }
    free(elapsed);
    free(c0);
    free(log_f0);
    CHECK(strlen(tagged) > 0);

    /* Kana jobs: the same tagged text, read two bytes at a time. */
    JobParam mode22 = {22}, mode32 = {32};
    int64_t job = 0, second = 0;
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT, api.TextToKana(&job, "zh", &mode22, "hello world"));
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT, api.TextToKana(&job, "zh", &kana_mode, ""));
    /* For an unloaded language this call answers "internal", while TextToSpeech and GetPhonemeData
       answer "not loaded". */
    CHECK_EQ(SORVEL_ERROR_INTERNAL, api.TextToKana(&job, "fr", &kana_mode, "hello"));
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT, api.TextToKana(&job, "zh", &kana_mode, "#"));
    ResetEvents();
    watched_kana_job = &job;
    CHECK_EQ(SORVEL_OK, api.TextToKana(&job, "zh", &kana_mode, "hello world"));
    CHECK(WaitForEvent(SORVEL_TEXT_END, job, 1));
    /* Cleared after the first job has ended and before the second starts, whose id would not match
       the watched variable. */
    watched_kana_job = NULL;
    if (id_was_late)
        fprintf(stderr, "a begin event before its id: code %d, job %lld, host's id %lld\n", (int)late_code,
                (long long)late_job, (long long)late_seen);
    CHECK(!id_was_late);
    CHECK_EQ(SORVEL_OK, api.TextToKana(&second, "zh", &mode32, "hello world"));
    CHECK_EQ(job + 1, second); /* one counter for all jobs */
    CHECK(WaitForEvent(SORVEL_TEXT_END, second, 1));
    pthread_mutex_lock(&event_lock);
    /* The log may mix the events of the two jobs, so only the order within each job is checked. An
       event that never came leaves its index at -1, which fails the comparison. */
    for (int j = 0; j < 2; ++j) {
        const int64_t id = j == 0 ? job : second;
        int begin = -1, end = -1;
        for (int i = 0; i < event_count; ++i) {
            if (events[i].job != id) continue;
            if (events[i].code == SORVEL_TEXT_BEGIN) begin = i;
            if (events[i].code == SORVEL_TEXT_END) end = i;
        }
        CHECK(begin >= 0 && begin < end);
    }
    pthread_mutex_unlock(&event_lock);

    char piece[4];
    uint32_t got = 0;
    /* A capacity of 1 is refused here, whereas GetData accepts a capacity of one sample. */
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT, api.GetKana((int32_t)job, piece, 1, &got, NULL));
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT, api.GetKana((int32_t)job, NULL, 2, &got, NULL));
    CHECK_EQ(SORVEL_ERROR_UNKNOWN_JOB, api.GetKana(999999, piece, 2, &got, NULL));
    char kana[4096];
    ReadKana(job, kana, sizeof kana);
    CHECK(strcmp(kana, tagged) == 0);
    CHECK_EQ(SORVEL_OK, api.CloseKana((int32_t)job));
    CHECK_EQ(SORVEL_ERROR_UNKNOWN_JOB, api.CloseKana((int32_t)job));
    CHECK_EQ(SORVEL_ERROR_UNKNOWN_JOB, api.GetKana((int32_t)job, piece, 2, &got, NULL));
    /* The second job is left open: End releases it. */
}

static void EndingFromACallbackIsRefused(void) {
    end_from_callback = 1;
    end_from_callback_result = 1;
    int64_t job = 0;
    ResetEvents();
    CHECK_EQ(SORVEL_OK, api.TextToKana(&job, "zh", &kana_mode, "hello"));
    CHECK(WaitForEvent(SORVEL_TEXT_END, job, 1));
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT, end_from_callback_result);
    /* Shows that the refused End changed nothing: the library is still initialized and the job is
       still known. */
    CHECK_EQ(SORVEL_OK, api.CloseKana((int32_t)job));
}

static void* WarmUp(void* unused) { return unused; }

/* The scenarios form one sequence and not independent tests: each starts from the voices,
   languages, callbacks and label count the earlier ones left. Moving or removing one can break
   those after it. */
int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s <scratch directory>\n", argv[0]);
        return 2;
    }
    /* The process id gives each run a directory of its own, so runs that share the same argument
       do not disturb each other. */
    snprintf(scratch, sizeof scratch, "%s/%d", argv[1], (int)getpid());
    MakeDirs(Path("voices/velin_zh-cn_48"));
    MakeDirs(Path("voices/plain"));
    MakeDirs(Path("voices/junk"));
    MakeDirs(Path("lang/zh_CN"));
    MakeDirs(Path("lang/ja_JP"));
    MakeDirs(Path("lang/en_US"));
    WriteFile(Path("voices/velin_zh-cn_48/voice.bin"), "SORVEL-TEST-VOICE\n");
    WriteFile(Path("voices/plain/voice.bin"), "SORVEL-TEST-VOICE\n");
    WriteFile(Path("voices/junk/voice.bin"), "not a voice\n");
    WriteFile(Path("lang/user.dic"), "user words\n");

    void* library = LoadApi(SORVEL_TEST_LIBRARY);
    /* Sanitizer runtimes start a helper thread with the first thread of the
   * process: let that happen before the baseline is taken. */
    pthread_t warm_up;
    if (pthread_create(&warm_up, NULL, WarmUp, NULL) == 0) pthread_join(warm_up, NULL);
    SleepMs(50);
    /* The baseline for the check after End. It has to be taken after the library is loaded and
       before Init, so that it leaves out the threads of the jobs. */
    const int threads_before = CountThreads();

    BeforeInit();
    ExportsNeedInit();
    InitAndLoad();
    ParameterBlockRoundTrip();
    SpeechJob();
    SpeakerVolumeScalesAndZeroIsSilence();
    CallerParametersReachTheSynthesizer();
    ClosingFromACallbackIsRefused();
    ClosingWhileRenderingStopsTheJob();
    ClearingAVoiceKeepsRunningJobsWhole();
    UserDictionaryReload();
    KanaAndPhonemeData();
    EndingFromACallbackIsRefused();

    /* A job left open and a kana job left open: End releases both. */
    int64_t job = 0;
    CHECK_EQ(SORVEL_OK, api.TextToSpeech(&job, "zh", &speech_mode, "hello", NULL, 0, NULL, 0, NULL, 0));
    CHECK_EQ(SORVEL_OK, api.End());
    CHECK_EQ(threads_before, CountThreadsSettledAt(threads_before)); /* no library thread runs after End */
    ExportsNeedInit();
    /* Calling End without a running library is no error. */
    CHECK_EQ(SORVEL_OK, api.End());

    /* A second life: a fresh default block and empty lists. */
    InitConfig config = {0, Path("voices")};
    CHECK_EQ(SORVEL_OK, api.Init(&config));
    uint32_t size = 0;
    CHECK_EQ(SORVEL_ERROR_BUFFER_TOO_SMALL, api.GetParam(NULL, &size));
    CHECK_EQ(324, size);
    ParameterBlock block;
    memset(&block, 0, sizeof block);
    /* More room than the 324 bytes needed, which must be accepted. The block is a local struct and
       is enough here because there are no speaker records to hold. */
    block.size = 512;
    CHECK_EQ(SORVEL_OK, api.GetParam(&block, &size));
    CHECK(block.masterVolume == 1.0f && block.eventCallback == NULL && block.speakerCount == 0);
    /* Without voices the block is taken, but no voice could be updated. */
    block.masterVolume = 2.0f;
    block.eventCallback = OnEvent;
    /* This code does not mean that the block was refused: the values fetched next must be the new
       ones. */
    CHECK_EQ(SORVEL_VOICE_NOT_UPDATED, api.SetParam(&block));
    ParameterBlock taken;
    memset(&taken, 0, sizeof taken);
    taken.size = 324;
    size = 324;
    CHECK_EQ(SORVEL_OK, api.GetParam(&taken, &size));
    CHECK(taken.masterVolume == 2.0f && taken.eventCallback == OnEvent);
    /* The id comes from before End. A new life must not recognise it, even though the variable
       still holds it. */
    CHECK_EQ(SORVEL_ERROR_UNKNOWN_JOB, api.CloseSpeech((int32_t)job));
    CHECK_EQ(SORVEL_OK, api.LangLoad(Path("lang/zh_CN"), "zh"));
    CHECK_EQ(SORVEL_OK, api.VoiceLoadFromFullPath(Path("voices/plain/voice.bin")));
    CHECK_EQ(SORVEL_OK, api.TextToSpeech(&job, "zh", &speech_mode, "hello", NULL, 0, NULL, 0, NULL, 0));
    CHECK_EQ(SORVEL_OK, api.TextToKana(&job, "zh", &kana_mode, "hello"));

    /* Unloading without End releases the open jobs, voice and language. */
    dlclose(library);
    /* Read after dlclose, so getting here also means that unloading with open jobs returned. */
    if (failures != 0) {
        fprintf(stderr, "%d check(s) failed\n", failures);
        return 1;
    }
    printf("all checks passed\n");
    return 0;
}
