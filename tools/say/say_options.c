#define _POSIX_C_SOURCE 200809L
#include "tools/say/say_options.h"

#include <getopt.h>
#include <math.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

enum {
    OPT_STDOUT = 256,
    OPT_PLAY,
    OPT_PHONEMES,
    OPT_LIST_VOICES,
    OPT_VOICE_DIR,
    OPT_LANG_DIR,
    OPT_VOLUME,
};

static const struct option kLongOptions[] = {
    {"help", no_argument, NULL, 'h'},
    {"version", no_argument, NULL, 'V'},
    {"voice-dir", required_argument, NULL, OPT_VOICE_DIR},
    {"lang-dir", required_argument, NULL, OPT_LANG_DIR},
    {"voice", required_argument, NULL, 'v'},
    {"list-voices", no_argument, NULL, OPT_LIST_VOICES},
    {"text", required_argument, NULL, 't'},
    {"text-file", required_argument, NULL, 'f'},
    {"out", required_argument, NULL, 'o'},
    {"stdout", no_argument, NULL, OPT_STDOUT},
    {"play", no_argument, NULL, OPT_PLAY},
    {"phonemes", no_argument, NULL, OPT_PHONEMES},
    {"rate", required_argument, NULL, 'r'},
    {"pitch", required_argument, NULL, 'p'},
    {"volume", required_argument, NULL, OPT_VOLUME},
    {"quiet", no_argument, NULL, 'q'},
    {NULL, 0, NULL, 0},
};
static const char kShortOptions[] = ":hVqv:t:f:o:r:p:";

void SayPrintHelp(FILE* out) {
    fputs(
        "Usage: sorvel-say [OPTION]... --voice-dir DIR --lang-dir DIR/LOCALE [-]\n"
        "Speaks a text with the Sorvel speech engine into a WAV file, on standard\n"
        "output or on the sound card, or prints its phonetic text.\n"
        "\n"
        "Text (one of them; without any, or with a lone '-', standard input is read):\n"
        "  -t, --text TEXT          speak TEXT (UTF-8)\n"
        "  -f, --text-file FILE     speak the contents of FILE ('-' is standard input)\n"
        "\n"
        "Language and voice:\n"
        "      --voice-dir DIR      the voice directory; each voice is DIR/NAME/voice.bin\n"
        "      --lang-dir DIR       a language directory whose last component is its\n"
        "                           locale (en_US or zh_CN)\n"
        "  -v, --voice NAME         the voice NAME of the voice directory, or a voice file\n"
        "                           when NAME contains a '/'; default: the first voice\n"
        "                           of the directory by name\n"
        "      --list-voices        print the names of the voices in the voice directory\n"
        "\n"
        "Output (at least one of them):\n"
        "  -o, --out FILE           write a 48 kHz 16-bit mono WAV file ('-' is standard\n"
        "                           output)\n"
        "      --stdout             write the WAV to standard output (as --out -)\n"
        "      --play               play on the ALSA device named by SORVEL_AUDIO_DEVICE\n"
        "                           (default \"default\"); exit status 1 when playback fails\n"
        "      --phonemes           print the phonetic (kana) text on standard output\n"
        "\n"
        "Speaker settings:\n"
        "  -r, --rate RATIO         speaking rate, 0.01 to 25 (1 is normal, 2 twice as fast)\n"
        "  -p, --pitch RATIO        pitch, 0.01 to 25 (1 is the voice's own)\n"
        "      --volume FACTOR      volume, 0 to 10 (1 is normal, 0 is silence)\n"
        "\n"
        "  -q, --quiet              no progress line (it shows on a terminal once the\n"
        "                           speech passes 5 s)\n"
        "  -h, --help               print this help and exit\n"
        "  -V, --version            print the version and exit\n"
        "\n"
        "The text is read in chunks and spoken sentence by sentence (a sentence that\n"
        "runs on is cut at about 500 bytes), each piece as its own job, into one\n"
        "continuous speech; text from a pipe is spoken as it arrives. A NUL byte or\n"
        "a read error stops the reading, with its byte offset; what was spoken\n"
        "before stays in the WAV file (exit status 1).\n"
        "The WAV file is written as the speech is produced. On a pipe or a terminal,\n"
        "which cannot be rewound to correct the header, both size fields of the\n"
        "header are 0xFFFFFFFF (length unknown: read to the end of the stream).\n"
        "A text of only white space or punctuation gives a WAV file without samples.\n"
        "Messages go to standard error; SORVEL_LOG=error (or warning, trace) adds the\n"
        "engine's own log there.\n"
        "\n"
        "Exit status: 0 on success, 1 when speaking, writing or playing fails,\n"
        "2 for a wrong command line.\n",
        out);
}

static int Refuse(const char* format, ...) __attribute__((format(printf, 1, 2)));

static int Refuse(const char* format, ...) {
    fputs("sorvel-say: ", stderr);
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputs("\nTry 'sorvel-say --help' for more information.\n", stderr);
    return 2;
}

/* The option as the user wrote it, for messages: "--text" or "-t". */
static const char* Spelling(int code, char* buffer, size_t size) {
    for (const struct option* o = kLongOptions; o->name != NULL; ++o) {
        if (o->val == code) {
            snprintf(buffer, size, "--%s", o->name);
            return buffer;
        }
    }
    snprintf(buffer, size, "-%c", code);
    return buffer;
}

