/* options.h - wavshape's command line. */
#ifndef WAVSHAPE_OPTIONS_H
#define WAVSHAPE_OPTIONS_H

typedef struct Options {
    float boost;
    int force;
    const char *input;    /* "-" is standard input */
    const char *output;   /* "-" is standard output */
} Options;

/* 0 to run; 1 after --help or --version; 2 on a usage error (reported). */
int parse_options(int argc, char **argv, Options *options);

#endif
