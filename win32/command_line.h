// tarvik.exe's command line read into what to do, and the texts it shows for it: a
// window program has no console, so help, version and a wrong command line are boxes.
#pragma once

#include <string>
#include <vector>

namespace tarvik::win32 {

struct TCommandLine {
    enum class TKind {
        Window,   // the window; with `file`, a run on that file at once, as a drop does
        Help,     // --help (or /?)
        Version,  // --version
        Wrong,    // anything else, several files among it
    };
    TKind kind = TKind::Window;
    std::wstring file;
};

// `arguments` are the command line without the program's name. --help and --version count
// wherever they stand before a "--"; "--" ends the options, so that a FILE may start with
// a dash.
TCommandLine ReadCommandLine(const std::vector<std::wstring>& arguments);

std::wstring HelpText();
std::wstring VersionText();
// What a wrong command line is told: what tarvik.exe takes, and its usage.
std::wstring WrongCommandLineText();

}  // namespace tarvik::win32
