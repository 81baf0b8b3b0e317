// tarvik's command line, its help and its version.
#include "start_form.h"

#include "run/help.h"
#include "tarvik_version.h"

// Turns the arguments into one TStartForm by a fixed order of checks, and builds the help, usage
// and version texts. The first check that matches returns, so the option scan goes ahead of the
// forms recognised by their exact number of arguments, and whatever matches nothing ends as Wrong.
// The functions share no state, and the help text starts with the usage text, so a change to the
// usage shows in both.
TStartForm ReadStartForm(const QStringList& arguments)
{
    using TKind = TStartForm::TKind;
    // `--screenshot a --help` gives Help, since this scan runs before the screenshot forms are
    // tried.
    for (const QString& argument : arguments) {
        if (argument == QStringLiteral("--"))
            break;
        if (argument == QStringLiteral("--help"))
            return {TKind::Help, {}, {}};
        if (argument == QStringLiteral("--version"))
            return {TKind::Version, {}, {}};
    }
    if (arguments.isEmpty())
        return {};
    if (arguments.size() == 3 && arguments.at(0) == QStringLiteral("--screenshot"))
        return {TKind::Screenshot, arguments.at(1), arguments.at(2)};
    if (arguments.size() == 3 && arguments.at(0) == QStringLiteral("--map-screenshot"))
        return {TKind::MapScreenshot, arguments.at(1), arguments.at(2)};
    // `-- --help` opens a file named "--help": the scan stopped at "--". An empty name is no file
    // and falls through to Wrong.
    if (arguments.size() == 2 && arguments.at(0) == QStringLiteral("--") && !arguments.at(1).isEmpty())
        return {TKind::Window, arguments.at(1), {}};
    // A lone argument with a leading dash, such as `-x` or `--screenshot` without its two values,
    // is not taken for a file and ends as Wrong.
    if (arguments.size() == 1 && !arguments.at(0).isEmpty() && !arguments.at(0).startsWith(QLatin1Char('-')))
        return {TKind::Window, arguments.at(0), {}};
    return {TKind::Wrong, {}, {}};
}

namespace {

// The help, laid out by the formatter every program's help shares.
tarvik::THelpPage HelpPage()
{
    tarvik::THelpPage page;
    page.usage = {"tarvik [FILE]", "tarvik --help | --version"};
    page.sections = {
        {"Options", {{"--help", "show this help and exit"}, {"--version", "show the name and version and exit"}}}};
    page.footer = {
        "Shows Tarvik's window. Load Saved Game (or a saved game dropped onto the window) reads a saved game of a "
        "campaign with the game's own files and shows a report: the core units by class with their prestige "
        "value, the army's value and the prestige, what the map's hexes and the remaining turns are worth, kill "
        "and loss totals, and where the campaign goes after each outcome. The report is copied to the clipboard "
        "and, on request, saved as a CSV file for a spreadsheet.",
        "",
        "With FILE, the window starts with a report on FILE, as if it had been dropped onto it.",
        "",
        "The saved game must lie in a folder of the game's installation (such as SAVE): the game's files are "
        "looked up in the folder above it (equip97.eqp, equip97.txt and gui97.txt) and in its SCENARIO folder "
        "(the campaign file and the scenario texts). The game's files are only ever read. Nothing is stored "
        "between starts.",
        "",
        "Exit status: 0 when the window is closed (or after --help and --version), 1 when there is no display "
        "or the help or the version could not be written, 2 for a wrong command line.",
    };
    return page;
}

}  // namespace

QString UsageText()
{
    return QString::fromStdString(tarvik::HelpUsage(HelpPage().usage));
}

QString HelpText()
{
    return QString::fromStdString(tarvik::HelpText(HelpPage()));
}

QString VersionText()
{
    // The pieces join at compile time, so TARVIK_VERSION must be a string literal.
    return QStringLiteral("tarvik " TARVIK_VERSION "\n");
}
