/*
 * sorvel-say: speaks a text through the engine's C interface into a WAV file,
 * onto standard output or the sound card, or prints its phonetic text.
 * `sorvel-say --help` and the man page sorvel-say.1 describe the options.
 *
 * The text is read in bounded chunks and cut into sentences (or pieces of
 * bounded length); short sentences already read go together into one job of
 * bounded length, so that memory stays flat however long the text is and a
 * pipe is spoken as it arrives. A piece the language's front end refuses is
 * reported and left out; the rest is still spoken. The engine
 * delivers 16-bit mono samples at 48 kHz; they are written and played block
 * by block as they arrive, one continuous stream over all the pieces. Every
 * status message goes to standard error, so that standard output can carry
 * the WAV data or the phonetic text alone.
 */
#define _POSIX_C_SOURCE 200809L
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <signal.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "engine/api/sorvel_api.h"
#include "tools/say/say_options.h"
#include "tools/say/say_pieces.h"
#include "tools/say/say_playback.h"
#include "tools/say/say_results.h"
#include "tools/say/say_text.h"
#include "tools/say/say_voices.h"
#include "tools/say/wav_stream.h"

#ifndef SORVEL_VERSION
#define SORVEL_VERSION "0"
#endif

#define OUTPUT_RATE 48000u
#define LANGUAGE_NAME "lang"
#define CHUNK_SAMPLES 4096u
/* |sample| at or below this is silence (-84 dB): the engine's pauses. */
#define SILENCE_LEVEL 2
/* Silence kept where two pieces meet: a sentence break, or a short breath
 * where a long sentence was cut. */
#define JOIN_SENTENCE_SAMPLES (OUTPUT_RATE / 5u)
#define JOIN_LENGTH_SAMPLES (OUTPUT_RATE / 20u)
/* Held silence kept sample for sample; beyond it, the rest is written as
 * zeros (it is below SILENCE_LEVEL anyway). */
#define HOLD_SAMPLES (OUTPUT_RATE * 2u)
/* The progress line appears once this much speech is out. */
#define PROGRESS_AFTER_SAMPLES (OUTPUT_RATE * 5u)
/* 2 ms polls: give up after 60 s without any sample. */
#define IDLE_POLL_LIMIT 30000

/* Set on the library's worker thread, read by the draining loop. */
static atomic_int g_finished = 0;

/* SIGTERM or SIGINT asked to stop: the speech so far is closed properly
 * (a WAV file gets its sizes), then the process ends by that signal. */
static volatile sig_atomic_t g_stop_signal = 0;

static void OnStopSignal(int signal_number) { g_stop_signal = signal_number; }

