#define _POSIX_C_SOURCE 200809L
#include "tools/say/say_pieces.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int IsSpaceByte(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

/* Bytes of a closing quote or bracket at p (ASCII, 」 』 ） ” ’), 0 when none;
 * -1 when p holds only the start of a character that might be one. */
static int CloserAt(const unsigned char* p, size_t n) {
    if (p[0] == '"' || p[0] == '\'' || p[0] == ')' || p[0] == ']') return 1;
    if (p[0] != 0xE2 && p[0] != 0xE3 && p[0] != 0xEF) return 0;
    if (n < 3) return -1;
    if (p[0] == 0xE3 && p[1] == 0x80 && (p[2] == 0x8D || p[2] == 0x8F)) return 3;
    if (p[0] == 0xEF && p[1] == 0xBC && p[2] == 0x89) return 3;
    if (p[0] == 0xE2 && p[1] == 0x80 && (p[2] == 0x9D || p[2] == 0x99)) return 3;
    return 0;
}

/* Bytes of a full-width sentence end (。 ． ！ ？) at p, 0 when none; -1 when
 * p holds only the start of a character that might be one. */
static int WideEndAt(const unsigned char* p, size_t n) {
    if (p[0] != 0xE3 && p[0] != 0xEF) return 0;
    if (n < 3) return -1;
    if (p[0] == 0xE3 && p[1] == 0x80 && p[2] == 0x82) return 3;
    if (p[0] == 0xEF && p[1] == 0xBC && (p[2] == 0x8E || p[2] == 0x81 || p[2] == 0x9F)) return 3;
    return 0;
}

/* The end of the run of closers (and, after an ASCII end, more ends) from j;
 * `undecided` is set when the text ends inside the run. */
static size_t SkipClosers(const unsigned char* p, size_t length, size_t j, int ascii_ends, int* undecided) {
    while (j < length && j < SAY_MAX_PIECE) {
        if (ascii_ends && (p[j] == '.' || p[j] == '!' || p[j] == '?')) {
            ++j;
            continue;
        }
        const int closer = CloserAt(p + j, length - j);
        if (closer < 0) {
            *undecided = 1;
            return j;
        }
        if (closer == 0) return j;
        j += (size_t)closer;
    }
    if (j == length) *undecided = 1;
    return j;
}

/* Bytes of the UTF-8 sequence a lead byte starts; 1 for any other byte. */
static size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    return 1;
}

/* Only the first SAY_MAX_PIECE bytes are looked at: when no more are held
 * yet, the byte after them is not text. */
static size_t LengthCut(const unsigned char* p) {
    for (size_t i = SAY_MAX_PIECE; i > SAY_MAX_PIECE / 2; --i) {
        if (IsSpaceByte(p[i - 1])) return i;
    }
    /* No white space: cut between characters, not inside one. */
    size_t last = SAY_MAX_PIECE - 1;
    while (last > SAY_MAX_PIECE - 4 && (p[last] & 0xC0) == 0x80) --last;
    return last + SequenceLength(p[last]) > SAY_MAX_PIECE ? last : SAY_MAX_PIECE;
}

size_t SayFindCut(const char* text, size_t length, int at_end, SayCut* cut) {
    const unsigned char* p = (const unsigned char*)text;
    const size_t scan = length < SAY_MAX_PIECE ? length : SAY_MAX_PIECE;
    for (size_t i = 0; i < scan; ++i) {
        int undecided = 0;
        size_t j = 0;
        if (p[i] == '.' || p[i] == '!' || p[i] == '?') {
            j = SkipClosers(p, length, i + 1, 1, &undecided);
            /* "3.14" and "e.g" go on; only white space after the mark ends a sentence. */
            if (!undecided && !IsSpaceByte(p[j])) continue;
            if (!undecided || at_end) {
                *cut = SAY_CUT_SENTENCE;
                return j;
            }
        } else if (p[i] == '\n') {
            j = i + 1;
            while (j < length && (p[j] == ' ' || p[j] == '\t' || p[j] == '\r')) ++j;
            if (j < length && p[j] == '\n' && j + 1 <= SAY_MAX_PIECE) {
                *cut = SAY_CUT_PARAGRAPH;
                return j + 1;
            }
            if (j < length || at_end) continue;
            undecided = 1;
        } else {
            const int wide = WideEndAt(p + i, length - i);
            if (wide == 0) continue;
            if (wide > 0) j = SkipClosers(p, length, i + (size_t)wide, 0, &undecided);
            if (wide < 0) undecided = 1;
            if (!undecided || at_end) {
                *cut = SAY_CUT_SENTENCE;
                return wide < 0 ? length : j;
            }
        }
        /* The text ends where the answer would be: wait for more unless the
         * piece is already as long as it may be. */
        if (length < SAY_MAX_PIECE) {
            *cut = SAY_CUT_NONE;
            return 0;
        }
        break;
    }
    if (length >= SAY_MAX_PIECE && !(at_end && length == SAY_MAX_PIECE)) {
        *cut = SAY_CUT_LENGTH;
        return LengthCut(p);
    }
    if (at_end && length > 0) {
        *cut = SAY_CUT_END;
        return length;
    }
    *cut = SAY_CUT_NONE;
    return 0;
}

