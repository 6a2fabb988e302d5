/*
 * sorvel-say: speaks a text into a WAV file through the engine's C interface.
 *
 *   sorvel-say --voice-dir DIR --lang-dir DIR/LOCALE --voice FILE
 *              (--text TEXT | --text-file FILE) --out OUT.wav [--play]
 *
 * The engine delivers 16-bit mono samples at 48 kHz. --play hands the
 * written file to the system's "aplay" (run directly, no shell).
 */
#define _POSIX_C_SOURCE 200809L
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "engine/api/sorvel_api.h"

#define OUTPUT_RATE 48000u
/* The RIFF sizes are 32-bit: header plus 16-bit samples must stay below 4 GiB. */
#define MAX_WAV_SAMPLES ((UINT32_MAX - 44u) / 2u)

/* Set on the library's worker thread, read by the draining loop. */
static atomic_int g_finished = 0;
static int g_failed = 0;

static void OnWaveform(int32_t code, int64_t jobId, uint64_t milliseconds, int64_t reserved) {
  (void)jobId;
  (void)milliseconds;
  (void)reserved;
  if (code == SORVEL_WAVE_END) atomic_store(&g_finished, 1);
}

static void OnEvent(int32_t code, int64_t jobId, int64_t milliseconds, const char* text, int64_t reserved) {
  (void)code;
  (void)jobId;
  (void)milliseconds;
  (void)text;
  (void)reserved;
}

static void Usage(void) {
  fprintf(stderr,
          "usage: sorvel-say --voice-dir DIR --lang-dir DIR/LOCALE --voice FILE\n"
          "                  (--text TEXT | --text-file FILE) --out OUT.wav [--play]\n");
}

static char* ReadTextFile(const char* path) {
  FILE* f = fopen(path, "rb");
  if (!f) return NULL;
  size_t cap = 4096, len = 0;
  char* text = malloc(cap);
  size_t n;
  while (text && (n = fread(text + len, 1, cap - len - 1, f)) > 0) {
    len += n;
    if (cap - len < 2) {
      char* grown = realloc(text, cap * 2);
      if (!grown) {
        free(text);
        text = NULL;
        break;
      }
      text = grown;
      cap *= 2;
    }
  }
  fclose(f);
  if (text) text[len] = '\0';
  return text;
}

static void PutLE(unsigned char* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = (unsigned char)(v >> (8 * i));
}

static int WriteWav(const char* path, const int16_t* samples, uint32_t count) {
  FILE* f = fopen(path, "wb");
  if (!f) return -1;
  unsigned char h[44];
  memcpy(h, "RIFF", 4);
  PutLE(h + 4, 36 + count * 2, 4);
  memcpy(h + 8, "WAVEfmt ", 8);
  PutLE(h + 16, 16, 4);
  PutLE(h + 20, 1, 2);
  PutLE(h + 22, 1, 2);
  PutLE(h + 24, OUTPUT_RATE, 4);
  PutLE(h + 28, OUTPUT_RATE * 2, 4);
  PutLE(h + 32, 2, 2);
  PutLE(h + 34, 16, 2);
  memcpy(h + 36, "data", 4);
  PutLE(h + 40, count * 2, 4);
  int ok = fwrite(h, 1, sizeof h, f) == sizeof h;
  for (uint32_t i = 0; ok && i < count; ++i) {
    unsigned char s[2];
    PutLE(s, (uint16_t)samples[i], 2);
    ok = fwrite(s, 1, 2, f) == 2;
  }
  if (fclose(f) != 0) ok = 0;
  return ok ? 0 : -1;
}

static void Fail(const char* what, int code) {
  fprintf(stderr, "sorvel-say: %s failed (result %d)\n", what, code);
}

