// tarvik.exe: the desktop program on Windows. Creates the process's tables, shows the
// window and runs its message loop until the window is closed. `tarvik.exe FILE` starts
// a run on FILE as soon as the window is up, as a drop of FILE onto the window does;
// --help, --version and a wrong command line show a box instead.
#include <algorithm>
#include <memory>
#include <vector>

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include "command_line.h"
#include "gamefiles/file_source.h"
#include "main_window.h"
#include "message_box.h"
#include "run/run_tables.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand)
{
    // Visual styles come with comctl32 version 6, which the manifest asks for; the
    // choosers want a single-threaded COM apartment for the shell's extensions.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

    std::vector<std::wstring> arguments;
    int count = 0;
    if (LPWSTR* given = CommandLineToArgvW(GetCommandLineW(), &count)) {
        arguments.assign(given + std::min(count, 1), given + count);
        LocalFree(given);
    }
    using tarvik::win32::TCommandLine;
    const TCommandLine command = tarvik::win32::ReadCommandLine(arguments);

    int status = 1;
    if (command.kind != TCommandLine::TKind::Window) {
        // The answer ends the program once its box is closed.
        const bool wrong = command.kind == TCommandLine::TKind::Wrong;
        tarvik::win32::TBox box;
        box.title = tarvik::win32::kCaption;
        box.icon = wrong ? IDI_ERROR : IDI_INFORMATION;
        box.text = wrong                                       ? tarvik::win32::WrongCommandLineText()
                   : command.kind == TCommandLine::TKind::Help ? tarvik::win32::HelpText()
                                                               : tarvik::win32::VersionText();
        box.buttons = {{IDOK, L"OK"}};
        tarvik::win32::ShowBox(nullptr, box);
        status = wrong ? 2 : 0;
    } else {
        // The text lists and tables of every run live as long as the process.
        auto tables = std::make_unique<tarvik::TRunTables>();
        tarvik::TDiskFileSource files;
        tarvik::win32::TMainWindow window(*tables, files);
        if (window.Create(showCommand)) {
            window.QuitWhenClosed();
            if (!command.file.empty())
                window.StartRunOnFile(command.file);
            MSG message{};
            while (GetMessageW(&message, nullptr, 0, 0) > 0)
                window.Dispatch(message);
            status = static_cast<int>(message.wParam);
        }
    }
    if (SUCCEEDED(com))
        CoUninitialize();
    return status;
}
