#include "command_line.h"

#include "platform/files.h"
#include "run/help.h"
#include "tarvik_version.h"

namespace tarvik::win32 {

namespace {

// The forms of the command line, for the help and for the box after a wrong one.
const std::vector<std::string> kForms = {"tarvik.exe [FILE]", "tarvik.exe --help | --version"};

// A box's text ends without a line end.
std::wstring BoxText(std::string text)
{
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return platform::Utf8ToWide(text);
}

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
    THelpPage page;
    page.usage = kForms;
    page.footer = {
        "Shows Tarvik's window. Load Saved Game (or a saved game dropped onto the window or onto tarvik.exe) "
        "reads a saved game of a campaign with the game's own files and shows a report: the core units by class "
        "with their prestige value, the army's value and the prestige, what the map's hexes and the remaining "
        "turns are worth, kill and loss totals, and where the campaign goes after each outcome. The report is "
        "copied to the clipboard and, on request, saved as a CSV file for a spreadsheet.",
        "",
        "With FILE, the window starts with a report on FILE, as if it had been dropped onto it.",
        "",
        "--help shows this help, --version the name and version.",
        "",
        "The saved game must lie in a folder of the game's installation (such as SAVE): the game's files are "
        "looked up in the folder above it (equip97.eqp, equip97.txt and gui97.txt) and in its SCENARIO folder "
        "(the campaign file and the scenario texts). The game's files are only ever read.",
        "",
        "Exit status: 0 when the window is closed (or this box), 1 when there is no display or the window cannot "
        "be made, 2 for a wrong command line.",
    };
    return BoxText(tarvik::HelpText(page));
}

std::wstring VersionText()
{
    // TARVIK_VERSION has to be a string literal: it is joined at compile time.
    return L"tarvik.exe " TARVIK_VERSION;
}

std::wstring WrongCommandLineText()
{
    return L"tarvik.exe takes one saved game; Campaign History takes several.\n\n" + BoxText(HelpUsage(kForms));
}

}  // namespace tarvik::win32
