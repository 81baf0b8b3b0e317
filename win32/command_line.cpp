/*
 * Decides from the argument list what the program does, and builds the texts that answer it. The
 * options are looked for first, then the shape of the whole list decides between a file, a bare
 * window and a wrong command line. The help and the wrong command line text share one usage text.
 */
#include "command_line.h"

#include "tarvik_version.h"

namespace tarvik::win32 {

namespace {

constexpr wchar_t kUsage[] =
    L"Usage: tarvik.exe [FILE]\n"
    L"       tarvik.exe --help | --version";

}  // namespace

TCommandLine ReadCommandLine(const std::vector<std::wstring>& arguments)
{
    using TKind = TCommandLine::TKind;
    // An option found here wins whatever else is given: "a.sav --help" is Help, though two
    // arguments would be Wrong below. After "--" the search stops, so "-- --version" names a file.
    for (const std::wstring& argument : arguments) {
        if (argument == L"--")
            break;
        if (argument == L"--help" || argument == L"/?")
            return {TKind::Help, {}};
        if (argument == L"--version")
            return {TKind::Version, {}};
    }
    // The defaults of TCommandLine: the window, with no file.
    if (arguments.empty())
        return {};
    if (arguments.size() == 2 && arguments[0] == L"--" && !arguments[1].empty())
        return {TKind::Window, arguments[1]};
    // A lone "--" or a mistyped option such as "--hlep" starts with a dash and so ends as Wrong,
    // as does an empty argument.
    if (arguments.size() == 1 && !arguments[0].empty() && arguments[0][0] != L'-')
        return {TKind::Window, arguments[0]};
    return {TKind::Wrong, {}};
}

std::wstring HelpText()
{
    return std::wstring(kUsage) +
           L"\n\n"
           L"Shows Tarvik's window. Load Saved Game (or a saved game dropped onto the window or onto "
           L"tarvik.exe) reads a saved game of a campaign with the game's own files and shows a report: "
           L"the core units by class with their prestige value, the army's value and the prestige, what "
           L"the map's hexes and the remaining turns are worth, kill and loss totals, and where the "
           L"campaign goes after each outcome. The report is copied to the clipboard and, on request, "
           L"saved as a CSV file for a spreadsheet.\n\n"
           L"With FILE, the window starts with a report on FILE, as if it had been dropped onto it.\n\n"
           L"--help shows this help, --version the name and version.\n\n"
           L"The saved game must lie in a folder of the game's installation (such as SAVE): the game's "
           L"files are looked up in the folder above it (equip97.eqp, equip97.txt and gui97.txt) and in "
           L"its SCENARIO folder (the campaign file and the scenario texts). The game's files are only "
           L"ever read.\n\n"
           L"Exit status: 0 when the window is closed (or this box), 2 for a wrong command line.";
}

std::wstring VersionText()
{
    // TARVIK_VERSION has to be a string literal: it is joined at compile time.
    return L"tarvik.exe " TARVIK_VERSION;
}

std::wstring WrongCommandLineText()
{
    return std::wstring(L"tarvik.exe takes one saved game; Campaign History takes several.\n\n") + kUsage;
}

}  // namespace tarvik::win32
