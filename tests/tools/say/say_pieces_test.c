/* Where sorvel-say cuts its text into pieces: a table of texts and the
 * first cut SayFindCut makes in each, with and without more text to come. */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "tools/say/say_pieces.h"

static int failures = 0;

static void Expect(const char* text, int at_end, size_t want_length, SayCut want_cut) {
    SayCut cut = SAY_CUT_NONE;
    const size_t got = SayFindCut(text, strlen(text), at_end, &cut);
    if (got != want_length || cut != want_cut) {
        fprintf(stderr, "FAIL: \"%s\" (at end %d): cut %zu kind %d, expected %zu kind %d\n", text, at_end,
                got, (int)cut, want_length, (int)want_cut);
        ++failures;
    }
}

static int WriteAll(int fd, const char* bytes, size_t n) {
    return write(fd, bytes, n) == (ssize_t)n ? 0 : -1;
}

/* A pipe holding the `n` bytes of `first`, opened as a text source: 0, or
 * -1 (counted as a failure, nothing left open). */
static int OpenPipe(int fds[2], SayTextSource* source, const char* first, size_t n) {
    char path[64];
    char error[128];
    if (pipe(fds) != 0) {
        perror("pipe");
        ++failures;
        return -1;
    }
    snprintf(path, sizeof path, "/dev/fd/%d", fds[0]);
    if (WriteAll(fds[1], first, n) != 0 || SayOpenTextFile(source, path, error, sizeof error) != 0) {
        fprintf(stderr, "FAIL: cannot set up the pipe\n");
        ++failures;
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    return 0;
}

/* A pipe whose writer pauses when exactly SAY_MAX_PIECE bytes are held,
 * inside a character: the character stays whole in the next piece. The
 * first write leaves known bytes behind the held text ('c', not a
 * continuation byte), so a cut that looked past the text would split it. */
static void PipePausingInsideACharacter(void) {
    char first[SAY_MAX_PIECE + 100], second[SAY_MAX_PIECE - 97];
    memcpy(first, "Hi. C", 5);
    memset(first + 5, 'c', sizeof first - 5);
    memset(second, 'd', sizeof second - 2);
    memcpy(second + sizeof second - 2, "\xE3\x81", 2);
    int fds[2];
    SayTextSource source;
    static char piece[SAY_PIECE_BUFFER];
    SayCut cut = SAY_CUT_NONE;
    if (OpenPipe(fds, &source, first, sizeof first) != 0) return;
    /* "Hi.", then " C" and SAY_MAX_PIECE - 2 'c'; 97 'c' are left, and the writer goes on
     * to exactly SAY_MAX_PIECE bytes held. */
    const size_t lengths[] = {3, SAY_MAX_PIECE, 97 + sizeof second - 2};
    for (size_t i = 0; i < 3; ++i) {
        if (i == 2 && WriteAll(fds[1], second, sizeof second) != 0) ++failures;
        if (SayNextPiece(&source, piece, &cut) != 1 || strlen(piece) != lengths[i]) {
            fprintf(stderr, "FAIL: piece %zu of the pausing pipe holds %zu bytes, expected %zu\n", i,
                    strlen(piece), lengths[i]);
            ++failures;
        }
    }
    if (WriteAll(fds[1], "\x82 end.", 6) != 0) ++failures;
    close(fds[1]);
    if (SayNextPiece(&source, piece, &cut) != 1 || strcmp(piece, "\xE3\x81\x82 end.") != 0) {
        fprintf(stderr, "FAIL: the piece after the pause is \"%s\"\n", piece);
        ++failures;
    }
    SayCloseText(&source);
    close(fds[0]);
}

/* A pipe whose writer pauses after "Dr.": a finished line is spoken while
 * nothing more waits; without a line end, what is held is spoken whole at
 * the end of the text. Neither waits for a word that never comes. */
static void PipePausingAfterATitle(void) {
    static const struct {
        const char* written;
        int closed;
        const char* piece;
        SayCut cut;
    } kPauses[] = {
        {"Dr.\n", 0, "Dr.\n", SAY_CUT_LINE},
        {"Dr. ", 1, "Dr. ", SAY_CUT_END},
        {"Dr. Smith came. ", 1, "Dr. Smith came.", SAY_CUT_SENTENCE},
    };
    for (size_t i = 0; i < sizeof kPauses / sizeof kPauses[0]; ++i) {
        int fds[2];
        SayTextSource source;
        static char piece[SAY_PIECE_BUFFER];
        SayCut cut = SAY_CUT_NONE;
        if (OpenPipe(fds, &source, kPauses[i].written, strlen(kPauses[i].written)) != 0) continue;
        if (kPauses[i].closed) close(fds[1]);
        if (SayNextPiece(&source, piece, &cut) != 1 || strcmp(piece, kPauses[i].piece) != 0 ||
            cut != kPauses[i].cut) {
            fprintf(stderr, "FAIL: a pipe paused after \"%s\" gave \"%s\" kind %d\n", kPauses[i].written, piece,
                    (int)cut);
            ++failures;
        }
        if (!kPauses[i].closed) close(fds[1]);
        SayCloseText(&source);
        close(fds[0]);
    }
}

int main(void) {
    static const struct {
        const char* text;
        int at_end;
        size_t length;
        SayCut cut;
    } kCases[] = {
        {"Hello world. How are you?", 0, 12, SAY_CUT_SENTENCE},
        {"Wait! Now.", 1, 5, SAY_CUT_SENTENCE},
        {"Really?! Yes.", 0, 8, SAY_CUT_SENTENCE},
        {"He said \"stop.\" Then", 0, 15, SAY_CUT_SENTENCE},
        {"Pi is 3.14 or so. More", 0, 17, SAY_CUT_SENTENCE},
        /* A period after a word the sentence goes on after, after an
         * initial, or before a lower-case letter or a digit, is no end. */
        {"e.g. this", 0, 0, SAY_CUT_NONE},
        {"e.g. this", 1, 9, SAY_CUT_END},
        {"Dr. Smith paid $12.50 for 3 books on May 5th. Then", 0, 45, SAY_CUT_SENTENCE},
        {"Dr. Smith came. Then", 0, 15, SAY_CUT_SENTENCE},
        {"Ask Mrs. Lee. Then", 0, 13, SAY_CUT_SENTENCE},
        {"(Prof. Lee) left. Then", 0, 17, SAY_CUT_SENTENCE},
        {"Cats vs. Dogs. Then", 0, 14, SAY_CUT_SENTENCE},
        {"Birds, i.e. Owls. Then", 0, 17, SAY_CUT_SENTENCE},
        {"\xE2\x80\x9C" "Dr. Smith.\xE2\x80\x9D Then", 0, 16, SAY_CUT_SENTENCE},
        {"J. R. Smith came. Then", 0, 17, SAY_CUT_SENTENCE},
        {"It rose at 3 p.m. today. Then", 0, 24, SAY_CUT_SENTENCE},
        {"See No. 5 here. Then", 0, 15, SAY_CUT_SENTENCE},
        {"Wait... then go. Now", 0, 16, SAY_CUT_SENTENCE},
        {"The U.S. economy grew. Then", 0, 22, SAY_CUT_SENTENCE},
        /* Before a capital, other words and dotted letters end a sentence:
         * a word that only ends like a title, a title after a digit. */
        {"He lives in the U.S. He works.", 0, 20, SAY_CUT_SENTENCE},
        {"It is the First. Then", 0, 16, SAY_CUT_SENTENCE},
        {"Take 5Dr. Then", 0, 9, SAY_CUT_SENTENCE},
        {"Hi. \xE4\xBD\xA0", 0, 3, SAY_CUT_SENTENCE},
        /* The next character decides: until it is read, more text decides;
         * a title at the end of the text is spoken with it. */
        {"Hello world. ", 0, 0, SAY_CUT_NONE},
        {"Hello world. \n ", 1, 12, SAY_CUT_SENTENCE},
        {"Dr. ", 0, 0, SAY_CUT_NONE},
        {"Dr.", 1, 3, SAY_CUT_END},
        {"Dr.\n\nSmith", 0, 5, SAY_CUT_PARAGRAPH},
        {"a end.\n\nnext", 0, 8, SAY_CUT_PARAGRAPH},
        /* Where the text ends right after the mark, more text decides. */
        {"Hello world.", 0, 0, SAY_CUT_NONE},
        {"Hello world.", 1, 12, SAY_CUT_SENTENCE},
        {"no end yet", 0, 0, SAY_CUT_NONE},
        {"no end", 1, 6, SAY_CUT_END},
        {"first line\nsecond", 0, 0, SAY_CUT_NONE},
        {"a paragraph\n\nnext", 0, 13, SAY_CUT_PARAGRAPH},
        {"a paragraph\n \t\r\nnext", 0, 16, SAY_CUT_PARAGRAPH},
        {"a line\n", 0, 0, SAY_CUT_NONE},
        /* Full-width ends need no space after them; closers go along. */
        {"\xE4\xBD\xA0\xE5\xA5\xBD\xE3\x80\x82\xE5\x86\x8D", 0, 9, SAY_CUT_SENTENCE},
        {"\xE5\xA5\xBD\xEF\xBC\x81\xE3\x80\x8D\xE5\x86\x8D", 0, 9, SAY_CUT_SENTENCE},
        {"\xE5\xA5\xBD\xEF\xBC\x9F", 0, 0, SAY_CUT_NONE},
        {"\xE5\xA5\xBD\xEF\xBC", 1, 5, SAY_CUT_SENTENCE},
        {"\xE5\xA5\xBD\xE3\x80\x82 abc", 0, 6, SAY_CUT_SENTENCE},
    };
    for (size_t i = 0; i < sizeof kCases / sizeof kCases[0]; ++i) {
        Expect(kCases[i].text, kCases[i].at_end, kCases[i].length, kCases[i].cut);
    }

    /* A sentence that runs on: cut after its last white space within the
     * bound, or between characters when it has none. */
    char* run_on = malloc(3 * SAY_MAX_PIECE);
    if (run_on == NULL) return 1;
    memset(run_on, 'a', 3 * SAY_MAX_PIECE - 1);
    run_on[3 * SAY_MAX_PIECE - 1] = '\0';
    /* A space in the second half of the room is where the cut goes. */
    run_on[SAY_MAX_PIECE * 7 / 10] = ' ';
    Expect(run_on, 0, SAY_MAX_PIECE * 7 / 10 + 1, SAY_CUT_LENGTH);
    run_on[SAY_MAX_PIECE * 7 / 10] = 'a';
    Expect(run_on, 0, SAY_MAX_PIECE, SAY_CUT_LENGTH);
    /* Three-byte characters: the cut falls on a character's first byte. */
    for (size_t i = 0; i + 3 <= 3 * SAY_MAX_PIECE - 1; i += 3) memcpy(run_on + i, "\xE3\x81\x82", 3);
    run_on[(3 * SAY_MAX_PIECE - 1) / 3 * 3] = '\0';
    Expect(run_on, 1, SAY_MAX_PIECE / 3 * 3, SAY_CUT_LENGTH);
    /* Exactly SAY_MAX_PIECE bytes held, the last character not complete:
     * the byte after them is not text yet, whatever it holds. */
    memset(run_on, 'a', SAY_MAX_PIECE - 2);
    memcpy(run_on + SAY_MAX_PIECE - 2, "\xE3\x81", 2);
    run_on[SAY_MAX_PIECE] = 'x';
    {
        SayCut cut = SAY_CUT_NONE;
        const size_t got = SayFindCut(run_on, SAY_MAX_PIECE, 0, &cut);
        if (got != SAY_MAX_PIECE - 2 || cut != SAY_CUT_LENGTH) {
            fprintf(stderr, "FAIL: a character cut by the end of the held text: cut %zu kind %d\n", got,
                    (int)cut);
            ++failures;
        }
    }
    /* White space after a period that runs to the bound: the sentence ends
     * there, whatever the text holds beyond the bound. */
    memset(run_on, ' ', 2 * SAY_MAX_PIECE);
    memcpy(run_on, "Hello world.", 12);
    run_on[2 * SAY_MAX_PIECE] = 'x';
    run_on[2 * SAY_MAX_PIECE + 1] = '\0';
    Expect(run_on, 0, 12, SAY_CUT_SENTENCE);
    run_on[SAY_MAX_PIECE - 1] = '\0';
    Expect(run_on, 0, 0, SAY_CUT_NONE);
    run_on[SAY_MAX_PIECE - 1] = ' ';
    {
        SayCut cut = SAY_CUT_NONE;
        const size_t got = SayFindCut(run_on, SAY_MAX_PIECE, 0, &cut);
        if (got != 12 || cut != SAY_CUT_SENTENCE) {
            fprintf(stderr, "FAIL: white space to the bound after a period: cut %zu kind %d\n", got, (int)cut);
            ++failures;
        }
    }
    free(run_on);

    PipePausingInsideACharacter();
    PipePausingAfterATitle();

    if (failures != 0) {
        fprintf(stderr, "%d case(s) failed\n", failures);
        return 1;
    }
    printf("all cases pass\n");
    return 0;
}
