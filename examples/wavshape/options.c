/* options.c - the command line: options, operands and BOOST. */
#include "options.h"

#include "messages.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef WAVSHAPE_VERSION
#define WAVSHAPE_VERSION "(version unknown)"
#endif

/* The range of BOOST: far beyond any useful factor, and small enough that
 * TanH's input stays an ordinary number. */
static const float BoostMin = 1e-6f;
static const float BoostMax = 1e6f;

static const char Usage[] =
    "usage: wavshape [--force] BOOST INPUT OUTPUT\n"
    "Passes every sample x of INPUT through TanH(BOOST * x) into OUTPUT.\n"
    "INPUT: a WAV file, plain or extensible, of 8-bit unsigned, 16-, 24- or 32-bit\n"
    "integer or 32-bit float samples, any number of channels; - reads standard\n"
    "input, a pipe too. OUTPUT: the same samples' format in the plain form; -\n"
    "writes standard output.\n"
    "  BOOST        the factor before TanH, a number from 1e-6 to 1e6 (e.g. 3)\n"
    "  -f, --force  replace OUTPUT when it exists, keeping its permissions\n"
    "  -h, --help   show this help\n"
    "  --version    show the version\n"
    "Messages, and on a terminal a progress line for long inputs, go to standard\n"
    "error. Exit status: 0 done, 1 a file that cannot be read or written or a\n"
    "format wavshape does not take, 2 a wrong command line, 128+N when signal N\n"
    "ended it (the unfinished OUTPUT removed).\n";

static int is_digit(char c)
{
    return c >= '0' && c <= '9';
}

/* Whether text is a plain decimal number: digits with an optional fraction,
 * then an optional exponent; no sign, blanks, hex, infinity or NaN. */
static int is_plain_decimal(const char *text)
{
    const char *p = text;
    int digits = 0;
    for (; is_digit(*p); ++p)
        ++digits;
    if (*p == '.') {
        for (++p; is_digit(*p); ++p)
            ++digits;
    }
    if (digits == 0)
        return 0;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        if (!is_digit(*p))
            return 0;
        while (is_digit(*p))
            ++p;
    }
    return *p == '\0';
}

/* 0 with *boost set, or -1 (reported). */
static int parse_boost(const char *text, float *boost)
{
    /* strtof itself would take blanks, hex, "inf" and a locale's comma. */
    float value = is_plain_decimal(text) ? strtof(text, NULL) : 0.0f;
    if (!(value >= BoostMin && value <= BoostMax)) {
        complain("invalid boost factor '%s' (a number from 1e-6 to 1e6, e.g. 3)", text);
        return -1;
    }
    *boost = value;
    return 0;
}

int parse_options(int argc, char **argv, Options *options)
{
    const char *operands[3];
    int operandCount = 0;
    int optionsDone = 0;

    options->force = 0;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        /* A lone "-" is an operand: standard input or output. */
        if (!optionsDone && arg[0] == '-' && arg[1] != '\0') {
            if (strcmp(arg, "--") == 0) {
                optionsDone = 1;
            } else if (strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0) {
                fputs(Usage, stdout);
                return 1;
            } else if (strcmp(arg, "--version") == 0) {
                puts("wavshape " WAVSHAPE_VERSION);
                return 1;
            } else if (strcmp(arg, "-f") == 0 || strcmp(arg, "--force") == 0) {
                options->force = 1;
            } else {
                complain("unknown option '%s' (try --help)", arg);
                return 2;
            }
        } else if (operandCount < 3) {
            operands[operandCount++] = arg;
        } else {
            complain("too many arguments (try --help)");
            return 2;
        }
    }
    if (operandCount != 3) {
        complain("expected BOOST INPUT OUTPUT (try --help)");
        return 2;
    }
    if (parse_boost(operands[0], &options->boost) != 0)
        return 2;
    options->input = operands[1];
    options->output = operands[2];
    return 0;
}
