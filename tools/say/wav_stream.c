#define _POSIX_C_SOURCE 200809L
#include "tools/say/wav_stream.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#define WAV_HEADER_SIZE 44u
#define STREAMING_SIZE 0xFFFFFFFFu

static void PutLE(unsigned char* p, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = (unsigned char)(v >> (8 * i));
}

static void FillHeader(unsigned char* h, uint32_t rate, uint32_t riff_size, uint32_t data_size) {
    memcpy(h, "RIFF", 4);
    PutLE(h + 4, riff_size, 4);
    memcpy(h + 8, "WAVEfmt ", 8);
    PutLE(h + 16, 16, 4);
    PutLE(h + 20, 1, 2); /* PCM */
    PutLE(h + 22, 1, 2); /* mono */
    PutLE(h + 24, rate, 4);
    PutLE(h + 28, rate * 2u, 4);
    PutLE(h + 32, 2, 2);
    PutLE(h + 34, 16, 2);
    memcpy(h + 36, "data", 4);
    PutLE(h + 40, data_size, 4);
}

/* Only a regular file written from its start can be rewound to the header. */
static int IsPatchable(FILE* file) {
    const int fd = fileno(file);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_APPEND)) return 0;
    return ftello(file) == 0;
}

int WavStreamBegin(WavStream* wav, FILE* file, uint32_t rate) {
    wav->file = file;
    wav->rate = rate;
    wav->samples = 0;
    wav->patchable = IsPatchable(file);
    /* Into a pipe or a terminal each block goes out in one write as it arrives
   * (the reader gets it at once; stdio would cut it into pieces of its
   * buffer's size). A regular file has no such reader: a large buffer spares
   * a system call per block, which cost a tenth of a job's CPU. */
    if (wav->patchable) {
        setvbuf(file, NULL, _IOFBF, 1u << 16);
    } else {
        setvbuf(file, NULL, _IONBF, 0);
    }
    unsigned char h[WAV_HEADER_SIZE];
    if (wav->patchable) {
        FillHeader(h, rate, WAV_HEADER_SIZE - 8u, 0);
    } else {
        FillHeader(h, rate, STREAMING_SIZE, STREAMING_SIZE);
    }
    return fwrite(h, 1, sizeof h, file) == sizeof h ? 0 : -1;
}

int WavStreamWrite(WavStream* wav, const int16_t* samples, uint32_t count) {
    if (count > WAV_STREAM_MAX_SAMPLES - wav->samples) {
        errno = EFBIG;
        return -1;
    }
    unsigned char bytes[8192];
    while (count > 0) {
        const uint32_t n = count < sizeof bytes / 2 ? count : (uint32_t)(sizeof bytes / 2);
        for (uint32_t i = 0; i < n; ++i) PutLE(bytes + 2 * i, (uint16_t)samples[i], 2);
        if (fwrite(bytes, 2, n, wav->file) != n) return -1;
        wav->samples += n;
        samples += n;
        count -= n;
    }
    return 0;
}

int WavStreamEnd(WavStream* wav) {
    if (wav->patchable) {
        unsigned char h[WAV_HEADER_SIZE];
        const uint32_t data = wav->samples * 2u;
        FillHeader(h, wav->rate, WAV_HEADER_SIZE - 8u + data, data);
        if (fflush(wav->file) != 0 || fseeko(wav->file, 0, SEEK_SET) != 0 ||
            fwrite(h, 1, sizeof h, wav->file) != sizeof h || fseeko(wav->file, 0, SEEK_END) != 0) {
            return -1;
        }
    }
    return fflush(wav->file) == 0 ? 0 : -1;
}
