// tarvik.exe: the desktop program on Windows. Creates the process's tables, shows the
// window and runs its message loop until the window is closed. `tarvik.exe FILE` starts
// a run on FILE as soon as the window is up, as a drop of FILE onto the window does.
#include <memory>

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include "gamefiles/file_source.h"
#include "main_window.h"
#include "run/run_tables.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand)
{
    // Visual styles come with comctl32 version 6, which the manifest asks for; the
    // choosers want a single-threaded COM apartment for the shell's extensions.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

    int status = 1;
    {
        // The text lists and tables of every run live as long as the process.
        auto tables = std::make_unique<tarvik::TRunTables>();
        tarvik::TDiskFileSource files;
        tarvik::win32::TfMain fMain(*tables, files);
        if (fMain.Create(showCommand)) {
            fMain.QuitWhenClosed();
            int count = 0;
            if (LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count)) {
                if (count == 2 && arguments[1][0] != L'\0')
                    fMain.StartRunOnFile(arguments[1]);
                LocalFree(arguments);
            }
            MSG message{};
            while (GetMessageW(&message, nullptr, 0, 0) > 0)
                fMain.Dispatch(message);
            status = static_cast<int>(message.wParam);
        }
    }
    if (SUCCEEDED(com))
        CoUninitialize();
    return status;
}