static int AllocateBuffer(SayTextSource* source) {
    source->buffer = malloc(SAY_MAX_PIECE + SAY_CHUNK);
    return source->buffer != NULL ? 0 : -1;
}

int SayOpenTextFile(SayTextSource* source, const char* path, char* error, size_t error_size) {
    memset(source, 0, sizeof *source);
    const int from_stdin = strcmp(path, "-") == 0;
    source->fd = from_stdin ? STDIN_FILENO : open(path, O_RDONLY);
    source->owns_fd = !from_stdin;
    if (source->fd < 0) {
        snprintf(error, error_size, "%s", strerror(errno));
        return -1;
    }
    struct stat st;
    if (fstat(source->fd, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            snprintf(error, error_size, "is a directory");
            SayCloseText(source);
            return -1;
        }
        source->is_stream = !S_ISREG(st.st_mode);
        if (S_ISREG(st.st_mode)) source->size = (unsigned long long)st.st_size;
    }
    if (AllocateBuffer(source) != 0) {
        snprintf(error, error_size, "%s", strerror(ENOMEM));
        SayCloseText(source);
        return -1;
    }
    return 0;
}

int SayOpenTextMemory(SayTextSource* source, const char* text) {
    memset(source, 0, sizeof *source);
    source->fd = -1;
    source->memory = text;
    source->memory_left = strlen(text);
    source->size = source->memory_left;
    return AllocateBuffer(source);
}

void SayCloseText(SayTextSource* source) {
    if (source->owns_fd && source->fd >= 0) close(source->fd);
    source->fd = -1;
    source->owns_fd = 0;
    free(source->buffer);
    source->buffer = NULL;
}

/* 1 when a read would not block (text or the end is waiting). */
static int InputWaiting(int fd) {
    struct pollfd p = {fd, POLLIN, 0};
    return poll(&p, 1, 0) != 0;
}

static int Take(SayTextSource* source, size_t n, SayCut kind, char* piece, SayCut* cut) {
    memcpy(piece, source->buffer + source->start, n);
    piece[n] = '\0';
    /* The buffer holds the last `length` bytes read. */
    source->piece_offset = source->offset - source->length + source->start;
    source->start += n;
    *cut = kind;
    return 1;
}

int SayNextPiece(SayTextSource* source, char* piece, SayCut* cut) {
    for (;;) {
        if (source->read_error != 0) return -1;
        const char* pending = source->buffer + source->start;
        const size_t left = source->length - source->start;
        SayCut kind = SAY_CUT_NONE;
        const size_t n = SayFindCut(pending, left, source->at_end, &kind);
        if (n > 0) return Take(source, n, kind, piece, cut);
        if (source->at_end) return source->nul ? -1 : 0;
        if (source->is_stream && left > 0 && !InputWaiting(source->fd)) {
            /* Speak what the writer has finished before waiting for more. */
            size_t line = left;
            while (line > 0 && pending[line - 1] != '\n') --line;
            if (line > 0) return Take(source, line, SAY_CUT_LINE, piece, cut);
        }
        /* Less than one piece is pending: move it to the front and read on. */
        memmove(source->buffer, pending, left);
        source->start = 0;
        source->length = left;
        char* into = source->buffer + left;
        ssize_t got;
        if (source->fd < 0) {
            got = (ssize_t)(source->memory_left < SAY_CHUNK ? source->memory_left : SAY_CHUNK);
            memcpy(into, source->memory, (size_t)got);
            source->memory += got;
            source->memory_left -= (size_t)got;
        } else {
            got = read(source->fd, into, SAY_CHUNK);
            if (got < 0) {
                if (errno == EINTR && !(source->stop != NULL && *source->stop != 0)) continue;
                source->read_error = errno;
                source->stop_offset = source->offset;
                return -1;
            }
        }
        if (got == 0) {
            source->at_end = 1;
            continue;
        }
        /* A NUL byte ends the text there: what comes before it is still
         * spoken, nothing after it is read. */
        const char* nul = memchr(into, '\0', (size_t)got);
        if (nul != NULL) {
            got = nul - into;
            source->nul = 1;
            source->at_end = 1;
            source->stop_offset = source->offset + (unsigned long long)got;
        }
        source->offset += (unsigned long long)got;
        source->length += (size_t)got;
    }
}

int SayNextReadyPiece(SayTextSource* source, size_t most, char* piece, SayCut* cut) {
    if (source->read_error != 0 || source->buffer == NULL) return 0;
    SayCut kind = SAY_CUT_NONE;
    const size_t n =
        SayFindCut(source->buffer + source->start, source->length - source->start, source->at_end, &kind);
    if (n == 0 || n > most) return 0;
    return Take(source, n, kind, piece, cut);
}
