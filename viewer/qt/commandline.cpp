// The options are read before Qt starts, so that --help, --version and
// mistakes are answered without a display. Qt's own options (-platform,
// -display) are not taken: its environment variables say the same.
#include "commandline.h"

#include "exportformat.h"
#include "factors.h"
#include "settingtexts.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

// Printed to stderr when the arguments can't be parsed. It is a separate text from the help the
// parser builds, so an option added to readCommandLine() has to be added here by hand too.
constexpr const char *kUsage =
    "usage: gainscope [--help] [--version] [--boost B] [--limit L] [--auto-limit on|off|grayed]"
    " [--style linear|logarithmic] [--export FILE.png|FILE.svg|FILE.csv]\n";

QString qText(const std::string &text)
{
    return QString::fromStdString(text);
}

// The three texts go into one arg() call, which replaces all the markers in a single pass, so a
// percent sign inside an inserted text is not taken for a marker.
QString factorHelp(const char *what, const FactorRange &range, float start)
{
    return QStringLiteral("The %1 factor, %2 (%3).")
        .arg(QLatin1String(what), qText(factorRangeText(range)), qText(factorText(range, start)));
}

// The factor a value names, or a message naming the range.
std::optional<float> factorValue(const char *option, const FactorRange &range, const QString &value)
{
    // The text becomes a whole number of steps first, and factorAt() makes the float from that
    // count. The test is on the optional and not on the number, so a count of 0 is accepted.
    if (const std::optional<int> steps = parseFactorSteps(range, value.toStdString()))
        return factorAt(range, *steps);
    std::fprintf(stderr, "gainscope: --%s %s: not a factor from %s\n", option, qPrintable(value),
                 factorRangeText(range).c_str());
    return std::nullopt;
}

} // namespace

// An empty exitStatus on return means that start is complete and the program goes on; a set one is
// the status to exit with: 0 after help or version, 2 after a mistake. The reader object is local
// and so is gone on return, which leaves room for the real application object, as Qt allows only
// one at a time.
CommandLine readCommandLine(int argc, char *argv[])
{
    // The parser names the program in its help from the application's
    // arguments; a core application needs no display.
    const QCoreApplication reader(argc, argv);
    const StartRequest defaults;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plots four soft-limiter transfer curves."));
    // Not Qt's own help option, which offers Qt's options too.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and exits."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and exits."));
    // The last argument names the value and thereby makes the option take one; help and version
    // have none and are plain flags.
    const QCommandLineOption boost(QStringLiteral("boost"),
                                   factorHelp("boost", kBoostFactor, defaults.settings.BoostFactor),
                                   QStringLiteral("B"));
    const QCommandLineOption limit(QStringLiteral("limit"),
                                   factorHelp("limit", kLimitFactor, defaults.settings.LimitFactor),
                                   QStringLiteral("L"));
    const QCommandLineOption autoLimit(
        QStringLiteral("auto-limit"),
        QStringLiteral("The auto-limit check box: on, off or grayed (%1).")
            .arg(qText(std::string(autoLimitName(defaults.settings.AutoLimit)))),
        QStringLiteral("STATE"));
    const QCommandLineOption style(QStringLiteral("style"),
                                   QStringLiteral("The axes: linear or logarithmic (%1).")
                                       .arg(qText(std::string(styleName(defaults.style)))),
                                   QStringLiteral("STYLE"));
    const QCommandLineOption exportTo(
        QStringLiteral("export"),
        QStringLiteral("Writes the picture (.png, .svg) or the values (.csv) to FILE and exits"
                       " without showing the window."),
        QStringLiteral("FILE"));
    parser.addOptions({help, version, boost, limit, autoLimit, style, exportTo});

    CommandLine commandLine;
    StartRequest &start = commandLine.start;
    // parse() reports failure to the caller, where process() would print and exit by itself. This
    // test comes before help and version, so an unknown option beside --help still gives the usage
    // line and status 2, as does a bare file name without --export.
    if (!parser.parse(reader.arguments()) || !parser.positionalArguments().isEmpty()) {
        std::fputs(kUsage, stderr);
        commandLine.exitStatus = 2;
        return commandLine;
    }
    // Tested before the values are looked at, so --help wins over --version and over a factor out
    // of range.
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        commandLine.exitStatus = 0;
        return commandLine;
    }
    if (parser.isSet(version)) {
        // The macro has to expand to a string literal, since it is joined to the text before it at
        // compile time.
        std::puts("gainscope " GAINSCOPE_VERSION);
        commandLine.exitStatus = 0;
        return commandLine;
    }

    commandLine.exitStatus = 2;   // until every value is taken
    if (parser.isSet(boost)) {
        // For a repeated option value() gives the last one: --boost 2 --boost 4 is read as 4, and
        // the 2 is not checked.
        const std::optional<float> factor = factorValue("boost", kBoostFactor, parser.value(boost));
        if (!factor)
            return commandLine;
        start.settings.BoostFactor = *factor;
    }
    if (parser.isSet(limit)) {
        const std::optional<float> factor = factorValue("limit", kLimitFactor, parser.value(limit));
        if (!factor)
            return commandLine;
        start.settings.LimitFactor = *factor;
    }
    if (parser.isSet(autoLimit)) {
        // Earlier options are already stored in start when a later one fails, so start may be half
        // filled whenever exitStatus is 2.
        const std::optional<AutoLimitState> state = autoLimitNamed(parser.value(autoLimit).toStdString());
        if (!state) {
            std::fprintf(stderr, "gainscope: --auto-limit %s: not on, off or grayed\n",
                         qPrintable(parser.value(autoLimit)));
            return commandLine;
        }
        start.settings.AutoLimit = *state;
    }
    if (parser.isSet(style)) {
        const std::optional<DisplayStyle> named = styleNamed(parser.value(style).toStdString());
        if (!named) {
            std::fprintf(stderr, "gainscope: --style %s: not linear or logarithmic\n",
                         qPrintable(parser.value(style)));
            return commandLine;
        }
        start.style = *named;
    }
    if (parser.isSet(exportTo)) {
        start.exportPath = parser.value(exportTo);
        // Only the ending of the name is checked here, and the format found is not kept; whether
        // the file can be written is not tested.
        if (!exportFormatOf(start.exportPath.toStdString())) {
            std::fprintf(stderr, "gainscope: --export %s: the name must end in .png, .svg or .csv\n",
                         qPrintable(start.exportPath));
            return commandLine;
        }
    }
    commandLine.exitStatus.reset();
    return commandLine;
}