static int ParseRatio(const char* name, const char* text, double low, double high, float* value) {
    char* end = NULL;
    const double v = strtod(text, &end);
    if (end == text || *end != '\0' || !isfinite(v)) {
        return Refuse("%s: '%s' is not a number", name, text);
    }
    if (v < low || v > high) {
        return Refuse("%s: %s is outside %g to %g", name, text, low, high);
    }
    /* The library checks the float it gets, widened, against the same
     * bounds: 0.01 itself rounds to a float just below 0.01, so a bound is
     * sent as the nearest float inside the range. */
    float f = (float)v;
    if ((double)f < low) f = nextafterf(f, INFINITY);
    if ((double)f > high) f = nextafterf(f, -INFINITY);
    *value = f;
    return 0;
}

int SayParseOptions(int argc, char** argv, SayOptions* o) {
    memset(o, 0, sizeof *o);
    int seen[OPT_VOLUME + 1] = {0};
    int stdin_dash = 0;
    opterr = 0;
    int code;
    char name[32];
    while ((code = getopt_long(argc, argv, kShortOptions, kLongOptions, NULL)) != -1) {
        if (code == '?') {
            if (optopt != 0 && strncmp(argv[optind - 1], "--", 2) == 0) {
                return Refuse("option '%s' takes no argument", Spelling(optopt, name, sizeof name));
            }
            if (optopt != 0) return Refuse("unknown option '-%c'", optopt);
            return Refuse("unknown option '%s'", argv[optind - 1]);
        }
        if (code == ':') {
            return Refuse("option '%s' needs an argument", Spelling(optopt, name, sizeof name));
        }
        if (seen[code]++) return Refuse("option '%s' is given twice", Spelling(code, name, sizeof name));
        switch (code) {
            case 'h':
                o->help = 1;
                break;
            case 'V':
                o->version = 1;
                break;
            case 'q':
                o->quiet = 1;
                break;
            case OPT_VOICE_DIR:
                o->voice_dir = optarg;
                break;
            case OPT_LANG_DIR:
                o->lang_dir = optarg;
                break;
            case 'v':
                o->voice = optarg;
                break;
            case OPT_LIST_VOICES:
                o->list_voices = 1;
                break;
            case 't':
                o->text = optarg;
                break;
            case 'f':
                o->text_file = optarg;
                break;
            case 'o':
                o->out = optarg;
                break;
            case OPT_STDOUT:
                o->out = "-";
                break;
            case OPT_PLAY:
                o->play = 1;
                break;
            case OPT_PHONEMES:
                o->phonemes = 1;
                break;
            case 'r':
                if (ParseRatio("--rate", optarg, 0.01, 25.0, &o->rate)) return 2;
                o->has_rate = 1;
                break;
            case 'p':
                if (ParseRatio("--pitch", optarg, 0.01, 25.0, &o->pitch)) return 2;
                o->has_pitch = 1;
                break;
            case OPT_VOLUME:
                if (ParseRatio("--volume", optarg, 0.0, 10.0, &o->volume)) return 2;
                o->has_volume = 1;
                break;
            default:
                return Refuse("unknown option '%s'", argv[optind - 1]);
        }
    }
    for (int i = optind; i < argc; ++i) {
        if (strcmp(argv[i], "-") != 0) {
            return Refuse("unexpected argument '%s' (give the text with --text or --text-file)", argv[i]);
        }
        if (stdin_dash++) return Refuse("'-' is given twice");
    }
    if (o->help || o->version) return 0;

    if (seen['o'] && seen[OPT_STDOUT]) return Refuse("--out and --stdout cannot be used together");
    if (o->text != NULL && o->text_file != NULL) {
        return Refuse("--text and --text-file cannot be used together");
    }
    if (stdin_dash && (o->text != NULL || o->text_file != NULL)) {
        return Refuse("'-' (standard input) cannot be used with %s",
                      o->text != NULL ? "--text" : "--text-file");
    }
    if (o->phonemes && o->out != NULL && strcmp(o->out, "-") == 0) {
        return Refuse("--phonemes and %s cannot be used together (both write to standard output)",
                      seen[OPT_STDOUT] ? "--stdout" : "--out -");
    }
    if (o->list_voices) {
        static const int kOthers[] = {OPT_LANG_DIR, 'v',          't', 'f', 'o',       OPT_STDOUT,
                                      OPT_PLAY,     OPT_PHONEMES, 'r', 'p', OPT_VOLUME};
        for (size_t i = 0; i < sizeof kOthers / sizeof kOthers[0]; ++i) {
            if (seen[kOthers[i]]) {
                return Refuse("--list-voices cannot be used with %s",
                              Spelling(kOthers[i], name, sizeof name));
            }
        }
        if (stdin_dash) return Refuse("--list-voices cannot be used with '-'");
    }
    if (o->voice_dir == NULL) return Refuse("missing option --voice-dir DIR");
    if (o->list_voices) return 0;
    if (o->lang_dir == NULL) return Refuse("missing option --lang-dir DIR/LOCALE");
    if (o->out == NULL && !o->play && !o->phonemes) {
        return Refuse("no output: give --out FILE, --stdout, --play or --phonemes");
    }
    if (o->text == NULL && o->text_file == NULL) o->text_file = "-";
    return 0;
}
