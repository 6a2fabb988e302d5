/*
 * A host's round trip through the shipped library with the demo voice: the
 * per-state and per-frame parameters SorvelAPI_GetPhonemeData hands out are
 * given back to SorvelAPI_TextToSpeech unchanged and must speak the same
 * samples as a job without them; arrays of the wrong size are refused with
 * their own code. Label events follow the voice's states.
 *
 * Usage: phoneme_round_trip_test <voice dir> <language dir> <voice file>
 */
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "engine/api/sorvel_api.h"
#include "tests/engine/api/c_host/host_checks.h"

/* The demo voice's NUM_STATES. */
#define DEMO_STATES 3

static atomic_int finished = 0;
static atomic_int label_events = 0;
static atomic_llong last_label_ms = 0;

static void OnWaveform(int32_t code, int64_t jobId, uint64_t milliseconds, int64_t reserved) {
    (void)jobId;
    (void)milliseconds;
    (void)reserved;
    if (code == SORVEL_WAVE_END) atomic_store(&finished, 1);
}

static void OnEvent(int32_t code, int64_t jobId, int64_t milliseconds, const char* text, int64_t reserved) {
    (void)jobId;
    (void)text;
    (void)reserved;
    if (code == SORVEL_EVENT_LABEL) {
        atomic_fetch_add(&label_events, 1);
        atomic_store(&last_label_ms, milliseconds);
    }
}

typedef struct Speech {
    int16_t* samples;
    long count;
} Speech;