static int Play(const char* path) {
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    execlp("aplay", "aplay", "-q", path, (char*)NULL);
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int main(int argc, char** argv) {
  const char *voiceDir = NULL, *langDir = NULL, *voice = NULL, *text = NULL, *textFile = NULL, *out = NULL;
  int play = 0;
  if (argc > 1 && !strcmp(argv[argc - 1], "--play")) {
    play = 1;
    --argc;
  }
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!strcmp(argv[i], "--voice-dir")) voiceDir = argv[i + 1];
    else if (!strcmp(argv[i], "--lang-dir")) langDir = argv[i + 1];
    else if (!strcmp(argv[i], "--voice")) voice = argv[i + 1];
    else if (!strcmp(argv[i], "--text")) text = argv[i + 1];
    else if (!strcmp(argv[i], "--text-file")) textFile = argv[i + 1];
    else if (!strcmp(argv[i], "--out")) out = argv[i + 1];
    else {
      Usage();
      return 2;
    }
  }
  if (!voiceDir || !langDir || !voice || (!text && !textFile) || !out || (argc % 2) == 0) {
    Usage();
    return 2;
  }
  char* owned = NULL;
  if (textFile) {
    owned = ReadTextFile(textFile);
    if (!owned) {
      fprintf(stderr, "sorvel-say: cannot read %s\n", textFile);
      return 1;
    }
    text = owned;
  }

  int status = 1;
  int16_t* all = NULL;
  InitConfig config = {0, voiceDir};
  int rc = SorvelAPI_Init(&config);
  if (rc != SORVEL_OK) {
    Fail("SorvelAPI_Init", rc);
    goto done;
  }
  if ((rc = SorvelAPI_LangLoad(langDir, "lang")) != SORVEL_OK) {
    Fail("SorvelAPI_LangLoad", rc);
    if (rc == SORVEL_ERROR_LOAD_FAILED)
      fprintf(stderr, "sorvel-say: no front end of this build can load %s\n", langDir);
    if (rc == SORVEL_ERROR_NOT_FOUND) fprintf(stderr, "sorvel-say: %s is not a directory\n", langDir);
    goto end;
  }
  if ((rc = SorvelAPI_VoiceLoadFromFullPath(voice)) != SORVEL_OK) {
    Fail("SorvelAPI_VoiceLoadFromFullPath", rc);
    if (rc == SORVEL_ERROR_LOAD_FAILED)
      fprintf(stderr, "sorvel-say: no voice back end of this build can load %s\n", voice);
    if (rc == SORVEL_ERROR_NOT_FOUND) fprintf(stderr, "sorvel-say: %s does not exist\n", voice);
    goto end;
  }

  uint32_t size = 0;
  SorvelAPI_GetParam(NULL, &size);
  ParameterBlock* block = calloc(1, size);
  if (!block) goto end;
  block->size = size;
  if ((rc = SorvelAPI_GetParam(block, &size)) == SORVEL_OK) {
    block->waveformCallback = OnWaveform;
    block->eventCallback = OnEvent;
    rc = SorvelAPI_SetParam(block);
  }
  free(block);
  if (rc != SORVEL_OK) {
    Fail("SorvelAPI_SetParam", rc);
    goto end;
  }

  JobParam job = {11};
  int64_t jobId = 0;
  if ((rc = SorvelAPI_TextToSpeech(&jobId, "lang", &job, text, NULL, 0, NULL, 0, NULL, 0)) != SORVEL_OK) {
    Fail("SorvelAPI_TextToSpeech", rc);
    goto end;
  }
  uint32_t count = 0, capacity = OUTPUT_RATE;
  all = malloc(capacity * sizeof *all);
  if (!all) {
    g_failed = 1;
    SorvelAPI_CloseSpeech((int32_t)jobId);
    goto end;
  }
  int16_t chunk[4096];
  int idlePolls = 0; /* 2 ms each: give up after 60 s without any sample */
  for (;;) {
    uint32_t got = 0;
    int finishedBefore = atomic_load(&g_finished);
    rc = SorvelAPI_GetData((int32_t)jobId, chunk, 4096, &got);
    if (rc == SORVEL_OK) {
      if (got > MAX_WAV_SAMPLES - count) {
        fprintf(stderr, "sorvel-say: the speech is too long for one WAV file\n");
        g_failed = 1;
        break;
      }
      if (count + got > capacity) {
        while (count + got > capacity) capacity = capacity > MAX_WAV_SAMPLES / 2 ? MAX_WAV_SAMPLES : capacity * 2;
        int16_t* grown = realloc(all, capacity * sizeof *all);
        if (!grown) {
          fprintf(stderr, "sorvel-say: out of memory\n");
          g_failed = 1;
          break;
        }
        all = grown;
      }
      memcpy(all + count, chunk, got * sizeof *chunk);
      count += got;
      idlePolls = 0;
    } else if (rc == SORVEL_NO_DATA) {
      if (finishedBefore) break;  /* the end was reported before this empty read */
      if (++idlePolls > 30000) {
        fprintf(stderr, "sorvel-say: synthesis produced no end within 60 s\n");
        g_failed = 1;
        break;
      }
      struct timespec pause = {0, 2000000};
      nanosleep(&pause, NULL);
    } else {
      Fail("SorvelAPI_GetData", rc);
      g_failed = 1;
      break;
    }
  }
  SorvelAPI_CloseSpeech((int32_t)jobId);
  if (!g_failed) {
    if (WriteWav(out, all, count) == 0) {
      printf("wrote %s: %u samples (%.2f s at %u Hz)\n", out, count, count / (double)OUTPUT_RATE, OUTPUT_RATE);
      status = 0;
      if (play && Play(out) != 0) fprintf(stderr, "sorvel-say: playing %s with aplay failed\n", out);
    } else {
      fprintf(stderr, "sorvel-say: cannot write %s\n", out);
    }
  }
end:
  SorvelAPI_End();
done:
  free(all);
  free(owned);
  return status;
}
