/* sorvel-say's command line. */
#ifndef SORVEL_SAY_OPTIONS_H
#define SORVEL_SAY_OPTIONS_H

#include <stdio.h>

typedef struct SayOptions {
    const char* voice_dir;
    const char* lang_dir;
    const char* voice; /* a name in voice_dir, or a path with a '/' */
    const char* text;
    const char* text_file; /* "-" is standard input */
    const char* out;       /* "-" is standard output */
    int play;
    int phonemes;
    int list_voices;
    int help;
    int version;
    int quiet; /* no progress line */
    int has_rate, has_pitch, has_volume;
    float rate, pitch, volume;
} SayOptions;

/* 0 when the command line is usable; otherwise a message naming the option
 * has gone to standard error and the result is the exit status (2). */
int SayParseOptions(int argc, char** argv, SayOptions* options);

void SayPrintHelp(FILE* out);

#endif