/* Runs one job to its end; the samples are malloc'ed. */
static int Speak(const char* text, const double* elapsed, int32_t n_elapsed, const double* c0, int32_t n_c0,
                 const double* log_f0, int32_t n_log_f0, Speech* out) {
    JobParam mode = {11};
    int64_t job = 0;
    atomic_store(&finished, 0);
    atomic_store(&label_events, 0);
    const int rc =
        SorvelAPI_TextToSpeech(&job, "lang", &mode, text, elapsed, n_elapsed, c0, n_c0, log_f0, n_log_f0);
    if (rc != SORVEL_OK) return rc;
    long capacity = 48000;
    out->samples = (int16_t*)malloc((size_t)capacity * sizeof(int16_t));
    out->count = 0;
    int idle = 0;
    for (;;) {
        int16_t chunk[4096];
        uint32_t got = 0;
        const int was_finished = atomic_load(&finished);
        const int r = SorvelAPI_GetData((int32_t)job, chunk, 4096, &got);
        if (r == SORVEL_OK) {
            while (out->count + (long)got > capacity) {
                capacity *= 2;
                out->samples = (int16_t*)realloc(out->samples, (size_t)capacity * sizeof(int16_t));
            }
            memcpy(out->samples + out->count, chunk, got * sizeof(int16_t));
            out->count += got;
            idle = 0;
        } else if (r == SORVEL_NO_DATA) {
            if (was_finished) break;
            if (++idle > 30000) {
                fprintf(stderr, "no end within 60 s\n");
                ++failures;
                break;
            }
            struct timespec pause = {0, 2000000};
            nanosleep(&pause, NULL);
        } else {
            fprintf(stderr, "SorvelAPI_GetData: %d\n", r);
            ++failures;
            break;
        }
    }
    CHECK_EQ(SORVEL_OK, SorvelAPI_CloseSpeech((int32_t)job));
    return SORVEL_OK;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s <voice dir> <language dir> <voice file>\n", argv[0]);
        return 2;
    }
    InitConfig config = {0, argv[1]};
    CHECK_EQ(SORVEL_OK, SorvelAPI_Init(&config));
    CHECK_EQ(SORVEL_OK, SorvelAPI_LangLoad(argv[2], "lang"));
    CHECK_EQ(SORVEL_OK, SorvelAPI_VoiceLoadFromFullPath(argv[3]));
    uint32_t size = 0;
    SorvelAPI_GetParam(NULL, &size);
    ParameterBlock* block = (ParameterBlock*)calloc(1, size);
    block->size = size;
    CHECK_EQ(SORVEL_OK, SorvelAPI_GetParam(block, &size));
    block->waveformCallback = OnWaveform;
    block->eventCallback = OnEvent;
    CHECK_EQ(SORVEL_OK, SorvelAPI_SetParam(block));
    free(block);
    if (failures) return 1;

    const char* text = "hello world";
    char tagged[8192];
    double *elapsed = NULL, *c0 = NULL, *log_f0 = NULL;
    int32_t n_elapsed = 0, n_c0 = 0, n_log_f0 = 0;
    CHECK_EQ(SORVEL_OK, SorvelAPI_GetPhonemeData("lang", text, tagged, &elapsed, &n_elapsed, &c0, &n_c0,
                                                 &log_f0, &n_log_f0));
    /* Ten labels of three states; 262 frames of 5 ms. */
    CHECK_EQ(30, n_elapsed);
    CHECK_EQ(262, n_c0);
    CHECK_EQ(262, n_log_f0);
    double seconds = 0.0;
    for (int i = 0; i < n_elapsed; ++i) seconds += elapsed[i];
    CHECK(seconds > 1.30 && seconds < 1.32);

    Speech plain = {NULL, 0}, given = {NULL, 0};
    CHECK_EQ(SORVEL_OK, Speak(text, NULL, 0, NULL, 0, NULL, 0, &plain));
    const int plain_labels = atomic_load(&label_events);
    const long long plain_last = atomic_load(&last_label_ms);
    CHECK_EQ(n_elapsed / DEMO_STATES, plain_labels);
    /* The engine's own arrays come back unchanged and speak the same. */
    CHECK_EQ(SORVEL_OK, Speak(text, elapsed, n_elapsed, c0, n_c0, log_f0, n_log_f0, &given));
    CHECK_EQ(plain_labels, atomic_load(&label_events));
    CHECK_EQ(plain_last, atomic_load(&last_label_ms));
    CHECK(plain.count > 48000);
    CHECK_EQ(plain.count, given.count);
    if (plain.count == given.count) CHECK(memcmp(plain.samples, given.samples, (size_t)plain.count * 2) == 0);
    /* The last label starts where the states of the others have elapsed. */
    double last_start = 0.0;
    for (int i = 0; i < n_elapsed - DEMO_STATES; ++i) last_start += elapsed[i];
    CHECK_EQ((long long)(last_start * 1000.0) * 48000 / 44100, plain_last);

    /* Wrong counts: invalid arguments (the reason is in the log), nothing spoken. */
    Speech refused = {NULL, 0};
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT,
             Speak(text, elapsed, n_elapsed - 1, c0, n_c0, log_f0, n_log_f0, &refused));
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT,
             Speak(text, elapsed, n_elapsed, c0, n_c0 - 1, log_f0, n_log_f0, &refused));
    CHECK_EQ(SORVEL_ERROR_INVALID_ARGUMENT,
             Speak(text, elapsed, n_elapsed, c0, n_c0, log_f0, n_log_f0 - 1, &refused));
    CHECK(refused.samples == NULL);

    /* Overwritten frames reach the voice: a louder C0 gives louder speech. */
    for (int i = 0; i < n_c0; ++i) c0[i] += 1.0;
    Speech louder = {NULL, 0};
    CHECK_EQ(SORVEL_OK, Speak(text, elapsed, n_elapsed, c0, n_c0, log_f0, 0, &louder));
    double plain_energy = 0.0, louder_energy = 0.0;
    for (long i = 0; i < plain.count; ++i) plain_energy += (double)plain.samples[i] * plain.samples[i];
    for (long i = 0; i < louder.count; ++i) louder_energy += (double)louder.samples[i] * louder.samples[i];
    CHECK_EQ(plain.count, louder.count);
    CHECK(louder_energy > 2.0 * plain_energy);

    free(plain.samples);
    free(given.samples);
    free(louder.samples);
    free(elapsed);
    free(c0);
    free(log_f0);
    CHECK_EQ(SORVEL_OK, SorvelAPI_End());
    if (failures) {
        fprintf(stderr, "%d check(s) failed\n", failures);
        return 1;
    }
    return 0;
}
