#define _POSIX_C_SOURCE 200809L
#include "tools/say/say_text.h"

#include <stdint.h>

/* Decodes one UTF-8 sequence; an invalid byte counts as one code point that
 * is not a mark (the front end decides about it). */
static uint32_t NextCodePoint(const unsigned char** p) {
    const unsigned char* s = *p;
    uint32_t c = s[0];
    int extra = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
    if (c >= 0x80 && extra == 0) {
        *p = s + 1;
        return 0xFFFD;
    }
    c = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    for (int i = 1; i <= extra; ++i) {
        if ((s[i] & 0xC0) != 0x80) {
            *p = s + 1;
            return 0xFFFD;
        }
        c = (c << 6) | (s[i] & 0x3F);
    }
    *p = s + 1 + extra;
    return c;
}

static int IsMark(uint32_t c) {
    if (c < 0x80) {
        const int alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        return !alnum;
    }
    /* Latin-1 spaces, signs and quotes, but not its letters and digits. */
    if (c >= 0x80 && c <= 0xBF) {
        return c != 0xAA && c != 0xB2 && c != 0xB3 && c != 0xB5 && c != 0xB9 && c != 0xBA &&
               !(c >= 0xBC && c <= 0xBE);
    }
    static const struct {
        uint32_t first, last;
    } kMarks[] = {
        {0x2000, 0x206F},                   /* general punctuation, spaces, format marks */
        {0x2E00, 0x2E7F},                   /* supplemental punctuation */
        {0x3000, 0x3004},                   /* ideographic space and marks */
        {0x3008, 0x3020},                   /* CJK brackets and quotes */
        {0x3030, 0x3030}, {0xFE10, 0xFE1F}, /* vertical forms */
        {0xFE30, 0xFE6F},                   /* compatibility and small forms */
        {0xFEFF, 0xFEFF},                   /* byte order mark */
        {0xFF01, 0xFF0F},                   /* fullwidth punctuation */
        {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65},
    };
    for (size_t i = 0; i < sizeof kMarks / sizeof kMarks[0]; ++i) {
        if (c >= kMarks[i].first && c <= kMarks[i].last) return 1;
    }
    return 0;
}

int SayHasSpeakableText(const char* text) {
    const unsigned char* p = (const unsigned char*)text;
    while (*p != '\0') {
        if (!IsMark(NextCodePoint(&p))) return 1;
    }
    return 0;
}