static void CatchSignals(void) {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    /* No SA_RESTART: a read that waits on a pipe must return. */
    action.sa_flags = 0;
    const int stops[] = {SIGTERM, SIGINT};
    for (size_t i = 0; i < sizeof stops / sizeof stops[0]; ++i) {
        struct sigaction previous;
        /* A signal ignored on entry stays ignored, as the caller wants. */
        if (sigaction(stops[i], NULL, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        sigaction(stops[i], &action, NULL);
    }
    /* A reader that goes away makes a write fail with EPIPE, which is
     * reported, instead of killing the process without a word. */
    signal(SIGPIPE, SIG_IGN);
}

/* What became of one text handed to the engine. */
enum { SPEAK_FAILED = -1, SPEAK_OK = 0, SPEAK_REFUSED = 1, SPEAK_STOPPED = 2 };

static void OnWaveform(int32_t code, int64_t jobId, uint64_t milliseconds, int64_t reserved) {
    (void)jobId;
    (void)milliseconds;
    (void)reserved;
    if (code == SORVEL_WAVE_END) atomic_store(&g_finished, 1);
}

static void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
/* A progress line is on standard error without its newline. */
static int g_progress_open = 0;

static void Say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (g_progress_open) fputc('\n', stderr);
    g_progress_open = 0;
    fputs("sorvel-say: ", stderr);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
}

static void SayResult(const char* what, int code) {
    Say("%s failed: %s (result %d)%s", what, SayResultText(code), code,
        code == SORVEL_ERROR_INTERNAL ? "; SORVEL_LOG=error shows why" : "");
}

/* 0 when `path` is a readable directory; otherwise says why. */
static int CheckDirectory(const char* role, const char* path) {
    struct stat st;
    if (stat(path, &st) != 0) {
        Say("%s %s: %s", role, path, strerror(errno));
        return -1;
    }
    if (!S_ISDIR(st.st_mode)) {
        Say("%s %s: is not a directory", role, path);
        return -1;
    }
    DIR* dir = opendir(path);
    if (dir == NULL) {
        Say("%s %s: %s", role, path, strerror(errno));
        return -1;
    }
    closedir(dir);
    return 0;
}

/* 0 when `path` is a readable regular file; otherwise says why. */
static int CheckFile(const char* role, const char* path) {
    struct stat st;
    if (stat(path, &st) != 0) {
        Say("%s %s: %s", role, path, strerror(errno));
        return -1;
    }
    if (S_ISDIR(st.st_mode)) {
        Say("%s %s: is a directory", role, path);
        return -1;
    }
    const int fd = open(path, O_RDONLY);
    if (fd < 0) {
        Say("%s %s: %s", role, path, strerror(errno));
        return -1;
    }
    close(fd);
    return 0;
}

static int ListVoices(const char* directory) {
    if (CheckDirectory("voice directory", directory) != 0) return 1;
    SayVoiceList list;
    if (SayListVoices(directory, &list) != 0) {
        Say("voice directory %s: %s", directory, strerror(errno));
        return 1;
    }
    for (size_t i = 0; i < list.count; ++i) printf("%s\n", list.names[i]);
    if (list.count == 0)
        Say("no voices in %s (each voice is %s/NAME/%s)", directory, directory, SAY_VOICE_FILE);
    SayFreeVoices(&list);
    return fflush(stdout) == 0 ? 0 : 1;
}

/* The voice file to load, in a string the caller frees; null when there is
 * none (said why). */
static char* ResolveVoice(const SayOptions* o) {
    if (o->voice != NULL && strchr(o->voice, '/') != NULL) {
        char* path = strdup(o->voice);
        if (path == NULL) Say("out of memory");
        return path;
    }
    SayVoiceList list;
    if (SayListVoices(o->voice_dir, &list) != 0) {
        Say("voice directory %s: %s", o->voice_dir, strerror(errno));
        return NULL;
    }
    const char* name = NULL;
    for (size_t i = 0; i < list.count && o->voice != NULL; ++i) {
        if (strcmp(list.names[i], o->voice) == 0) name = list.names[i];
    }
    if (o->voice == NULL && list.count > 0) name = list.names[0];
    char* path = NULL;
    if (name != NULL) {
        path = SayVoicePath(o->voice_dir, name);
        if (path == NULL) Say("out of memory");
    } else if (o->voice != NULL) {
        Say("no voice named '%s' in %s (--list-voices shows them)", o->voice, o->voice_dir);
    } else {
        Say("no voices in %s (each voice is %s/NAME/%s)", o->voice_dir, o->voice_dir, SAY_VOICE_FILE);
    }
    SayFreeVoices(&list);
    return path;
}

static const char* LastComponent(const char* path) {
    size_t n = strlen(path);
    while (n > 1 && (path[n - 1] == '/' || path[n - 1] == '\\')) --n;
    size_t start = n;
    while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\') --start;
    static char last[256];
    snprintf(last, sizeof last, "%.*s", (int)(n - start), path + start);
    return last;
}

static int LoadLanguage(const char* directory) {
    if (CheckDirectory("language directory", directory) != 0) return -1;
    const int rc = SorvelAPI_LangLoad(directory, LANGUAGE_NAME);
    if (rc == SORVEL_OK) return 0;
    const char* locale = LastComponent(directory);
    if (rc == SORVEL_ERROR_LOAD_FAILED && strcmp(locale, "en_US") != 0 && strcmp(locale, "zh_CN") != 0) {
        Say("language directory %s: its last component '%s' is not a locale this build speaks (en_US, zh_CN)",
            directory, locale);
    } else if (rc == SORVEL_ERROR_LOAD_FAILED) {
        Say("language data damaged: %s: no front end of this build can load it (SORVEL_LOG=error shows why)",
            directory);
    } else {
        SayResult("loading the language", rc);
    }
    return -1;
}

static int LoadVoice(const char* path) {
    if (CheckFile("voice file", path) != 0) return -1;
    const int rc = SorvelAPI_VoiceLoadFromFullPath(path);
    if (rc == SORVEL_OK) return 0;
    if (rc == SORVEL_ERROR_LOAD_FAILED) {
        Say("voice file damaged: %s: no voice back end of this build can load it (SORVEL_LOG=error shows why)",
            path);
    } else if (rc == SORVEL_ERROR_INVALID_ARGUMENT) {
        Say("voice file %s: a voice file must lie in a directory named after the voice", path);
    } else {
        SayResult("loading the voice", rc);
    }
    return -1;
}

/* Callbacks and the speaker settings of the command line. */
static int ApplySettings(const SayOptions* o) {
    uint32_t size = 0;
    SorvelAPI_GetParam(NULL, &size);
    ParameterBlock* block = calloc(1, size);
    if (block == NULL) {
        Say("out of memory");
        return -1;
    }
    block->size = size;
    int rc = SorvelAPI_GetParam(block, &size);
    if (rc == SORVEL_OK) {
        block->waveformCallback = OnWaveform;
        /* One voice is loaded: its record is the first. */
        if (block->speakerCount > 0) {
            TSpeakerParam* speaker = &block->speakers[0];
            if (o->has_rate) speaker->speed = o->rate;
            if (o->has_pitch) speaker->pitch = o->pitch;
            if (o->has_volume) speaker->volume = o->volume;
        }
        rc = SorvelAPI_SetParam(block);
    }
    free(block);
    if (rc != SORVEL_OK) {
        SayResult("setting the speaker parameters", rc);
        return -1;
    }
    return 0;
}

/* The phonetic text of one job; the jobs' texts follow each other on one
 * line. SPEAK_OK, SPEAK_REFUSED (the front end's verdict) or SPEAK_FAILED. */
static int PrintPhonemes(const char* text) {
    JobParam job = {21};
    int64_t jobId = 0;
    int rc = SorvelAPI_TextToKana(&jobId, LANGUAGE_NAME, &job, text);
    if (rc == SORVEL_ERROR_INVALID_ARGUMENT) return SPEAK_REFUSED;
    if (rc != SORVEL_OK) {
        SayResult("analysing the text", rc);
        return SPEAK_FAILED;
    }
    char buffer[4096];
    uint32_t got = 0;
    while ((rc = SorvelAPI_GetKana((int32_t)jobId, buffer, sizeof buffer, &got, NULL)) == SORVEL_OK) {
        fwrite(buffer, 1, got, stdout);
    }
    SorvelAPI_CloseKana((int32_t)jobId);
    if (rc != SORVEL_NO_DATA) {
        SayResult("reading the phonetic text", rc);
        return SPEAK_FAILED;
    }
    return SPEAK_OK;
}

static int EndPhonemes(void) {
    fputc('\n', stdout);
    if (fflush(stdout) != 0) {
        Say("writing the phonetic text: %s", strerror(errno));
        return -1;
    }
    return 0;
}

/* Where the samples go while they are being produced. */
typedef struct Sinks {
    FILE* file;
    int file_is_stdout;
    const char* path; /* for messages; "standard output" */
    /* The regular file this run made, the only output a failure removes. */
    int created;
    dev_t device;
    ino_t inode;
    WavStream wav;
    SayPlayer* player;
    /* Silence held back: each piece is its own utterance, with the
     * engine's lead-in and trailing pause, and where two meet only one
     * pause the length of a sentence break is kept. */
    uint32_t held;
    int16_t held_samples[HOLD_SAMPLES];
    int in_lead;                /* no sound yet from the current piece */
    int any_sound;              /* some piece has sounded */
    uint32_t join_limit;        /* silence kept where the current piece meets the last one */
    unsigned long long written; /* samples out */
    /* The progress line: on a terminal, once the speech is long enough. */
    int progress;
    int progress_shown;
    struct timespec last_progress;
    const SayTextSource* text;
} Sinks;

/* Opens the output file for writing. `created` is set only when this call
 * made a new file; an existing one (a file, a device, a FIFO) is opened as
 * it is. */
static FILE* OpenOutput(const char* path, Sinks* s) {
    int fd = -1;
    for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
        fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            s->created = 1;
            break;
        }
        if (errno != EEXIST) return NULL;
        fd = open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
        /* ENOENT: it went away in between, or it is a dangling link. */
        if (fd < 0 && errno != ENOENT) return NULL;
    }
    if (fd < 0) fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return NULL;
    struct stat st;
    if (s->created && fstat(fd, &st) == 0) {
        s->device = st.st_dev;
        s->inode = st.st_ino;
    }
    FILE* file = fdopen(fd, "wb");
    if (file == NULL) {
        const int error = errno;
        close(fd);
        if (s->created) unlink(path);
        s->created = 0;
        errno = error;
    }
    return file;
}

