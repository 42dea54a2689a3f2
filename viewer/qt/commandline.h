// commandline.h - what Gainscope's command line asks for.
#pragma once

#include "curves.h"
#include "geometry.h"

#include <QString>

#include <optional>

// The window's start: the start settings with the options given over them.
struct StartRequest {
    CurveSettings settings;
    DisplayStyle style = kStartStyle;
    // Where --export writes the picture or the values; empty to show the
    // window instead.
    QString exportPath;
};

struct CommandLine {
    StartRequest start;
    // Set when the program ends here, its answer given: 0 after --help or
    // --version, 2 after one line on standard error for anything else it
    // does not take.
    std::optional<int> exitStatus;
};

// Reads main()'s arguments before Qt starts its application.
CommandLine readCommandLine(int argc, char *argv[]);
