/* The text sorvel-say speaks, read in bounded chunks and cut into pieces,
 * the units of its jobs: at sentence ends (. ! ? followed by white space,
 * and 。．！？, with their closing quotes and brackets), at blank lines, or,
 * where a sentence runs on, at a bounded length (after the last white space
 * when there is one). A period is no sentence end after a word that is
 * nearly always followed by more of the sentence ("Dr.", "e.g.", the table
 * in say_abbreviations.inc), after an initial ("J."), or where the next
 * character is a lower-case letter or a digit. Memory stays bounded by one
 * chunk and one piece, whatever the length of the text. */
#ifndef SORVEL_SAY_PIECES_H
#define SORVEL_SAY_PIECES_H

#include <signal.h>
#include <stddef.h>

/* The longest piece, in bytes (about 80 words): long enough that a real
 * sentence is hardly ever cut, short enough to bound a job's memory (a job
 * of this length with the SLT voice holds about 3 MB less than one twice
 * as long). sorvel-say's jobs never come near the engine's label limit. */
#define SAY_MAX_PIECE 500u
/* The buffer a piece is handed out in: a sentence end and its closing
 * quotes may reach a few bytes past SAY_MAX_PIECE. */
#define SAY_PIECE_BUFFER (SAY_MAX_PIECE + 8u)
/* Bytes asked of the file or pipe in one read. */
#define SAY_CHUNK 65536u

typedef enum SayCut {
    SAY_CUT_NONE = 0,  /* more text is needed to decide */
    SAY_CUT_SENTENCE,  /* after a sentence end */
    SAY_CUT_PARAGRAPH, /* after a blank line */
    SAY_CUT_LINE,      /* after a line a pipe completed, with no more text waiting */
    SAY_CUT_LENGTH,    /* a sentence ran past SAY_MAX_PIECE */
    SAY_CUT_END,       /* the rest of the text */
} SayCut;

/* Where the first piece of `text` (`length` bytes) ends, at most
 * SAY_PIECE_BUFFER - 1 bytes in; 0 with SAY_CUT_NONE while more text could change
 * the answer. `at_end`: no more text follows. */
size_t SayFindCut(const char* text, size_t length, int at_end, SayCut* cut);

typedef struct SayTextSource {
    int fd;             /* -1: the text is in memory */
    int owns_fd;        /* closed by SayCloseText */
    int is_stream;      /* a pipe or terminal: completed lines are spoken when nothing waits */
    const char* memory; /* the text in memory, and what of it is left */
    size_t memory_left;
    unsigned long long size;         /* of a regular file; 0 when unknown */
    unsigned long long offset;       /* bytes read so far */
    unsigned long long stop_offset;  /* byte offset of the NUL byte or the read error */
    unsigned long long piece_offset; /* byte offset of the last piece handed out */
    int read_error;                  /* errno of a failed read; EINTR when `stop` ended a read */
    /* When set and non-zero, a read that a signal interrupts stops the text
     * there instead of being tried again. */
    const volatile sig_atomic_t* stop;
    int nul; /* a NUL byte was read */
    int at_end;
    char* buffer;
    size_t start, length;
} SayTextSource;

/* Opens a file ("-" is standard input). 0, or -1 with a reason in `error`
 * (errno text, "is a directory"). */
int SayOpenTextFile(SayTextSource* source, const char* path, char* error, size_t error_size);

/* A text in memory, not copied. 0, or -1 when out of memory. */
int SayOpenTextMemory(SayTextSource* source, const char* text);

/* The next piece, NUL-terminated, into `piece` (SAY_PIECE_BUFFER bytes):
 * 1 with the cut that ended it; 0 at the end of the text; -1 when reading
 * stopped (a NUL byte or a read error, see `nul`, `read_error` and
 * `stop_offset`), after the pieces of the text before that point. */
int SayNextPiece(SayTextSource* source, char* piece, SayCut* cut);

/* The next piece like SayNextPiece, but only when it can be cut from the
 * text already read and is at most `most` bytes long: 1 when taken, 0 when
 * not (nothing is read or taken then). */
int SayNextReadyPiece(SayTextSource* source, size_t most, char* piece, SayCut* cut);

void SayCloseText(SayTextSource* source);

#endif