/* Removes the output after a failure, when it is still the regular file
 * this run created; anything that was there before stays. */
static int RemoveCreatedOutput(const Sinks* s) {
    struct stat st;
    if (!s->created || stat(s->path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != s->device ||
        st.st_ino != s->inode) {
        return 0;
    }
    return unlink(s->path) == 0;
}

static int OpenSinks(const SayOptions* o, Sinks* s) {
    memset(s, 0, sizeof *s);
    char error[128];
    if (o->out != NULL) {
        s->file_is_stdout = strcmp(o->out, "-") == 0;
        s->path = s->file_is_stdout ? "standard output" : o->out;
        s->file = s->file_is_stdout ? stdout : OpenOutput(o->out, s);
        if (s->file == NULL) {
            Say("cannot write %s: %s", o->out, strerror(errno));
            return -1;
        }
        if (WavStreamBegin(&s->wav, s->file, OUTPUT_RATE) != 0) {
            Say("cannot write %s: %s", s->path, strerror(errno));
            return -1;
        }
    }
    if (o->play) {
        s->player = SayPlayerOpen(OUTPUT_RATE, error, sizeof error);
        if (s->player == NULL) {
            Say("playback on ALSA device '%s' failed: %s", SayPlayerDevice(), error);
            return -1;
        }
    }
    return 0;
}

static int WriteSinks(Sinks* s, const int16_t* samples, uint32_t count) {
    char error[128];
    if (count == 0) return 0;
    if (s->file != NULL && WavStreamWrite(&s->wav, samples, count) != 0) {
        if (errno == EINTR && g_stop_signal != 0) {
            /* Stopping: said once, by the caller. */
        } else if (errno == EFBIG) {
            Say("the speech is too long for one WAV file (4 GiB)");
        } else if (errno == EPIPE) {
            Say("cannot write %s: its reader went away (%s)", s->path, strerror(errno));
        } else {
            Say("cannot write %s: %s", s->path, strerror(errno));
        }
        return -1;
    }
    if (s->player != NULL && SayPlayerWrite(s->player, samples, count, error, sizeof error) != 0) {
        Say("playback on ALSA device '%s' failed: %s", SayPlayerDevice(), error);
        return -1;
    }
    s->written += count;
    return 0;
}

/* Writes `count` of the held silence (the first ones held) and forgets the
 * rest. */
static int ReleaseHeld(Sinks* s, uint32_t count) {
    if (count > s->held) count = s->held;
    const uint32_t kept = count < HOLD_SAMPLES ? count : HOLD_SAMPLES;
    int rc = WriteSinks(s, s->held_samples, kept);
    static const int16_t kZeros[CHUNK_SAMPLES];
    for (uint32_t left = count - kept; rc == 0 && left > 0;) {
        const uint32_t n = left < CHUNK_SAMPLES ? left : CHUNK_SAMPLES;
        rc = WriteSinks(s, kZeros, n);
        left -= n;
    }
    s->held = 0;
    return rc;
}

static void ShowProgress(Sinks* s, int final) {
    if (!s->progress || s->written < PROGRESS_AFTER_SAMPLES) return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double since =
        (double)(now.tv_sec - s->last_progress.tv_sec) + (now.tv_nsec - s->last_progress.tv_nsec) / 1e9;
    if (!final && s->progress_shown && since < 0.5) return;
    s->last_progress = now;
    const unsigned long long seconds = s->written / OUTPUT_RATE;
    char read[64];
    /* The text up to the end of the piece being spoken. */
    const SayTextSource* t = s->text;
    const unsigned long long spoken = t->offset - (unsigned long long)(t->length - t->start);
    if (t->size > 0) {
        snprintf(read, sizeof read, "%.0f%% of the text", 100.0 * (double)spoken / (double)t->size);
    } else {
        snprintf(read, sizeof read, "%llu bytes of the text", spoken);
    }
    fprintf(stderr, "\rsorvel-say: %llu:%02llu of speech, %s  ", seconds / 60, seconds % 60, read);
    s->progress_shown = 1;
    g_progress_open = 1;
}

static void EndProgress(Sinks* s) {
    if (!s->progress_shown) return;
    ShowProgress(s, 1);
    if (g_progress_open) fputc('\n', stderr);
    g_progress_open = 0;
    s->progress_shown = 0;
}

/* One block of a piece: silence is held back until sound follows it; the
 * silence before the first sound of a piece (the last piece's pause and
 * this one's lead-in) is cut to the join's limit. */
static int FeedSinks(Sinks* s, const int16_t* samples, uint32_t count) {
    uint32_t i = 0;
    while (i < count) {
        uint32_t loud = i;
        while (loud < count && abs(samples[loud]) > SILENCE_LEVEL) ++loud;
        if (loud > i) {
            if (s->held > 0 && ReleaseHeld(s, s->in_lead && s->any_sound ? s->join_limit : s->held) != 0)
                return -1;
            if (WriteSinks(s, samples + i, loud - i) != 0) return -1;
            s->in_lead = 0;
            s->any_sound = 1;
            i = loud;
        }
        while (i < count && abs(samples[i]) <= SILENCE_LEVEL) {
            if (s->held < HOLD_SAMPLES) s->held_samples[s->held] = samples[i];
            if (s->held < UINT32_MAX) ++s->held;
            ++i;
        }
    }
    ShowProgress(s, 0);
    return 0;
}

/* A new piece begins; its lead-in joins the silence still held. */
static void BeginPiece(Sinks* s, SayCut previous) {
    s->in_lead = 1;
    s->join_limit = previous == SAY_CUT_LENGTH ? JOIN_LENGTH_SAMPLES : JOIN_SENTENCE_SAMPLES;
}

/* Finishes both outputs; a file this run created that did not come out
 * whole is removed. */
static int CloseSinks(Sinks* s, int failed) {
    char error[128];
    /* The last piece's trailing pause is the speech's own end. */
    if (!failed && s->held > 0 && ReleaseHeld(s, s->held) != 0) failed = 1;
    EndProgress(s);
    if (s->player != NULL) {
        if (SayPlayerClose(s->player, error, sizeof error) != 0 && !failed) {
            Say("playback on ALSA device '%s' failed: %s", SayPlayerDevice(), error);
            failed = 1;
        }
        s->player = NULL;
    }
    if (s->file != NULL) {
        if (!failed && WavStreamEnd(&s->wav) != 0) {
            Say("cannot write %s: %s", s->path, strerror(errno));
            failed = 1;
        }
        /* A file that was there before keeps what was written, with sizes
         * that say so where they can be patched. */
        if (failed && !s->created && s->wav.patchable) WavStreamEnd(&s->wav);
        if (!s->file_is_stdout) {
            if (fclose(s->file) != 0 && !failed) {
                Say("cannot write %s: %s", s->path, strerror(errno));
                failed = 1;
            }
            if (failed && !RemoveCreatedOutput(s) && s->wav.patchable) {
                Say("%s was there before this run: it keeps the %u samples written", s->path, s->wav.samples);
            }
        }
        if (!failed) {
            Say("wrote %s: %u samples (%.2f s at %u Hz)", s->path, s->wav.samples,
                s->wav.samples / (double)OUTPUT_RATE, OUTPUT_RATE);
        }
        s->file = NULL;
    }
    return failed ? -1 : 0;
}

/* Speaks one job into the sinks: SPEAK_OK, SPEAK_REFUSED (the front end's
 * verdict; nothing was written), SPEAK_STOPPED or SPEAK_FAILED. */
static int Speak(const char* text, Sinks* sinks) {
    JobParam job = {11};
    int64_t jobId = 0;
    atomic_store(&g_finished, 0);
    int rc = SorvelAPI_TextToSpeech(&jobId, LANGUAGE_NAME, &job, text, NULL, 0, NULL, 0, NULL, 0);
    if (rc == SORVEL_ERROR_INVALID_ARGUMENT) return SPEAK_REFUSED;
    if (rc != SORVEL_OK) {
        SayResult("speaking the text", rc);
        return SPEAK_FAILED;
    }
    int16_t chunk[CHUNK_SAMPLES];
    int idle_polls = 0;
    int failed = 0;
    for (;;) {
        if (g_stop_signal != 0) break;
        uint32_t got = 0;
        const int finished_before = atomic_load(&g_finished);
        rc = SorvelAPI_GetData((int32_t)jobId, chunk, CHUNK_SAMPLES, &got);
        if (rc == SORVEL_OK) {
            if (FeedSinks(sinks, chunk, got) != 0) {
                failed = 1;
                break;
            }
            idle_polls = 0;
        } else if (rc == SORVEL_NO_DATA) {
            if (finished_before) break; /* the end was reported before this empty read */
            if (++idle_polls > IDLE_POLL_LIMIT) {
                Say("synthesis produced no end within 60 s (SORVEL_LOG=error shows why)");
                failed = 1;
                break;
            }
            struct timespec pause = {0, 2000000};
            nanosleep(&pause, NULL);
        } else {
            SayResult("reading the samples", rc);
            failed = 1;
            break;
        }
    }
    SorvelAPI_CloseSpeech((int32_t)jobId);
    if (g_stop_signal != 0) return SPEAK_STOPPED;
    return failed ? SPEAK_FAILED : SPEAK_OK;
}

/* One job's text through each output asked for; the same results as Speak. */
static int SayText(const SayOptions* o, Sinks* sinks, int audio, const char* text, SayCut previous) {
    if (o->phonemes) {
        const int rc = PrintPhonemes(text);
        if (rc != SPEAK_OK) return rc;
    }
    if (!audio) return SPEAK_OK;
    BeginPiece(sinks, previous);
    return Speak(text, sinks);
}

/* Pieces of the text that go to the engine as one job. Each job costs its
 * own lead-in and trailing silence, made and then cut at the join, so short
 * sentences already read share a job up to the length of one piece. A job
 * ends after a piece that is not a whole sentence, so that blank lines and
 * length cuts keep the pauses they get between jobs. */
typedef struct JobPiece {
    size_t start, length;
    unsigned long long offset; /* in the text */
    SayCut cut;
} JobPiece;

typedef struct Job {
    char text[SAY_PIECE_BUFFER];
    size_t length;
    size_t count;
    JobPiece pieces[SAY_MAX_PIECE]; /* a piece holds at least one byte */
} Job;

static void AddPiece(Job* job, const char* piece, SayCut cut, unsigned long long offset) {
    const size_t n = strlen(piece);
    memcpy(job->text + job->length, piece, n + 1);
    JobPiece* p = &job->pieces[job->count++];
    p->start = job->length;
    p->length = n;
    p->offset = offset;
    p->cut = cut;
    job->length += n;
}

/* 1 with the next job; 0 or -1 as SayNextPiece. `piece` is scratch space. */
static int NextJob(SayTextSource* source, Job* job, char* piece) {
    SayCut cut = SAY_CUT_END;
    const int got = SayNextPiece(source, piece, &cut);
    if (got <= 0) return got;
    job->length = 0;
    job->count = 0;
    AddPiece(job, piece, cut, source->piece_offset);
    while (cut == SAY_CUT_SENTENCE && job->length < SAY_MAX_PIECE &&
           SayNextReadyPiece(source, SAY_MAX_PIECE - job->length, piece, &cut) > 0) {
        AddPiece(job, piece, cut, source->piece_offset);
    }
    return 1;
}

/* The text's name in messages. */
static const char* TextName(const SayOptions* o) {
    static char name[300];
    if (o->text != NULL) return "(--text)";
    if (strcmp(o->text_file, "-") == 0) return "file (standard input)";
    snprintf(name, sizeof name, "file %s", o->text_file);
    return name;
}

static void SayRefused(const SayOptions* o, unsigned long long offset) {
    Say("text %s: the language's front end refused the piece at byte offset %llu (SORVEL_LOG=error shows "
        "why); left it out and went on",
        TextName(o), offset);
}

/* Speaks a job; when the front end refuses it whole, its pieces one by one,
 * so that only the refused ones are lost. Counts them in `refused`. */
static int SayJob(const SayOptions* o, Sinks* sinks, int audio, Job* job, SayCut previous,
                  unsigned* refused) {
    int rc = SayText(o, sinks, audio, job->text, previous);
    if (rc != SPEAK_REFUSED) return rc;
    if (job->count == 1) {
        SayRefused(o, job->pieces[0].offset);
        ++*refused;
        return SPEAK_OK;
    }
    static char piece[SAY_PIECE_BUFFER];
    for (size_t i = 0; i < job->count; ++i) {
        const JobPiece* p = &job->pieces[i];
        memcpy(piece, job->text + p->start, p->length);
        piece[p->length] = '\0';
        if (!SayHasSpeakableText(piece)) continue;
        rc = SayText(o, sinks, audio, piece, previous);
        if (rc == SPEAK_REFUSED) {
            SayRefused(o, p->offset);
            ++*refused;
        } else if (rc != SPEAK_OK) {
            return rc;
        }
        previous = p->cut;
    }
    return SPEAK_OK;
}

int main(int argc, char** argv) {
#ifdef __GLIBC__
    /* One allocator arena for every thread: the synthesis thread's own arena
     * would keep the freed memory of earlier jobs (about 10 MB with a large
     * voice), and jobs here run one at a time, so there is no contention to
     * save. */
    mallopt(M_ARENA_MAX, 1);
#endif
    SayOptions o;
    const int usage = SayParseOptions(argc, argv, &o);
    if (usage != 0) return usage;
    if (o.help) {
        SayPrintHelp(stdout);
        return fflush(stdout) == 0 ? 0 : 1;
    }
    if (o.version) {
        printf("sorvel-say %s\n", SORVEL_VERSION);
        return fflush(stdout) == 0 ? 0 : 1;
    }
    if (o.list_voices) return ListVoices(o.voice_dir);

    SayTextSource source;
    {
        char error[128];
        const int opened = o.text != NULL ? SayOpenTextMemory(&source, o.text)
                                          : SayOpenTextFile(&source, o.text_file, error, sizeof error);
        if (opened != 0) {
            if (o.text != NULL) snprintf(error, sizeof error, "%s", strerror(ENOMEM));
            Say("text %s: %s", TextName(&o), error);
            return 1;
        }
    }
    if (CheckDirectory("voice directory", o.voice_dir) != 0) {
        SayCloseText(&source);
        return 1;
    }
    const int audio = o.out != NULL || o.play;
    char* voice = audio ? ResolveVoice(&o) : NULL;
    if (audio && voice == NULL) {
        SayCloseText(&source);
        return 1;
    }

    CatchSignals();
    source.stop = &g_stop_signal;
    int status = 1;
    InitConfig config = {0, o.voice_dir};
    const int rc = SorvelAPI_Init(&config);
    if (rc != SORVEL_OK) {
        SayResult("initialising the engine", rc);
        goto done;
    }
    if (LoadLanguage(o.lang_dir) != 0) goto end;
    if (audio && (LoadVoice(voice) != 0 || ApplySettings(&o) != 0)) goto end;
    {
        static Sinks sinks;
        int failed = 0;
        if (audio) {
            failed = OpenSinks(&o, &sinks) != 0;
            sinks.text = &source;
            sinks.progress = !o.quiet && isatty(STDERR_FILENO);
        }
        static char piece[SAY_PIECE_BUFFER];
        static Job job;
        SayCut previous = SAY_CUT_END;
        int got = 0, spoken = 0;
        unsigned refused = 0;
        while (!failed && g_stop_signal == 0 && (got = NextJob(&source, &job, piece)) > 0) {
            if (!SayHasSpeakableText(job.text)) continue;
            failed = SayJob(&o, &sinks, audio, &job, previous, &refused) == SPEAK_FAILED;
            previous = job.pieces[job.count - 1].cut;
            spoken = 1;
        }
        const int signalled = g_stop_signal != 0;
        const int stopped = !failed && !signalled && got < 0;
        if (signalled) {
            if (audio) EndProgress(&sinks);
            Say("stopped by %s after byte offset %llu of the text",
                g_stop_signal == SIGINT ? "SIGINT" : "SIGTERM", source.piece_offset);
        } else if (stopped) {
            if (audio) EndProgress(&sinks);
            if (source.nul) {
                Say("text %s: a NUL byte at byte offset %llu: not a text; stopped there", TextName(&o),
                    source.stop_offset);
            } else {
                Say("text %s: reading failed at byte offset %llu: %s; stopped there", TextName(&o),
                    source.stop_offset, strerror(source.read_error));
            }
        } else if (!failed && !spoken) {
            Say("nothing to speak: the text holds only white space and punctuation");
        }
        if (o.phonemes && !failed && EndPhonemes() != 0) failed = 1;
        if (!failed && refused > 0) {
            Say("text %s: %u piece(s) refused by the language's front end were left out", TextName(&o),
                refused);
        }
        /* What was spoken before a stop stays a whole WAV file. */
        if (audio && CloseSinks(&sinks, failed) != 0) failed = 1;
        if (failed || stopped || signalled || refused > 0) goto end;
    }
    status = 0;
end:
    SorvelAPI_End();
done:
    free(voice);
    SayCloseText(&source);
    if (g_stop_signal != 0) {
        /* End the way the signal would have: the caller sees which one. */
        const int stop = g_stop_signal;
        signal(stop, SIG_DFL);
        raise(stop);
    }
    return status;
}
