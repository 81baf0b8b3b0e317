// Tests of the Windows window, run in the process under Wine with a virtual X server:
// its state at start-up, whole runs started with its button and answered through its
// real boxes and the system's choosers, the options, the remembered paths, drops, the
// geometry that follows the window's size and density, the map window and the history
// window with their pictures and saves, the scroll requests and the text conversions.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include "child_controls.h"
#include "command_line.h"
#include "fonts.h"
#include "history_window.h"
#include "main_window.h"
#include "map_window.h"
#include "message_box.h"
#include "picture_window.h"
#include "report/map_look.h"
#include "run/campaign_run.h"
#include "run/changes.h"
#include "run/csv_export.h"
#include "run/game_read.h"
#include "run/history.h"
#include "run/window_place.h"
#include "scrolling.h"
#include "testkit/campaign_saves.h"
#include "testkit/game_writer.h"
#include "text.h"
#include "window_class.h"
#include "window_frame.h"

using namespace tarvik;
using namespace tarvik::win32;
using namespace tarvik::writer;
namespace fs = std::filesystem;

namespace {

// Reads a window's text into a buffer with room for the closing null, then cuts the string to the
// count that was copied. A null window gives an empty string, so a test that looks for a control
// that is not there fails on the comparison instead of crashing.
std::wstring TextOf(HWND window)
{
    if (window == nullptr)
        return {};
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// EnumChildWindows visits descendants at every depth, not just direct children, which is what
// finds the name field nested inside the system's chooser. The callback cannot capture, so the
// vector travels through the LPARAM.
std::vector<HWND> ChildrenOf(HWND parent)
{
    std::vector<HWND> children;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM found) {
            reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

// Handles every message that is waiting, as the program's loop does.
void Pump(TMainWindow& window)
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        window.Dispatch(message);
}

// What the user saw in a box: the program's own, or one of the system's (the chooser's
// question before replacing a file).
struct TSeenBox {
    // The strings are copies and the icon is a handle, so the tests can compare them after the
    // dialog has been destroyed. `detail` stays empty for a system box, where See does not fill
    // it.
    std::wstring title;
    std::wstring text;
    std::wstring detail;
    HICON icon = nullptr;
    std::vector<std::wstring> buttons;
};

// What the user saw when a chooser opened.
struct TSeenChooser {
    std::wstring name;                // its file name field
    std::wstring path;                // the full path that the field stands for
    std::wstring folder;              // the folder it shows
    std::vector<std::wstring> types;  // its list of file types
    std::wstring type;                // the one chosen
    std::wstring memoText;            // the text box behind it
    RECT frame{};                     // where it stands on the screen
};

// Both the program's boxes and the system's dialogs have the class #32770, so the class cannot
// tell them apart; the property that the program puts on its own boxes can.
bool IsOurBox(HWND dialog)
{
    return GetPropW(dialog, kBoxProperty) != nullptr;
}

// Takes the first visible edit control among the chooser's descendants as the file name field.
// Gives null when there is none, which TextOf turns into an empty string.
HWND NameField(HWND chooser)
{
    for (HWND child : ChildrenOf(chooser))
        if (ClassOf(child) == L"Edit" && IsWindowVisible(child))
            return child;
    return nullptr;
}

TSeenBox See(HWND dialog)
{
    TSeenBox seen;
    seen.title = TextOf(dialog);
    if (IsOurBox(dialog)) {
        seen.text = TextOf(GetDlgItem(dialog, kBoxTextId));
        seen.detail = TextOf(GetDlgItem(dialog, kBoxDetailId));
        // The icon is compared by handle. System icons loaded with LoadIconW are shared, so the
        // tests can load the expected one again and expect the same handle.
        seen.icon = reinterpret_cast<HICON>(SendDlgItemMessageW(dialog, kBoxIconId, STM_GETICON, 0, 0));
    } else {
        seen.text = TextOf(GetDlgItem(dialog, 0xFFFF));  // the text of the system's message box
    }
    // Hidden buttons are left out, so the list holds what the user could press, in the order in
    // which the children are enumerated.
    for (HWND child : ChildrenOf(dialog))
        if (ClassOf(child) == L"Button" && IsWindowVisible(child))
            seen.buttons.push_back(TextOf(child));
    return seen;
}

// Asks the chooser for one of its paths with a CDM_ message. These answer with a length that
// counts the closing null, so a path of 12 characters answers 13 and is cut to 12; zero or a
// negative answer means there is none and gives an empty string.
std::wstring ChooserString(HWND chooser, UINT message)
{
    std::wstring text(32768, L'\0');
    const LRESULT length = SendMessageW(chooser, message, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(length > 0 ? static_cast<std::size_t>(length) - 1 : 0);
    return text;
}

// Takes its snapshot while the chooser is still open, since neither its controls nor its paths can
// be asked for afterwards. `memo` is the text box of the window behind it, read at the same moment
// to show what the user saw then.
TSeenChooser SeeChooser(HWND chooser, HWND memo)
{
    TSeenChooser seen;
    seen.name = TextOf(NameField(chooser));
    seen.path = ChooserString(chooser, CDM_GETFILEPATH);
    seen.folder = ChooserString(chooser, CDM_GETFOLDERPATH);
    HWND types = GetDlgItem(chooser, cmb1);
    const LRESULT count = SendMessageW(types, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring item(static_cast<std::size_t>(SendMessageW(types, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
        // Unlike the chooser's path messages, CB_GETLBTEXT answers with a length without the null,
        // so nothing is subtracted here; the extra character in the buffer is there for the null
        // alone.
        const LRESULT length = SendMessageW(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
        item.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
        seen.types.push_back(item);
    }
    const LRESULT chosen = SendMessageW(types, CB_GETCURSEL, 0, 0);
    // With nothing selected the combo box answers -1, which must not be used as an index; the type
    // then stays empty.
    if (chosen >= 0 && chosen < count)
        seen.type = seen.types[static_cast<std::size_t>(chosen)];
    seen.memoText = TextOf(memo);
    GetWindowRect(chooser, &seen.frame);
    return seen;
}

// Plays the user at the boxes and choosers of a run: each step acts on the next dialog
// that comes up. A dialog that no step expects is noted by its title and cancelled, so
// that a wrong run ends instead of waiting. Steps only post their answers: the dialog
// acts on them in its own loop.
class TUser {
public:
    using TStep = std::function<void(HWND)>;

    // Steps are queued before Play starts and taken from the front, so their order in the test is
    // the order in which the dialogs must appear.
    void Then(TStep step) { steps_.push_back(std::move(step)); }

    // Runs `action`, which may block in a modal dialog, while a timer plays the user every 20 ms.
    // The timer belongs to the thread and not to a window, so the dialog's own message loop
    // delivers its ticks. That is how the steps run although `action` has not returned yet. The
    // timer is stopped before the object is forgotten.
    void Play(const std::function<void()>& action)
    {
        current_ = this;
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, Tick);
        action();
        KillTimer(nullptr, timer);
        current_ = nullptr;
    }

    // Tells whether the run brought up as many dialogs as there were steps. Too many dialogs show
    // up in `unexpected` instead, so the tests check both.
    bool Done() const { return steps_.empty(); }
    // The titles of the program's boxes that no step was waiting for; a system dialog is noted as
    // "chooser".
    std::vector<std::wstring> unexpected;

private:
    // A timer procedure gets no pointer of the caller's, so the object playing is found through
    // the static current_. This allows one Play at a time.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (current_ != nullptr)
            current_->Look();
    }

    // Acts on at most one new dialog per tick. A dialog stays visible for a while after its answer
    // has been posted, so it is remembered in handled_; without that the next tick would spend the
    // following step on the same dialog.
    void Look()
    {
        // A dialog already acted on counts again only once it has been hidden.
        std::erase_if(handled_, [](HWND w) { return !IsWindow(w) || !IsWindowVisible(w); });
        std::vector<HWND> dialogs;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM found) {
                // A dialog with a modal box open above it is disabled. Asking for enabled ones
                // therefore picks the topmost, such as the question about replacing a file rather
                // than the chooser under it.
                if (ClassOf(window) == L"#32770" && IsWindowVisible(window) && IsWindowEnabled(window))
                    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&dialogs));
        for (HWND dialog : dialogs) {
            if (std::find(handled_.begin(), handled_.end(), dialog) != handled_.end())
                continue;
            handled_.push_back(dialog);
            if (steps_.empty()) {
                unexpected.push_back(IsOurBox(dialog) ? TextOf(dialog) : L"chooser");
                // IDCANCEL is the command that Esc gives in a dialog, so it closes the program's
                // boxes as well as the system's choosers and lets the blocked run go on.
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                return;
            }
            // The step leaves the queue before it runs, so Done() is already true while the last
            // one works.
            TStep step = std::move(steps_.front());
            steps_.pop_front();
            step(dialog);
            return;
        }
    }

    static inline TUser* current_ = nullptr;
    std::deque<TStep> steps_;
    std::vector<HWND> handled_;
};

// A step that notes the box and presses one of its buttons.
TUser::TStep Press(int button, TSeenBox* seen = nullptr)
{
    // The returned step holds `seen` as a pointer, so the TSeenBox must live until Play has ended.
    // The box is read before the button is pressed, because the answer closes it.
    return [button, seen](HWND dialog) {
        if (seen)
            *seen = See(dialog);
        // A box without the wanted button is cancelled instead, so that a wrong dialog ends the
        // run and the test fails on what was seen rather than waiting for an answer.
        if (HWND target = GetDlgItem(dialog, button))
            PostMessageW(target, BM_CLICK, 0, 0);
        else
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
}

// A step that types `path` into the chooser's file name field (when not empty) and
// presses its Open or Save button.
TUser::TStep Choose(HWND memo, const std::wstring& path, TSeenChooser* seen = nullptr)
{
    // The field is set directly and the button's command posted, not sent: the step runs inside a
    // timer tick, and a sent command would do the chooser's work, further boxes included, before
    // the tick returned. An empty `path` accepts what the chooser offers.
    return [memo, path, seen](HWND chooser) {
        if (seen)
            *seen = SeeChooser(chooser, memo);
        if (!path.empty())
            SetWindowTextW(NameField(chooser), path.c_str());
        PostMessageW(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(chooser, IDOK)));
    };
}

TUser::TStep Cancel(HWND memo, TSeenChooser* seen = nullptr)
{
    // Leaves the chooser as Esc would. With `seen` given it first notes what the chooser showed,
    // which is how the tests check the path it starts on.
    return [memo, seen](HWND chooser) {
        if (seen)
            *seen = SeeChooser(chooser, memo);
        PostMessageW(chooser, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
}

// Makes a name that no other call in this process gives and that differs between processes running
// at the same time: the process id plus a counter, such as "tarvik-window-4242-0" and then
// "tarvik-window-4242-1". The folder itself is not created here.
std::wstring TempFolder()
{
    static std::atomic<int> next{0};
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    return std::wstring(temp) + L"tarvik-window-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(next++);
}

// A small game on disk; its first equipment name holds bytes that Windows-1252 and
// Latin-1 read alike (0xE4) and others that they do not (0x93, 0x94).
class TGameOnDisk {
public:
    // Builds the game in memory; nothing reaches the disk before Write. `change` adjusts the small
    // game first, so that a test can break or extend it, and `save` names the e-file within the
    // installation.
    explicit TGameOnDisk(const std::function<void(TSmallGame&)>& change = {},
                         const std::string& save = "SAVE/GAME01.SAV")
        : folder(TempFolder()), save(save)
    {
        TSmallGame game = TSmallGame::Make();
        // The literal is split because a hex escape takes as many hex digits as follow: "\xE4d"
        // would be read as one number, and so would "\x93A".
        game.equipNames[1] =
            "Rifle Squ\xE4"
            "d \x93"
            "A\x94";
        if (change)
            change(game);
        installation = game.Install(save);
    }

    ~TGameOnDisk()
    {
        std::error_code ignored;
        // A read-only file cannot be deleted, and some tests make one, so the attributes are reset
        // before the folder is removed. Errors are ignored because a game that was not written has
        // no folder.
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(folder), ignored))
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(fs::path(folder), ignored);
    }

    // Writes the installation, less the files named in `leaveOut`.
    void Write(const std::vector<std::string>& leaveOut = {})
    {
        // The files are left out of a copy, so the installation stays complete and could be
        // written again in full.
        TInstallation written = installation;
        for (const std::string& name : leaveOut)
            written.files.erase(name);
        written.WriteTo(fs::path(folder));
    }

    // The installation names its files with forward slashes; the chooser and the comparisons need
    // Windows paths. "SAVE/GAME01.SAV" becomes "SAVE\GAME01.SAV" below the game's folder.
    std::wstring EFile() const
    {
        std::wstring path = platform::Utf8ToWide(save);
        std::replace(path.begin(), path.end(), L'/', L'\\');
        return Path(path);
    }
    std::wstring Path(const std::wstring& name) const { return folder + L"\\" + name; }

    // The report the run builds for these options, straight from the core.
    std::string Report(const TReportOptions& options = {}) const
    {
        // Tables of its own keep this expected report apart from the one that the window under
        // test builds. A report that cannot be built gives an empty string.
        auto tables = std::make_unique<TRunTables>();
        TDiskFileSource files;
        if (!BuildReport(*tables, files, platform::WideToUtf8(EFile()), options))
            return {};
        return std::string(tables->report.Text());
    }

    std::wstring folder;
    std::string save;  // the e-file's path in the installation
    TInstallation installation;
};

std::string CsvOf(const std::string& report)
{
    std::string csv;
    BuildCsv(report, csv);
    return csv;
}

// A file that cannot be opened gives no value, which differs from an empty file. The tests rely on
// this to tell "not written" from "written empty".
std::optional<std::string> ReadAll(const std::wstring& path)
{
    std::ifstream in(fs::path(path), std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::wstring& path, const std::string& bytes)
{
    std::ofstream out(fs::path(path), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Lists the CSV files directly in `folder` with their names as the disk holds them, which shows
// the extension that a chooser added. An empty result stands for no match as well as for a folder
// that cannot be read.
std::vector<std::wstring> CsvFilesIn(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*.csv").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// Reads the clipboard as text. A clipboard that cannot be opened gives a sentence of its own, so a
// failed comparison names the reason; one without text gives an empty string.
std::wstring Clipboard()
{
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return L"(the clipboard cannot be opened)";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* at = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = at;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// Once SetClipboardData has taken the block it belongs to the system, so it is not freed here. The
// size counts the closing null, by which readers find the end of the text.
void SetClipboard(const std::wstring& text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

// The window with the process's tables, as the program makes it.
struct TWindowUnderTest {
    std::unique_ptr<TRunTables> tables = std::make_unique<TRunTables>();
    TDiskFileSource files;
    TMainWindow window{*tables, files};

    explicit TWindowUnderTest(int show = SW_SHOWNORMAL)
    {
        // The messages that creation leaves in the queue are handled at once, so each test begins
        // with a window that has settled.
        EXPECT_TRUE(window.Create(show));
        Pump(window);
    }

    HWND Memo() const { return window.Control(kReportText); }
    std::wstring MemoText() const { return TextOf(Memo()); }
    void PressButton(TUser& user)
    {
        user.Play([this] { SendMessageW(window.Control(kLoadButton), BM_CLICK, 0, 0); });
    }
    RECT InClient(HWND control) const
    {
        RECT rect{};
        GetWindowRect(control, &rect);
        MapWindowPoints(nullptr, window.Handle(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    // The row's width: Campaign History's right edge and Load Saved Game's margin after it.
    int RowWidth() const
    {
        return InClient(window.Control(kHistoryButton)).right + InClient(window.Control(kLoadButton)).left;
    }
    // Sets the client area, scroll bars included, to `width` x `height`.
    void SizeClient(int width, int height)
    {
        RECT frame{0, 0, width, height};
        AdjustWindowRectEx(&frame,
                           static_cast<DWORD>(GetWindowLongW(window.Handle(), GWL_STYLE)) &
                               ~static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL),
                           FALSE, static_cast<DWORD>(GetWindowLongW(window.Handle(), GWL_EXSTYLE)));
        SetWindowPos(window.Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_NOMOVE | SWP_NOZORDER);
        Pump(window);
    }
};

// The work area of the monitor that shows `window`.
RECT WorkAreaOf(HWND window)
{
    // GetMonitorInfoW fails unless cbSize is filled in first. The work area leaves out the
    // taskbar, and its origin need not be 0, 0.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

bool HasStyle(HWND window, LONG bits)
{
    // With several bits given, all of them must be set; one of them alone is not enough.
    return (GetWindowLongW(window, GWL_STYLE) & bits) == bits;
}

std::wstring Shown(const std::string& report)
{
    return DecodeWindows1252(report);
}

class WindowTest : public ::testing::Test {
protected:
    // Puts a known text on the clipboard before each test, so a run that must not copy anything
    // can be checked by finding this text again.
    void SetUp() override { SetClipboard(L"before the run"); }
};

TEST_F(WindowTest, StartsAsDesigned)
{
    TWindowUnderTest w;
    HWND window = w.window.Handle();
    EXPECT_EQ(ClassOf(window), L"TfMain");
    EXPECT_EQ(TextOf(window), L"Tarvik v3.5");
    RECT frame{};
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left, 148);
    EXPECT_EQ(frame.top, 101);
    // As designed, or as wide as the row where its captions need more room.
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(frame.right - frame.left - client.right, 492 - 484);
    EXPECT_EQ(client.right, std::max(484, w.RowWidth()));
    EXPECT_EQ(frame.bottom - frame.top, 332);
    EXPECT_TRUE(HasStyle(window, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_FALSE(HasStyle(window, WS_HSCROLL));
    EXPECT_FALSE(HasStyle(window, WS_VSCROLL));
    EXPECT_EQ(GetMenu(window), nullptr);
    EXPECT_NE(reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON)), nullptr);
    EXPECT_NE(reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM)), nullptr);
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);

    HWND memo = w.Memo();
    EXPECT_TRUE(w.MemoText().empty());
    EXPECT_TRUE(HasStyle(memo, ES_MULTILINE | ES_WANTRETURN | ES_AUTOHSCROLL | WS_HSCROLL | WS_VSCROLL));
    EXPECT_FALSE(HasStyle(memo, ES_READONLY));
    EXPECT_GE(SendMessageW(memo, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
    // Nothing but the designed controls, Campaign Map and Campaign History, each in the
    // designed font; Campaign History can be pressed from the start.
    EXPECT_EQ(ChildrenOf(window).size(), 9u);
    EXPECT_TRUE(IsWindowEnabled(w.window.Control(kHistoryButton)));
    LOGFONTW font{};
    ASSERT_NE(GetObjectW(w.window.Font(), sizeof font, &font), 0);
    EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
    EXPECT_EQ(font.lfHeight, -11);
    for (HWND child : ChildrenOf(window))
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)), w.window.Font());
}

// The factor by which the window scales its designed lengths at `dpi`: the height of
// its font's text there against the designed one's.
double ScaleAt(UINT dpi)
{
    // At 96 dots per inch the designed font itself is in use, so the factor is exactly 1. Above
    // that it is the ratio of two measured text heights and not dpi / 96, since fonts grow in
    // whole pixels; 144 gives a value near 1.5 but not necessarily 1.5.
    if (dpi == 96)
        return 1.0;
    HFONT designed = MakeFont(L"MS Sans Serif", -11);
    HFONT scaled = MakeFont(L"Microsoft Sans Serif", -MulDiv(8, static_cast<int>(dpi), 72));
    const double scale = static_cast<double>(TextHeight(scaled)) / TextHeight(designed);
    DeleteObject(designed);
    DeleteObject(scaled);
    return scale;
}

bool Overlap(const RECT& a, const RECT& b)
{
    RECT both{};
    // IntersectRect reports an empty intersection as false, so rectangles that merely share an
    // edge do not overlap.
    return IntersectRect(&both, &a, &b) != FALSE;
}

// Clicks the client area's point `at` as the mouse would: on whatever control is there.
void ClickAt(HWND window, POINT at)
{
    // Asks the window which child lies under the point, skipping hidden and transparent ones, and
    // translates the point to that child. Sending the click to a control chosen by id would miss
    // the case of a neighbour lying over it.
    HWND hit = ChildWindowFromPointEx(window, at, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    ASSERT_NE(hit, nullptr);
    MapWindowPoints(window, hit, &at, 1);
    SendMessageW(hit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageW(hit, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

// The row at 96 and at 144 dots per inch: Load Saved Game and the text box where they
// were designed, every check box as wide as its square, gap and caption, no control
// over another, each square a click away from its own option and no other.
TEST_F(WindowTest, TheRowGivesEachControlTheRoomItsCaptionNeedsAtEachDensity)
{
    struct TControlCase {
        TControlId id;
        const wchar_t* type;
        const wchar_t* caption;
        int designedLeft;
    };
    const TControlCase row[] = {
        {kLoadButton, L"Button", L"Load Saved Game", 8}, {kNameBox, L"Button", L"Name", 120},
        {kNationBox, L"Button", L"Nation", 176},         {kOverstrBox, L"Button", L"Overstr", 232},
        {kKilledBox, L"Button", L"Killed", 288},         {kEzboardBox, L"Button", L"Ezboard", 336},
        {kMapButton, L"Button", L"Campaign Map", 0},     {kHistoryButton, L"Button", L"Campaign History", 0},
    };
    for (const UINT dpi : {96u, 144u}) {
        SCOPED_TRACE(testing::Message() << dpi << " dots per inch");
        TWindowUnderTest w;
        HWND window = w.window.Handle();
        if (dpi != 96) {
            RECT suggested{148, 101, 148 + 738, 101 + 498};
            SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
            Pump(w.window);
        }
        const double scale = ScaleAt(dpi);
        const int gap = static_cast<int>(std::lround(4 * scale));
        const RECT memo = w.InClient(w.Memo());
        EXPECT_EQ(memo.left, 0);
        EXPECT_NEAR(memo.top, 40 * scale, 1.0);
        HDC dc = GetDC(window);
        HGDIOBJ old = SelectObject(dc, w.window.Font());
        RECT before{};
        for (std::size_t i = 0; i < std::size(row); ++i) {
            const TControlCase& c = row[i];
            SCOPED_TRACE(platform::WideToUtf8(c.caption));
            HWND control = w.window.Control(c.id);
            ASSERT_NE(control, nullptr);
            EXPECT_TRUE(IsWindowVisible(control));
            EXPECT_TRUE(HasStyle(control, WS_TABSTOP));
            EXPECT_EQ(ClassOf(control), c.type);
            EXPECT_EQ(TextOf(control), c.caption);
            const RECT place = w.InClient(control);
            SIZE caption{};
            GetTextExtentPoint32W(dc, c.caption, static_cast<int>(wcslen(c.caption)), &caption);
            const bool box = c.id != kLoadButton && c.id != kMapButton && c.id != kHistoryButton;
            if (box) {
                EXPECT_EQ(GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);
                EXPECT_EQ(IsDlgButtonChecked(window, c.id), BST_UNCHECKED);
                EXPECT_GE(place.right - place.left, GetSystemMetrics(SM_CXMENUCHECK) + caption.cx);
                EXPECT_NEAR(place.top, 13 * scale, 1.0);
            } else {
                EXPECT_GT(place.right - place.left, caption.cx);
                EXPECT_NEAR(place.top, 8 * scale, 1.0);
                EXPECT_NEAR(place.bottom - place.top, 25 * scale, 1.0);
            }
            if (i == 0) {
                EXPECT_NEAR(place.left, 8 * scale, 1.0);
            } else if (c.id == kMapButton || c.id == kHistoryButton) {
                EXPECT_EQ(place.left, before.right + gap);  // right after Ezboard, then Campaign Map
            } else {
                // Where it was designed, or the gap after the one before where that is further.
                EXPECT_EQ(place.left, std::max(static_cast<int>(std::lround(c.designedLeft * scale)),
                                               static_cast<int>(before.right) + gap));
            }
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(Overlap(place, w.InClient(w.window.Control(row[j].id))))
                    << "over " << platform::WideToUtf8(row[j].caption);
            before = place;
        }
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        // Campaign History keeps Load Saved Game's margin to the right end of the row.
        EXPECT_EQ(w.RowWidth() - before.right, w.InClient(w.window.Control(kLoadButton)).left);

        for (std::size_t i = 1; i <= kOptionBoxCount; ++i) {
            const RECT place = w.InClient(w.window.Control(row[i].id));
            const int square = GetSystemMetrics(SM_CXMENUCHECK);
            ClickAt(window, {place.left + square / 2, (place.top + place.bottom) / 2});
            for (std::size_t j = 1; j <= kOptionBoxCount; ++j)
                EXPECT_EQ(IsDlgButtonChecked(window, row[j].id), i == j ? BST_CHECKED : BST_UNCHECKED)
                    << "the square of " << platform::WideToUtf8(row[i].caption) << ", the box "
                    << platform::WideToUtf8(row[j].caption);
            ClickAt(window, {place.left + square / 2, (place.top + place.bottom) / 2});
            EXPECT_EQ(IsDlgButtonChecked(window, row[i].id), BST_UNCHECKED);
        }
    }
}

// A key pressed and let go, as the keyboard sends it to `window`: the loop that takes it
// turns it into its character.
void PostKey(HWND window, WPARAM key)
{
    // Builds the lParam of a real key message: a repeat count of 1 in the low word and the scan
    // code from bit 16. The release adds bit 30, the key was down before, and bit 31, the key is
    // going up.
    const LPARAM down = 1 | (static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC)) << 16);
    PostMessageW(window, WM_KEYDOWN, key, down);
    PostMessageW(window, WM_KEYUP, key, down | (1LL << 30) | (1LL << 31));
}

TEST_F(WindowTest, TabMovesTheFocusInTheDesignedOrder)
{
    TWindowUnderTest w;
    SetForegroundWindow(w.window.Handle());
    SetFocus(w.window.Control(kLoadButton));
    Pump(w.window);
    std::vector<int> visited;
    for (int i = 0; i < 8; ++i) {
        PostKey(GetFocus(), VK_TAB);
        Pump(w.window);
        visited.push_back(GetDlgCtrlID(GetFocus()));
    }
    // Campaign Map is greyed until a report.
    EXPECT_EQ(visited, (std::vector<int>{kReportText, kNameBox, kNationBox, kOverstrBox, kKilledBox, kEzboardBox,
                                         kHistoryButton, kLoadButton}));
}

TEST_F(WindowTest, EnterInTheTextBoxStartsANewLine)
{
    TWindowUnderTest w;
    SetForegroundWindow(w.window.Handle());
    SetFocus(w.Memo());
    SetWindowTextW(w.Memo(), L"one");
    // Puts the caret behind the three letters, so the new line is added at the end and not before
    // the text.
    SendMessageW(w.Memo(), EM_SETSEL, 3, 3);
    PostKey(w.Memo(), VK_RETURN);
    Pump(w.window);
    EXPECT_EQ(w.MemoText(), L"one\r\n");
    EXPECT_EQ(GetFocus(), w.Memo());
}

// Enter as the keyboard sends it: the main key, or the keypad's (an extended key).
void PostEnter(HWND window, bool keypad)
{
    // The keypad's Enter has the same key code as the main one and differs in bit 24, the extended
    // flag. Both have to press a button.
    LPARAM down = 1 | (static_cast<LPARAM>(MapVirtualKeyW(VK_RETURN, MAPVK_VK_TO_VSC)) << 16);
    if (keypad)
        down |= 1LL << 24;
    PostMessageW(window, WM_KEYDOWN, VK_RETURN, down);
    PostMessageW(window, WM_KEYUP, VK_RETURN, down | (1LL << 30) | (1LL << 31));
}

TEST_F(WindowTest, EnterPressesTheFocusedButtonAtTheStartAndAfterEachChooserAndBox)
{
    TGameOnDisk game;
    game.Write();
    TWindowUnderTest w;
    SetForegroundWindow(w.window.Handle());
    Pump(w.window);
    ASSERT_EQ(GetFocus(), w.window.Control(kLoadButton));
    for (const bool keypad : {false, true, false}) {
        SCOPED_TRACE(keypad ? "the keypad's Enter" : "Enter");
        TUser user;
        user.Then(Cancel(w.Memo()));
        user.Play([&] {
            PostEnter(GetFocus(), keypad);
            Pump(w.window);
        });
        EXPECT_TRUE(user.Done());
        EXPECT_EQ(user.unexpected, std::vector<std::wstring>());
        Pump(w.window);
        EXPECT_EQ(GetFocus(), w.window.Control(kLoadButton));
    }
    // And after a box: a run that fails, then Enter again.
    TGameOnDisk broken;
    broken.Write({"equip97.txt"});
    for (const bool failing : {true, false}) {
        TUser user;
        if (failing) {
            user.Then(Choose(w.Memo(), broken.EFile()));
            user.Then(Press(IDOK));
        } else {
            user.Then(Cancel(w.Memo()));
        }
        user.Play([&] {
            PostEnter(GetFocus(), false);
            Pump(w.window);
        });
        EXPECT_TRUE(user.Done());
        EXPECT_EQ(user.unexpected, std::vector<std::wstring>());
        Pump(w.window);
        EXPECT_EQ(GetFocus(), w.window.Control(kLoadButton));
    }
    // And the Campaign Map button, once a run has made a report.
    TUser run;
    run.Then(Choose(w.Memo(), game.EFile()));
    run.Then(Press(IDNO));
    w.PressButton(run);
    ASSERT_TRUE(run.Done());
    SetFocus(w.window.Control(kMapButton));
    PostEnter(GetFocus(), false);
    Pump(w.window);
    EXPECT_TRUE(IsWindowVisible(w.window.MapWindow().Handle()));
}

TEST_F(WindowTest, EnterOnACheckBoxDoesNothing)
{
    TWindowUnderTest w;
    SetForegroundWindow(w.window.Handle());
    for (const TControlId id : {kNameBox, kNationBox, kOverstrBox, kKilledBox, kEzboardBox}) {
        SetFocus(w.window.Control(id));
        TUser user;
        user.Play([&] {
            PostEnter(GetFocus(), false);
            Pump(w.window);
        });
        EXPECT_EQ(user.unexpected, std::vector<std::wstring>()) << "control " << id;
        EXPECT_EQ(IsDlgButtonChecked(w.window.Handle(), id), BST_UNCHECKED) << "control " << id;
        EXPECT_EQ(GetFocus(), w.window.Control(id));
    }
}

// One way through a whole run: whether the CSV question is answered with Yes, which name is typed,
// what that file held before and where the CSV should end up.
struct TAnswer {
    const char* name;
    bool yes;
    const wchar_t* typed;    // into SD; empty: cancel it
    std::string existing;    // a file of that name before
    const wchar_t* landsIn;  // where the CSV lands; empty: none
};

// Lets the test framework print the case by its name instead of dumping the bytes of the struct.
void PrintTo(const TAnswer& a, std::ostream* out)
{
    *out << a.name;
}

class WholeRunTest : public WindowTest, public ::testing::WithParamInterface<TAnswer> {};

// Plays one complete run and checks what the user saw on the way and what is left afterwards: the
// text box, the selection, the clipboard and the files. The expected report comes from the core,
// so this tests the window's handling and not the report's content.
TEST_P(WholeRunTest, EndsWithTheReportShownCopiedAndSavedAsAnswered)
{
    const TAnswer& a = GetParam();
    TGameOnDisk game;
    game.Write();
    const std::wstring typed = a.typed;
    if (!a.existing.empty())
        WriteAll(game.Path(typed), a.existing);
    const std::string report = game.Report();
    // Makes sure that the report holds a byte above ASCII; without one the later comparisons could
    // not show whether the text was decoded properly.
    ASSERT_NE(report.find('\xE4'), std::string::npos);

    TWindowUnderTest w;
    TUser user;
    TSeenChooser opening;
    TSeenBox question;
    TSeenChooser whileSaving;
    TSeenBox replace;
    user.Then(Choose(w.Memo(), game.EFile(), &opening));
    user.Then(Press(a.yes ? IDYES : IDNO, &question));
    // The steps follow the answers: No ends after the question, Yes adds a save chooser that is
    // cancelled or filled in, and an existing file adds one more question.
    if (a.yes && typed.empty())
        user.Then(Cancel(w.Memo(), &whileSaving));
    else if (a.yes)
        user.Then(Choose(w.Memo(), game.Path(typed), &whileSaving));
    if (!a.existing.empty())
        user.Then(Press(IDYES, &replace));
    w.PressButton(user);

    EXPECT_TRUE(user.Done());
    EXPECT_EQ(user.unexpected, std::vector<std::wstring>());
    EXPECT_EQ(opening.types, (std::vector<std::wstring>{L"CSV files", L"All files"}));
    EXPECT_EQ(opening.type, L"All files");
    EXPECT_EQ(question.title, L"Confirm");
    EXPECT_EQ(question.text, L"Save at Excel format?");
    EXPECT_EQ(question.detail, L"");
    EXPECT_EQ(question.icon, LoadIconW(nullptr, IDI_QUESTION));
    EXPECT_EQ(question.buttons, (std::vector<std::wstring>{L"&Yes", L"&No"}));
    if (a.yes) {
        EXPECT_EQ(whileSaving.types, std::vector<std::wstring>{L"CSV Excel files"});
        // While the save chooser is open the text box shows the CSV form of the report, with
        // commas and no semicolons. After the run it shows the report again, as checked below.
        EXPECT_EQ(whileSaving.memoText.find(L';'), std::wstring::npos);
        EXPECT_NE(whileSaving.memoText.find(L','), std::wstring::npos);
    }
    if (!a.existing.empty()) {
        EXPECT_NE(replace.text.find(L"already exists"), std::wstring::npos) << platform::WideToUtf8(replace.text);
        EXPECT_EQ(replace.buttons, (std::vector<std::wstring>{L"&Yes", L"&No"}));
    }

    EXPECT_EQ(w.MemoText(), Shown(report));
    EXPECT_NE(w.MemoText().find(L"Rifle Squ\u00e4d \u201c"
                                L"A\u201d"),
              std::wstring::npos);
    // Both start at 1, so a message that did not fill them in cannot pass for an empty selection
    // at the start.
    DWORD start = 1;
    DWORD end = 1;
    SendMessageW(w.Memo(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u);
    EXPECT_EQ(SendMessageW(w.Memo(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_EQ(Clipboard(), Shown(report));
    // The CSV files in the folder afterwards, with their names as stored.
    const std::wstring landsIn = a.landsIn;
    std::vector<std::wstring> expected;
    // A file that existed before is still there when nothing is saved, so it belongs in the list
    // in that case too.
    if (!landsIn.empty())
        expected.push_back(landsIn);
    else if (!a.existing.empty())
        expected.push_back(typed);
    // Windows completes a bare name with the extension as the file type lists it, Wine
    // in lower case; its files are found either way.
    const std::vector<std::wstring> found = CsvFilesIn(game.folder);
    EXPECT_EQ(found.size(), expected.size());
    // Compared without regard to case, which covers ".CSV" as well as ".csv". Walking up to the
    // shorter of the two lists avoids an index beyond the end when the sizes differ.
    for (std::size_t i = 0; i < std::min(found.size(), expected.size()); ++i)
        EXPECT_EQ(CompareStringOrdinal(found[i].c_str(), -1, expected[i].c_str(), -1, TRUE), CSTR_EQUAL)
            << platform::WideToUtf8(found[i]);
    if (landsIn.empty() && !a.existing.empty()) {
        EXPECT_EQ(ReadAll(game.Path(typed)), a.existing);
    } else if (!landsIn.empty()) {
        const std::optional<std::string> csv = ReadAll(game.Path(landsIn));
        ASSERT_TRUE(csv);
        EXPECT_EQ(*csv, CsvOf(report));
        EXPECT_NE(csv->find("Rifle Squ\xE4"
                            "d \x93"
                            "A\x94"),
                  std::string::npos);
    }
}

// The longer existing file holds 5000 bytes of 'x'. Comparing the whole content afterwards shows
// that no rest of it stays behind the CSV.
INSTANTIATE_TEST_SUITE_P(EachAnswer, WholeRunTest,
                         ::testing::Values(TAnswer{"NoSavesNothing", false, L"", "", L""},
                                           TAnswer{"YesAndANewFileSavesTheCsv", true, L"out.csv", "", L"out.csv"},
                                           TAnswer{"YesAndANameWithoutExtensionGetsCsv", true, L"out", "", L"out.CSV"},
                                           TAnswer{"YesAndALongerExistingFileIsReplacedAfterAsking", true, L"old.csv",
                                                   std::string(5000, 'x'), L"old.csv"},
                                           TAnswer{"YesAndCancellingTheChooserSavesNothing", true, L"", "", L""}),
                         [](const ::testing::TestParamInfo<TAnswer>& info) { return std::string(info.param.name); });

// A key or the close box at the CSV question, and whether it counts as Yes. The name doubles as
// the instruction that the test reads.
struct TKeyAnswer {
    const char* name;
    bool yes;
};

void PrintTo(const TKeyAnswer& a, std::ostream* out)
{
    *out << a.name;
}

class QuestionKeyTest : public WindowTest, public ::testing::WithParamInterface<TKeyAnswer> {};

TEST_P(QuestionKeyTest, AnswersAsTheKeySays)
{
    const std::string how = GetParam().name;
    TGameOnDisk game;
    game.Write();
    TWindowUnderTest w;
    TUser user;
    user.Then(Choose(w.Memo(), game.EFile()));
    // The key goes to whichever control has the focus inside the box, as it would from a keyboard.
    // For "Y" and "N" the first letter of the name serves as the key code, since the codes of
    // letters equal their capitals. "Close" posts the system command that the close box gives.
    user.Then([how](HWND box) {
        HWND focus = GetFocus();
        if (how == "Close")
            PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (how == "Enter")
            PostKey(focus, VK_RETURN);
        else if (how == "Esc")
            PostKey(focus, VK_ESCAPE);
        else
            PostKey(focus, static_cast<WPARAM>(how[0]));
    });
    w.PressButton(user);
    EXPECT_TRUE(user.Done());
    // Only Yes goes on to the save chooser (which the user then leaves unanswered).
    EXPECT_EQ(user.unexpected, GetParam().yes ? std::vector<std::wstring>{L"chooser"} : std::vector<std::wstring>());
}

INSTANTIATE_TEST_SUITE_P(EachKey, QuestionKeyTest,
                         ::testing::Values(TKeyAnswer{"Enter", true}, TKeyAnswer{"Y", true}, TKeyAnswer{"Esc", false},
                                           TKeyAnswer{"N", false}, TKeyAnswer{"Close", false}),
                         [](const ::testing::TestParamInfo<TKeyAnswer>& info) { return std::string(info.param.name); });

class OptionBoxTest : public WindowTest, public ::testing::WithParamInterface<TControlId> {};

TEST_P(OptionBoxTest, ReachesTheReport)
{
    const TControlId box = GetParam();
    TGameOnDisk game;
    game.Write();
    TReportOptions options;
    bool* const fields[] = {&options.showName, &options.showNation, &options.showOverstr, &options.showKilled,
                            &options.ezboard};
    *fields[box - kNameBox] = true;
    const std::string report = game.Report(options);
    ASSERT_NE(report, game.Report());

    TWindowUnderTest w;
    SendMessageW(w.window.Control(box), BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(w.window.Handle(), box), BST_CHECKED);
    TUser user;
    user.Then(Choose(w.Memo(), game.EFile()));
    user.Then(Press(IDNO));
    w.PressButton(user);
    EXPECT_TRUE(user.Done());
    EXPECT_EQ(w.MemoText(), Shown(report));
    // The option stays for the next run.
    EXPECT_EQ(IsDlgButtonChecked(w.window.Handle(), box), BST_CHECKED);
}

INSTANTIATE_TEST_SUITE_P(EachBox, OptionBoxTest,
                         ::testing::Values(kNameBox, kNationBox, kOverstrBox, kKilledBox, kEzboardBox));

// Two runs in one window. The first gives both choosers a path; the second accepts what they
// offer, so the file names must come from the window's memory.
TEST_F(WindowTest, BothChoosersStartWithTheirLastChosenPath)
{
    TGameOnDisk game;
    game.Write();
    TWindowUnderTest w;
    const std::wstring csv = game.Path(L"report.CSV");
    TUser first;
    first.Then(Choose(w.Memo(), game.EFile()));
    first.Then(Press(IDYES));
    first.Then(Choose(w.Memo(), csv));
    w.PressButton(first);
    EXPECT_TRUE(first.Done());
    // The CSV of the first run is overwritten with other content, so finding the right bytes at
    // the end proves that the second run wrote it again.
    WriteAll(csv, "old");

    // The second time the user takes both choosers as they open.
    TUser second;
    TSeenChooser open;
    TSeenChooser save;
    // An empty path leaves the name field as it opened, and pressing the button then takes the
    // remembered file.
    second.Then(Choose(w.Memo(), {}, &open));
    second.Then(Press(IDYES));
    second.Then(Choose(w.Memo(), {}, &save));
    second.Then(Press(IDYES));  // replace the file
    w.PressButton(second);
    EXPECT_TRUE(second.Done());
    EXPECT_EQ(second.unexpected, std::vector<std::wstring>());
    EXPECT_EQ(open.name, L"GAME01.SAV");
    EXPECT_EQ(open.path, game.EFile());
    EXPECT_EQ(save.name, L"report.CSV");
    EXPECT_EQ(save.path, csv);
    EXPECT_EQ(ReadAll(csv), CsvOf(game.Report()));
}

// Both choosers open on the monitor of the main window. With a work area 768 high and a chooser
// 468 high, for instance, 300 are free and the top stands 100 below the area's top.
TEST_F(WindowTest, BothChoosersStandCentredAcrossWithTheirTopAtAThirdOfTheFreeHeight)
{
    TGameOnDisk game;
    game.Write();
    TWindowUnderTest w;
    TUser user;
    TSeenChooser open;
    TSeenChooser save;
    user.Then(Choose(w.Memo(), game.EFile(), &open));
    user.Then(Press(IDYES));
    user.Then(Cancel(w.Memo(), &save));
    w.PressButton(user);
    EXPECT_TRUE(user.Done());
    EXPECT_EQ(user.unexpected, std::vector<std::wstring>());
    const RECT work = WorkAreaOf(w.window.Handle());
    for (const RECT& frame : {open.frame, save.frame}) {
        const LONG width = frame.right - frame.left;
        const LONG height = frame.bottom - frame.top;
        EXPECT_GT(width, 0);
        EXPECT_EQ(frame.left, work.left + (work.right - work.left - width) / 2);
        EXPECT_EQ(frame.top, work.top + (work.bottom - work.top - height) / 3);
    }
}

// An existing CSV is replaced after Yes alone. After No, Enter or Esc the chooser comes back with
// the name still in it, and the file keeps its content. A new game and window for each answer keep
// a remembered path from reaching the next one.
TEST_F(WindowTest, ReplacingAFileIsAskedOnceTheFileIsCheckedAndNoGoesBackToTheChooserAtThatName)
{
    struct TCase {
        const char* how;
        bool replaced;
    };
    for (const TCase& c : {TCase{"Yes", true}, TCase{"No", false}, TCase{"Enter", false}, TCase{"Esc", false}}) {
        SCOPED_TRACE(c.how);
        TGameOnDisk game;
        game.Write();
        const std::wstring csv = game.Path(L"army.csv");
        WriteAll(csv, "old");
        TWindowUnderTest w;
        TUser user;
        TSeenBox replace;
        TSeenChooser again;
        user.Then(Choose(w.Memo(), game.EFile()));
        user.Then(Press(IDYES));
        user.Then(Choose(w.Memo(), csv));
        // Reads the question first and answers it afterwards. The two keys go to the focused
        // button, which shows that Enter here presses No; the other two press a button by its id.
        user.Then([&](HWND dialog) {
            replace = See(dialog);
            const std::string how = c.how;
            if (how == "Enter" || how == "Esc")
                PostKey(GetFocus(), how == "Enter" ? VK_RETURN : VK_ESCAPE);
            else
                Press(how == "Yes" ? IDYES : IDNO)(dialog);
        });
        // When the file is kept, one more dialog appears, the chooser again. Cancelling it ends
        // the save and notes the path it offered.
        if (!c.replaced)
            user.Then(Cancel(w.Memo(), &again));
        w.PressButton(user);
        EXPECT_TRUE(user.Done());
        EXPECT_EQ(user.unexpected, std::vector<std::wstring>());
        EXPECT_EQ(replace.title, L"Confirm");
        EXPECT_EQ(replace.text, L"army.csv already exists. Replace it?");
        EXPECT_EQ(replace.icon, LoadIconW(nullptr, IDI_QUESTION));
        EXPECT_EQ(replace.buttons, (std::vector<std::wstring>{L"&Yes", L"&No"}));
        if (!c.replaced)
            EXPECT_EQ(CompareStringOrdinal(again.path.c_str(), -1, csv.c_str(), -1, TRUE), CSTR_EQUAL)
                << platform::WideToUtf8(again.path);
        EXPECT_EQ(ReadAll(csv), c.replaced ? CsvOf(game.Report()) : std::string("old"));
    }
}

TEST_F(WindowTest, CancellingTheOpenDialogChangesNothing)
{
    TWindowUnderTest w;
    SetWindowTextW(w.Memo(), L"my own notes");
    SendMessageW(w.window.Control(kKilledBox), BM_CLICK, 0, 0);
    TUser user;
    user.Then(Cancel(w.Memo()));
    w.PressButton(user);
    EXPECT_TRUE(user.Done());
    EXPECT_EQ(user.unexpected, std::vector<std::wstring>());
    EXPECT_EQ(w.MemoText(), L"my own notes");
    EXPECT_EQ(Clipboard(), L"before the run");
    EXPECT_EQ(IsDlgButtonChecked(w.window.Handle(), kKilledBox), BST_CHECKED);
}

TEST_F(WindowTest, AGameWithoutCoreUnitsSaysSoInTheBoxAndTheTextBox)
{
    // A save without units is valid, so this is not an error: the run ends with an information
    // box, and the same sentence replaces the report. The clipboard keeps its earlier text.
    TGameOnDisk game([](TSmallGame& g) { g.efile.units.clear(); });
    game.Write();
    TWindowUnderTest w;
    TUser user;
    TSeenBox seen;
    user.Then(Choose(w.Memo(), game.EFile()));
    user.Then(Press(IDOK, &seen));
    w.PressButton(user);
    EXPECT_TRUE(user.Done());
    EXPECT_EQ(user.unexpected, std::vector<std::wstring>());
    EXPECT_EQ(seen.title, L"Information");
    EXPECT_EQ(seen.text, L"No core units");
    EXPECT_EQ(seen.detail, L"");
    EXPECT_EQ(seen.icon, LoadIconW(nullptr, IDI_INFORMATION));
    EXPECT_EQ(seen.buttons, std::vector<std::wstring>{L"OK"});
    EXPECT_EQ(w.MemoText(), L"No core units");
    EXPECT_EQ(Clipboard(), L"before the run");
}

class FailedRunTest : public WindowTest, public ::testing::WithParamInterface<const char*> {};

// Leaves one of the game's files out and runs on the save. The text box must be emptied, so no
// earlier report can be taken for the result, and the box must name the file.
TEST_P(FailedRunTest, EmptiesTheTextBoxAndNamesTheCause)
{
    const std::string missing = GetParam();
    TGameOnDisk game;
    game.Write({missing});
    TWindowUnderTest w;
    SetWindowTextW(w.Memo(), L"earlier text");
    TUser user;
    TSeenBox seen;
    user.Then(Choose(w.Memo(), game.EFile()));
    user.Then(Press(IDOK, &seen));
    w.PressButton(user);
    EXPECT_TRUE(user.Done());
    EXPECT_EQ(user.unexpected, std::vector<std::wstring>());
    EXPECT_EQ(seen.title, L"Error");
    EXPECT_EQ(seen.text, L"Error! Check your e-file!");
    EXPECT_EQ(seen.icon, LoadIconW(nullptr, IDI_ERROR));
    EXPECT_EQ(seen.buttons, std::vector<std::wstring>{L"OK"});
    // The parameter may hold a folder with a forward slash, while the cause is compared by the
    // bare file name: "SCENARIO/CAMPAIGN.CAM" is looked for as "CAMPAIGN.CAM".
    const std::wstring name = platform::Utf8ToWide(fs::path(missing).filename().string());
    EXPECT_NE(seen.detail.find(name), std::wstring::npos) << platform::WideToUtf8(seen.detail);
    EXPECT_TRUE(w.MemoText().empty());
    EXPECT_EQ(Clipboard(), L"before the run");
}

INSTANTIATE_TEST_SUITE_P(EachMissingFile, FailedRunTest, ::testing::Values("equip97.txt", "SCENARIO/CAMPAIGN.CAM"));

TEST_F(WindowTest, TheErrorBoxesCloseWithEnterAndEsc)
{
    for (const WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        TGameOnDisk game;
        game.Write({"equip97.txt"});
        TWindowUnderTest w;
        TUser user;
        user.Then(Choose(w.Memo(), game.EFile()));
        // This box has a single button, so both keys must close it. A key that did not would leave
        // the run waiting, since there is no further step to end it.
        user.Then([key](HWND) { PostKey(GetFocus(), key); });
        w.PressButton(user);
        EXPECT_TRUE(user.Done());
        EXPECT_EQ(user.unexpected, std::vector<std::wstring>());
    }
}

// The report is finished before the CSV is tried, so a refused save must leave it in the text box
// and on the clipboard. The read-only attribute set here is cleared again by the game's
// destructor.
TEST_F(WindowTest, ACsvFileThatCannotBeSavedLeavesTheReport)
{
    TGameOnDisk game;
    game.Write();
    const std::wstring csv = game.Path(L"locked.csv");
    WriteAll(csv, "keep me");
    ASSERT_TRUE(SetFileAttributesW(csv.c_str(), FILE_ATTRIBUTE_READONLY));
    TWindowUnderTest w;
    TUser user;
    TSeenBox seen;
    user.Then(Choose(w.Memo(), game.EFile()));
    user.Then(Press(IDYES));
    user.Then(Choose(w.Memo(), csv));  // refused before anything is asked
    user.Then(Press(IDOK, &seen));
    w.PressButton(user);
    EXPECT_TRUE(user.Done());
    EXPECT_EQ(user.unexpected, std::vector<std::wstring>());
    EXPECT_EQ(seen.title, L"Error");
    EXPECT_EQ(seen.text, L"Could not save the CSV file.");
    EXPECT_EQ(seen.icon, LoadIconW(nullptr, IDI_ERROR));
    EXPECT_NE(seen.detail.find(L"locked.csv"), std::wstring::npos) << platform::WideToUtf8(seen.detail);
    EXPECT_NE(seen.detail.find(L"read-only"), std::wstring::npos) << platform::WideToUtf8(seen.detail);
    const std::string report = game.Report();
    EXPECT_EQ(w.MemoText(), Shown(report));
    EXPECT_EQ(Clipboard(), Shown(report));
    EXPECT_EQ(ReadAll(csv), "keep me");
}

// A drop of `paths` as the shell hands it to the window.
HDROP DropOf(const std::vector<std::wstring>& paths)
{
    // Starts at 1 for the null that ends the whole list; every path adds its length and a null of
    // its own. Paths of 10 and 12 characters need 1 + 11 + 13 = 25.
    std::size_t chars = 1;
    for (const std::wstring& path : paths)
        chars += path.size() + 1;
    // The block is filled with zeros, so the nulls after each path and at the end of the list are
    // already there and only the characters are copied. The list begins right behind the header,
    // as pFiles says.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    auto* at = reinterpret_cast<wchar_t*>(drop + 1);
    for (const std::wstring& path : paths) {
        std::copy(path.begin(), path.end(), at);
        at += path.size() + 1;
    }
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

void PumpUntil(TMainWindow& window, const std::function<bool()>& done)
{
    for (int i = 0; i < 1000 && !done(); ++i) {
        MSG message{};
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            window.Dispatch(message);
        else
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// A dropped file is to behave like one chosen in the open dialog, including being remembered for
// the next time; a drop of two files is to be ignored.
TEST_F(WindowTest, DroppingAFileStartsARunOnIt)
{
    TGameOnDisk game;
    game.Write();
    TWindowUnderTest w;
    TUser user;
    user.Then(Press(IDNO));
    user.Play([&] {
        PostMessageW(w.window.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf({game.EFile()})), 0);
        // Both conditions are needed: the question's step leaves the queue before the box has
        // closed, and the text shows that the run reached its report.
        PumpUntil(w.window, [&] { return user.Done() && !w.MemoText().empty(); });
        Pump(w.window);
    });
    EXPECT_TRUE(user.Done());
    EXPECT_EQ(w.MemoText(), Shown(game.Report()));

    // As if chosen in the open dialog: the next time it starts with that file.
    TUser next;
    TSeenChooser open;
    next.Then(Cancel(w.Memo(), &open));
    w.PressButton(next);
    EXPECT_EQ(open.path, game.EFile());

    // Two files at once are not a save.
    SetWindowTextW(w.Memo(), L"kept");
    PostMessageW(w.window.Handle(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(DropOf({game.EFile(), game.Path(L"equip97.eqp")})), 0);
    // With no steps queued, a run started by the two files would leave its question in the list of
    // unexpected dialogs.
    TUser none;
    none.Play([&] { Pump(w.window); });
    EXPECT_EQ(none.unexpected, std::vector<std::wstring>());
    EXPECT_EQ(w.MemoText(), L"kept");
}

// The first visible window of `process` with this class and caption, waiting up to 30 s.
HWND WaitForWindowOf(DWORD process, const std::wstring& type, const std::wstring& caption)
{
    // The callback of EnumWindows cannot capture, so what to look for and what was found travel
    // together in this struct. The strings are references and last as long as the call.
    struct TSearch {
        DWORD process;
        const std::wstring& type;
        const std::wstring& caption;
        HWND found;
    } search{process, type, caption, nullptr};
    // 3000 rounds with a pause of 10 ms after each failure make the 30 seconds. Returning FALSE
    // from the callback ends the enumeration at the first match.
    for (int i = 0; i < 3000 && search.found == nullptr; ++i) {
        EnumWindows(
            [](HWND window, LPARAM data) {
                auto* s = reinterpret_cast<TSearch*>(data);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == s->process && IsWindowVisible(window) && ClassOf(window) == s->type &&
                    TextOf(window) == s->caption) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr)
            Sleep(10);
    }
    return search.found;
}

// The text of a control of another process (GetWindowText reads only the caption that
// the system keeps for it).
std::wstring RemoteTextOf(HWND control)
{
    // The messages are sent to the control itself and the system carries the text between the
    // processes. The length is without the null, hence the one extra character, and the answer of
    // WM_GETTEXT gives the final size.
    std::wstring text(static_cast<std::size_t>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// tarvik.exe as the system names it.
std::wstring ProgramPath()
{
    std::wstring path = platform::Utf8ToWide(TARVIK_EXE);
    if (!path.empty() && path[0] == L'/')  // a build path under Wine: drive Z: is the root
        path = L"Z:" + path;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

TEST_F(WindowTest, TheProgramStartsARunOnTheFileOfItsCommandLine)
{
    TGameOnDisk game;
    game.Write();
    std::wstring command = L"\"" + ProgramPath() + L"\" \"" + game.EFile() + L"\"";
    wchar_t desktop[256] = {};
    GetUserObjectInformationW(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, desktop, sizeof desktop, nullptr);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.lpDesktop = desktop;
    PROCESS_INFORMATION program{};
    ASSERT_TRUE(
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &program));
    HWND question = WaitForWindowOf(program.dwProcessId, L"#32770", L"Confirm");
    HWND window = WaitForWindowOf(program.dwProcessId, L"TfMain", L"Tarvik v3.5");
    EXPECT_NE(question, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(RemoteTextOf(GetDlgItem(window, kReportText)), Shown(game.Report()));
    EXPECT_EQ(Clipboard(), Shown(game.Report()));
    if (question != nullptr)
        PostMessageW(GetDlgItem(question, IDNO), BM_CLICK, 0, 0);
    for (int i = 0; i < 1000 && question != nullptr && IsWindow(question); ++i)
        Sleep(10);
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(program.hProcess, 30000), WAIT_OBJECT_0);
    DWORD status = 1;
    GetExitCodeProcess(program.hProcess, &status);
    EXPECT_EQ(status, 0u);
    if (WaitForSingleObject(program.hProcess, 0) != WAIT_OBJECT_0)
        TerminateProcess(program.hProcess, 1);
    CloseHandle(program.hThread);
    CloseHandle(program.hProcess);
}

// Reads command lines without starting the program. The cases cover the order of precedence:
// "--version" wins over a file given before it, and after "--" everything is a file, even
// "--help".
TEST(CommandLineTest, GivesTheWindowTheHelpTheVersionOrAWrongCommandLine)
{
    using TKind = TCommandLine::TKind;
    struct TCase {
        std::vector<std::wstring> arguments;
        TKind kind;
        std::wstring file;
    };
    const TCase cases[] = {
        {{}, TKind::Window, L""},
        {{L"C:\\Games\\SAVE\\GAME01.SAV"}, TKind::Window, L"C:\\Games\\SAVE\\GAME01.SAV"},
        {{L"--", L"-odd.sav"}, TKind::Window, L"-odd.sav"},
        {{L"--help"}, TKind::Help, L""},
        {{L"/?"}, TKind::Help, L""},
        {{L"GAME01.SAV", L"--version"}, TKind::Version, L""},
        {{L"--", L"--help"}, TKind::Window, L"--help"},
        {{L"--csv"}, TKind::Wrong, L""},
        {{L"A.SAV", L"B.SAV"}, TKind::Wrong, L""},  // Explorer's drop of two files
        {{L""}, TKind::Wrong, L""},
    };
    for (const TCase& c : cases) {
        const TCommandLine read = ReadCommandLine(c.arguments);
        EXPECT_EQ(read.kind, c.kind) << c.arguments.size() << " arguments";
        EXPECT_EQ(read.file, c.file);
    }
}

// tarvik.exe started with `arguments`: the box it shows, closed with OK, and its status.
struct TBoxEnd {
    std::wstring title;
    std::wstring text;
    // Starts at 1, a status that no case expects, so a program that could not be started or did
    // not end by itself fails the comparison.
    DWORD status = 1;
};

TBoxEnd BoxOfTheProgram(const std::wstring& arguments)
{
    std::wstring command = L"\"" + ProgramPath() + L"\" " + arguments;
    wchar_t desktop[256] = {};
    GetUserObjectInformationW(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, desktop, sizeof desktop, nullptr);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.lpDesktop = desktop;
    PROCESS_INFORMATION program{};
    TBoxEnd end;
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &program))
        return end;
    if (HWND box = WaitForWindowOf(program.dwProcessId, L"#32770", L"Tarvik v3.5")) {
        end.title = TextOf(box);
        end.text = RemoteTextOf(GetDlgItem(box, kBoxTextId));
        // Not yet ended: the box is up.
        EXPECT_EQ(WaitForSingleObject(program.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
        PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    }
    if (WaitForSingleObject(program.hProcess, 30000) == WAIT_OBJECT_0)
        GetExitCodeProcess(program.hProcess, &end.status);
    else
        TerminateProcess(program.hProcess, 1);
    CloseHandle(program.hThread);
    CloseHandle(program.hProcess);
    return end;
}

TEST(HelpText, FitsEightyColumnsAndNamesEveryExitStatus)
{
    const std::wstring help = HelpText();
    std::wstring line;
    for (const wchar_t c : help + L'\n')
        if (c != L'\n') {
            line += c;
        } else {
            EXPECT_LE(line.size(), 80u) << platform::WideToUtf8(line);
            line.clear();
        }
    std::wstring flowed = help;
    std::replace(flowed.begin(), flowed.end(), L'\n', L' ');
    for (const wchar_t* part : {L"0 when the window is closed", L"1 when there is no display", L"2 for a wrong"})
        EXPECT_NE(flowed.find(part), std::wstring::npos) << platform::WideToUtf8(part);
}

TEST_F(WindowTest, HelpVersionAndAWrongCommandLineShowABoxAndEndWhenItCloses)
{
    struct TCase {
        const wchar_t* arguments;
        const wchar_t* starts;
        DWORD status;
    };
    // Help and version end with 0 and a wrong command line with 2. The texts are compared by their
    // beginning, so the rest of the usage text may change without touching this table.
    const TCase cases[] = {
        {L"--help", L"Usage: tarvik.exe [FILE]\n", 0},
        {L"--version", L"tarvik.exe " TARVIK_VERSION, 0},
        {L"--csv army.csv", L"tarvik.exe takes one saved game; Campaign History takes several.\n", 2},
        {L"A.SAV B.SAV", L"tarvik.exe takes one saved game; Campaign History takes several.\n", 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.arguments));
        const TBoxEnd end = BoxOfTheProgram(c.arguments);
        EXPECT_EQ(end.title, L"Tarvik v3.5");
        // rfind from position 0 can match at the start alone, so the result 0 means "begins with".
        EXPECT_EQ(end.text.rfind(c.starts, 0), 0u) << platform::WideToUtf8(end.text);
        EXPECT_EQ(end.status, c.status);
    }
}

struct TSizeCase {
    const char* name;
    int width;
    int height;
    bool scrollsAcross;
    bool scrollsDown;
};

void PrintTo(const TSizeCase& c, std::ostream* out)
{
    *out << c.name;
}

class WindowSizeTest : public WindowTest, public ::testing::WithParamInterface<TSizeCase> {};

TEST_P(WindowSizeTest, KeepsTheTextBoxAtItsEdgesAndScrollsBelowTheRow)
{
    const TSizeCase& c = GetParam();
    TWindowUnderTest w;
    const int rowWidth = w.RowWidth();
    const int width = c.width > 0 ? c.width : rowWidth + c.width;
    w.SizeClient(width, c.height);
    HWND window = w.window.Handle();
    EXPECT_EQ(HasStyle(window, WS_HSCROLL), c.scrollsAcross);
    EXPECT_EQ(HasStyle(window, WS_VSCROLL), c.scrollsDown);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right + (c.scrollsDown ? GetSystemMetrics(SM_CXVSCROLL) : 0), width);
    EXPECT_EQ(client.bottom + (c.scrollsAcross ? GetSystemMetrics(SM_CYHSCROLL) : 0), c.height);
    // The text box keeps its distances to the scrolled area's edges: 0, 40, 1 and 2.
    const int areaWidth = std::max<int>(client.right, rowWidth);
    const int areaHeight = std::max<int>(client.bottom, 33);
    const RECT memo = w.InClient(w.Memo());
    EXPECT_EQ(memo.left, 0);
    EXPECT_EQ(memo.top, 40);
    EXPECT_EQ(memo.right - memo.left, areaWidth - 1);
    EXPECT_EQ(memo.bottom - memo.top, std::max(0, areaHeight - 42));

    // Scrolled to the far end, Campaign History keeps its margin to the client area's edge.
    SendMessageW(window, WM_HSCROLL, SB_BOTTOM, 0);
    SendMessageW(window, WM_VSCROLL, SB_BOTTOM, 0);
    const RECT history = w.InClient(w.window.Control(kHistoryButton));
    EXPECT_EQ(history.right + 8, c.scrollsAcross ? client.right : rowWidth);
    const RECT button = w.InClient(w.window.Control(kLoadButton));
    EXPECT_EQ(button.bottom, c.scrollsDown ? client.bottom : 33);
}

INSTANTIATE_TEST_SUITE_P(EachSize, WindowSizeTest,
                         // A width of 0 or less counts from the row's width.
                         ::testing::Values(TSizeCase{"Larger", 800, 600, false, false},
                                           TSizeCase{"AsWideAsTheRow", 0, 200, false, false},
                                           TSizeCase{"APixelNarrowerThanTheRow", -1, 200, true, false},
                                           TSizeCase{"NarrowerThanTheRow", 300, 200, true, false},
                                           TSizeCase{"LowerThanTheRow", 800, 20, false, true},
                                           TSizeCase{"SmallerBothWays", 200, 20, true, true}),
                         [](const ::testing::TestParamInfo<TSizeCase>& info) { return std::string(info.param.name); });

TEST_F(WindowTest, ANewDensityScalesTheFontTheControlsAndTheWindow)
{
    TWindowUnderTest w;
    HWND window = w.window.Handle();
    RECT suggested{148, 101, 148 + 738, 101 + 498};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    Pump(w.window);
    RECT frame{};
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left, suggested.left);
    EXPECT_EQ(frame.top, suggested.top);
    EXPECT_EQ(frame.right, suggested.right);
    EXPECT_EQ(frame.bottom, suggested.bottom);
    LOGFONTW font{};
    ASSERT_NE(GetObjectW(w.window.Font(), sizeof font, &font), 0);
    EXPECT_EQ(font.lfHeight, -16);
    for (HWND child : ChildrenOf(window))
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)), w.window.Font());
    // The controls grow with the text: the ratio of the text heights at 144 and at 96
    // dots per inch, which is near 1.5.
    const RECT button = w.InClient(w.window.Control(kLoadButton));
    const double scale = ScaleAt(144);
    EXPECT_GE(button.right - button.left, 105 * scale - 1.0);
    EXPECT_GT(scale, 1.2);
    EXPECT_LT(scale, 1.8);
    EXPECT_NEAR(button.left, 8 * scale, 1.0);
    EXPECT_NEAR(button.bottom - button.top, 25 * scale, 1.0);
    const RECT ezboard = w.InClient(w.window.Control(kEzboardBox));
    EXPECT_GE(ezboard.left, 336 * scale - 1.0);
    const RECT map = w.InClient(w.window.Control(kMapButton));
    EXPECT_GE(map.right - map.left, 78 * scale - 1.0);
    RECT client{};
    GetClientRect(window, &client);
    const RECT memo = w.InClient(w.Memo());
    EXPECT_NEAR(memo.top, 40 * scale, 1.0);
    // 1 short of the client area's right edge, or of the row's where that is wider.
    EXPECT_NEAR(std::max<int>(client.right, w.RowWidth()) - memo.right, 1 * scale, 1.0);
}

TEST_F(WindowTest, TheMessageBoxesShowTheCauseBelowTheMessageWrappedWithinHalfTheScreen)
{
    struct TCase {
        std::string detail;
        bool wraps;
    };
    const std::string folder = "C:\\Games\\J\xC3\xBCrgen\\";
    // The first cause fits on one line within half the screen. The second holds 300 letters
    // without a space, so it has to be broken inside a word and makes the box taller.
    const TCase cases[] = {
        {folder + "equip97.txt cannot be opened: no such file", false},
        {folder + std::string(300, 'x') + "\\equip97.txt cannot be opened: no such file", true},
    };
    for (const TCase& c : cases) {
        TWindowUnderTest w;
        TUser user;
        TSeenBox seen;
        RECT box{};
        RECT text{};
        RECT detail{};
        // The rectangles are taken while the box is open; Press then closes it by calling the step
        // directly with the same dialog.
        user.Then([&](HWND dialog) {
            seen = See(dialog);
            GetWindowRect(dialog, &box);
            GetWindowRect(GetDlgItem(dialog, kBoxTextId), &text);
            GetWindowRect(GetDlgItem(dialog, kBoxDetailId), &detail);
            Press(IDOK)(dialog);
        });
        user.Play([&] { w.window.ShowMessage(TMessageKind::Error, "Error! Check your e-file!", c.detail); });
        EXPECT_TRUE(user.Done());
        EXPECT_EQ(seen.text, L"Error! Check your e-file!");
        EXPECT_EQ(seen.detail, platform::Utf8ToWide(c.detail));
        EXPECT_GE(detail.top, text.bottom);
        const RECT work = WorkAreaOf(w.window.Handle());
        const int half = (work.right - work.left) / 2;
        EXPECT_LE(box.right - box.left, half);
        // Wrapping is recognised by the height: the detail must be more than twice as high as the
        // one line of the message exactly when it is expected to wrap.
        EXPECT_EQ(detail.bottom - detail.top > 2 * (text.bottom - text.top), c.wraps);
        // In the middle of the screen.
        EXPECT_NEAR((box.left + box.right) / 2, (work.left + work.right) / 2, 1);
        EXPECT_NEAR((box.top + box.bottom) / 2, (work.top + work.bottom) / 2, 1);
    }
}

// Reads the version resource of the running test program itself. VerQueryValueW answers with a
// pointer into `info`, so the buffer must live as long as `fixed` is used.
TEST_F(WindowTest, CarriesTheVersionOfTheProject)
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(self, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(self, 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // The major number is in the high word and the minor in the low one: 3 << 16 | 5 stands for
    // 3.5.
    EXPECT_EQ(fixed->dwFileVersionMS, (3u << 16) | 5u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
}

TEST_F(WindowTest, TakesVisualStylesAndPerMonitorDensityFromItsManifest)
{
    // The buttons of the common controls of version 6, which draw with the system's
    // visual styles and tell the size their caption needs (the older ones do not).
    TWindowUnderTest w;
    SIZE ideal{};
    EXPECT_TRUE(SendMessageW(w.window.Control(kLoadButton), BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
    EXPECT_GT(ideal.cx, 0);
    // Every window of the process is told its monitor's density.
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()), DPI_AWARENESS_PER_MONITOR_AWARE);
}

// The Campaign Map button and the map window.

// A campaign whose every scenario leads on; the second scenario's title holds bytes that
// Windows-1252 and Latin-1 read alike (0xE9) and others that they do not (0x93, 0x94).
void LeadOn(TSmallGame& game)
{
    // Gives the small game branches that lead from scenario to scenario, so that its map has
    // arrows to draw. The branch with 7 as its second value is the one that the drawing test finds
    // as two flag ways.
    game.scenarios[1].branches = {TBranch{2, 0, 255}, TBranch{254, 0, 255}, TBranch{255, 0, 255}, TBranch{1, 0, 255}};
    game.scenarios[2].branches = {TBranch{254, 0, 255}, TBranch{1, 7, 255}, TBranch{255, 0, 255}, TBranch{255, 0, 255}};
    game.scenarioTexts["RIVER.txt"] =
        "R\xE9servoir \x93"
        "Crossing\x94\r\n";
}

// The map of the save at `efile`, straight from the core.
TCampaignMapRun MapOf(const std::wstring& efile)
{
    // Fresh tables keep this reading apart from the window's. The result reflects the files as
    // they are at the moment of the call, which matters after a test has changed one.
    auto tables = std::make_unique<TRunTables>();
    TDiskFileSource files;
    return RunCampaignMap(*tables, files, platform::WideToUtf8(efile));
}

// A Windows path of a build file.
std::wstring SystemPathOf(const char* buildPath)
{
    std::wstring path = platform::Utf8ToWide(buildPath);
    if (!path.empty() && path[0] == L'/')  // a build path under Wine: drive Z: is the root
        path = L"Z:" + path;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

// What a console program writes to stdout, read through a pipe until it ends.
std::string OutputOf(std::wstring command)
{
    // The write end has to be inheritable to reach the program. The read end is made private again
    // below, so the child does not hold a copy of it.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return "(no pipe)";
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = writeEnd;
    start.hStdError = writeEnd;
    start.hStdInput = nullptr;
    PROCESS_INFORMATION program{};
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &start, &program);
    // Our copy of the write end must be closed before reading: the pipe reports its end when the
    // last writer is gone, so with this copy open the loop would wait forever.
    CloseHandle(writeEnd);
    std::string output;
    if (started) {
        char buffer[4096];
        DWORD got = 0;
        // Reading goes on while the program runs, so an output larger than the pipe's buffer
        // cannot block it. The wait for its end comes afterwards.
        while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
            output.append(buffer, got);
        WaitForSingleObject(program.hProcess, 30000);
        CloseHandle(program.hThread);
        CloseHandle(program.hProcess);
    }
    CloseHandle(readEnd);
    return started ? output : "(not started)";
}

struct TMapUnderTest : TWindowUnderTest {
    HWND MapButton() const { return window.Control(kMapButton); }
    TMapWindow& Map() { return window.MapWindow(); }
    std::wstring MapText() { return TextOf(Map().Control(kPictureText)); }

    // A run on `efile` as the open dialog's choice, its question answered with No and
    // any box with OK.
    TRunEnd RunOn(const std::wstring& efile)
    {
        TUser user;
        user.Then([](HWND dialog) { Press(GetDlgItem(dialog, IDNO) != nullptr ? IDNO : IDOK)(dialog); });
        TRunEnd end = TRunEnd::Cancelled;
        user.Play([&] { end = window.RunOnFile(efile); });
        EXPECT_EQ(user.unexpected, std::vector<std::wstring>());
        return end;
    }
    void PressMap(TUser& user)
    {
        user.Play([this] {
            SendMessageW(MapButton(), BM_CLICK, 0, 0);
            Pump(window);
        });
    }
    void PressMap()
    {
        TUser none;
        PressMap(none);
        EXPECT_EQ(none.unexpected, std::vector<std::wstring>());
    }
    void PressInMap(int id, TUser& user)
    {
        user.Play([&] {
            SendMessageW(Map().Control(id), BM_CLICK, 0, 0);
            Pump(window);
        });
    }
};

// The button has no map to show before a report exists, so it starts greyed and the first finished
// run enables it.
TEST_F(WindowTest, TheMapButtonStartsGreyedAndAReportEnablesIt)
{
    TGameOnDisk game(LeadOn);
    game.Write();
    TMapUnderTest w;
    EXPECT_EQ(TextOf(w.MapButton()), L"Campaign Map");
    EXPECT_FALSE(IsWindowEnabled(w.MapButton()));
    ASSERT_EQ(w.RunOn(game.EFile()), TRunEnd::Reported);
    EXPECT_TRUE(IsWindowEnabled(w.MapButton()));
    w.PressMap();
    EXPECT_TRUE(IsWindowVisible(w.Map().Handle()));
}

TEST_F(WindowTest, TheMapButtonFollowsEzboardInTheTabOrderOnceEnabledAndCampaignHistoryFollowsIt)
{
    TGameOnDisk game(LeadOn);
    game.Write();
    TMapUnderTest w;
    ASSERT_EQ(w.RunOn(game.EFile()), TRunEnd::Reported);
    SetForegroundWindow(w.window.Handle());
    SetFocus(w.window.Control(kEzboardBox));
    Pump(w.window);
    std::vector<int> visited;
    for (int i = 0; i < 3; ++i) {
        PostKey(GetFocus(), VK_TAB);
        Pump(w.window);
        visited.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_EQ(visited, (std::vector<int>{kMapButton, kHistoryButton, kLoadButton}));
}

TEST_F(WindowTest, AnOpenMapWindowShowsTheMapOfEachNewReportOrWhyThereIsNoneAndStaysBehind)
{
    TGameOnDisk first(LeadOn);
    first.Write();
    TGameOnDisk second(
        [](TSmallGame& g) {
            LeadOn(g);
            g.scenarios[0].figures = {1, 2, 3, 4};
        },
        "SAVE/SECOND.SAV");
    second.Write();
    // The report needs no text of the current scenario; its map does.
    TGameOnDisk noMap(
        [](TSmallGame& g) {
            LeadOn(g);
            g.scenarioTexts.erase("OPENING.txt");
        },
        "SAVE/NOMAP.SAV");
    noMap.Write();
    ASSERT_NE(MapOf(first.EFile()).text, MapOf(second.EFile()).text);

    TMapUnderTest w;
    ASSERT_EQ(w.RunOn(first.EFile()), TRunEnd::Reported);
    w.PressMap();
    HWND map = w.Map().Handle();
    ASSERT_TRUE(IsWindowVisible(map));
    HWND save = w.Map().Control(kSavePicture);
    SetForegroundWindow(w.window.Handle());
    Pump(w.window);

    ASSERT_EQ(w.RunOn(second.EFile()), TRunEnd::Reported);
    EXPECT_EQ(w.Map().Handle(), map);
    EXPECT_EQ(TextOf(map), L"Campaign Map - SECOND.SAV");
    EXPECT_EQ(w.MapText(), Shown(MapOf(second.EFile()).text));
    EXPECT_EQ(GetForegroundWindow(), w.window.Handle());

    ASSERT_EQ(w.RunOn(noMap.EFile()), TRunEnd::Reported);
    EXPECT_EQ(w.Map().Handle(), map);
    EXPECT_TRUE(IsWindowVisible(map));
    EXPECT_EQ(TextOf(map), L"Campaign Map - NOMAP.SAV");
    const std::wstring text = w.MapText();
    EXPECT_EQ(text.rfind(L"Error! Check your e-file!\r\n", 0), 0u) << platform::WideToUtf8(text);
    EXPECT_NE(text.find(L"OPENING.txt: cannot be opened"), std::wstring::npos) << platform::WideToUtf8(text);
    EXPECT_NE(text.find(L"(the text of scenario 0)"), std::wstring::npos) << platform::WideToUtf8(text);
    EXPECT_TRUE(w.Map().Layout().boxes.empty());
    EXPECT_FALSE(IsWindowEnabled(save));
    EXPECT_EQ(GetForegroundWindow(), w.window.Handle());

    // The next map brings the picture and Save Picture back.
    ASSERT_EQ(w.RunOn(second.EFile()), TRunEnd::Reported);
    EXPECT_EQ(w.MapText(), Shown(MapOf(second.EFile()).text));
    EXPECT_FALSE(w.Map().Layout().boxes.empty());
    EXPECT_TRUE(IsWindowEnabled(save));
}

// Follows one map window through its life: opened, left behind the main window, brought back by a
// second press with fresh content, closed, and opened anew.
TEST_F(WindowTest, TheMapWindowIsOneNotModalAndASecondPressBringsItToTheFrontWithTheSaveAsItIsNow)
{
    TGameOnDisk game(LeadOn);
    game.Write();
    TMapUnderTest w;
    ASSERT_EQ(w.RunOn(game.EFile()), TRunEnd::Reported);
    w.PressMap();
    HWND map = w.Map().Handle();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(IsWindowVisible(map));
    EXPECT_EQ(ClassOf(map), L"TarvikCampaignMap");
    EXPECT_EQ(TextOf(map), L"Campaign Map - GAME01.SAV");
    EXPECT_EQ(GetForegroundWindow(), map);
    EXPECT_TRUE(IsWindowEnabled(w.window.Handle()));  // not modal
    EXPECT_EQ(GetWindow(map, GW_OWNER), w.window.Handle());

    // The main window in front, a scenario's text changed: the same window comes back
    // to the front with the save as it is now.
    SetForegroundWindow(w.window.Handle());
    Pump(w.window);
    EXPECT_EQ(GetForegroundWindow(), w.window.Handle());
    // The scenario's title is changed on disk without a new run, so finding it in the map shows
    // that a press reads the save again instead of showing the earlier map.
    WriteAll(game.Path(L"SCENARIO\\HILLS.txt"), "Hill Country, retold\r\n");
    w.PressMap();
    EXPECT_EQ(w.Map().Handle(), map);
    EXPECT_EQ(GetForegroundWindow(), map);
    EXPECT_NE(w.MapText().find(L"2: Hill Country, retold; cap 900"), std::wstring::npos)
        << platform::WideToUtf8(w.MapText());

    // Closed, it is gone; the next press opens a new one.
    SendMessageW(map, WM_CLOSE, 0, 0);
    Pump(w.window);
    EXPECT_FALSE(IsWindow(map));
    // After closing, the object reports no handle; a stale one would make the next press try to
    // bring back a window that no longer exists.
    EXPECT_EQ(w.Map().Handle(), nullptr);
    w.PressMap();
    EXPECT_TRUE(IsWindowVisible(w.Map().Handle()));
}

TEST_F(WindowTest, TheMapWindowHoldsTheTextOfTheCommandDecodedAndItCanBeCopied)
{
    TGameOnDisk game(LeadOn);
    game.Write();
    TMapUnderTest w;
    ASSERT_EQ(w.RunOn(game.EFile()), TRunEnd::Reported);
    w.PressMap();
    const std::string command =
        OutputOf(L"\"" + SystemPathOf(TARVIK_REPORT_EXE) + L"\" --campaign \"" + game.EFile() + L"\"");
    ASSERT_NE(command.find("Campaign map from scenario 0: "), std::string::npos) << command;
    EXPECT_EQ(command, MapOf(game.EFile()).text);
    EXPECT_EQ(w.MapText(), Shown(command));
    EXPECT_NE(w.MapText().find(L"  BV: 700 -> 1 R\u00e9servoir \u201c"
                               L"Crossing\u201d"),
              std::wstring::npos);
    HWND text = w.Map().Control(kPictureText);
    EXPECT_TRUE(HasStyle(text, ES_READONLY | ES_MULTILINE));
    SendMessageW(text, EM_SETSEL, 0, -1);
    SendMessageW(text, WM_COPY, 0, 0);
    EXPECT_EQ(Clipboard(), Shown(command));
}

TEST_F(WindowTest, AMapThatFailsShowsTheErrorBoxWithItsCause)
{
    TGameOnDisk game(LeadOn);
    game.Write();
    TMapUnderTest w;
    ASSERT_EQ(w.RunOn(game.EFile()), TRunEnd::Reported);
    w.PressMap();
    ASSERT_TRUE(IsWindowVisible(w.Map().Handle()));
    // The file disappears after the report and the first map, so the failure occurs on the second
    // press. The window must then be gone instead of keeping the old map, while the button stays
    // usable for another try.
    ASSERT_TRUE(DeleteFileW(game.Path(L"SCENARIO\\HILLS.txt").c_str()));
    TUser user;
    TSeenBox seen;
    user.Then(Press(IDOK, &seen));
    w.PressMap(user);
    EXPECT_TRUE(user.Done());
    EXPECT_EQ(user.unexpected, std::vector<std::wstring>());
    EXPECT_EQ(seen.title, L"Error");
    EXPECT_EQ(seen.text, L"Error! Check your e-file!");
    EXPECT_EQ(seen.icon, LoadIconW(nullptr, IDI_ERROR));
    EXPECT_NE(seen.detail.find(L"HILLS.txt"), std::wstring::npos) << platform::WideToUtf8(seen.detail);
    EXPECT_NE(seen.detail.find(L"(the text of scenario 2)"), std::wstring::npos) << platform::WideToUtf8(seen.detail);
    EXPECT_EQ(w.Map().Handle(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(w.MapButton()));
}

// The mean of the largest and the smallest colour component, from 0 for black to 255 for white.
// The tests count pixels below 100 as drawn text.
int Lightness(std::uint32_t pixel)
{
    const int r = (pixel >> 16) & 0xFF;
    const int g = (pixel >> 8) & 0xFF;
    const int b = pixel & 0xFF;
    return (std::max({r, g, b}) + std::min({r, g, b})) / 2;
}

TEST_F(WindowTest, TheMapWindowDrawsTheCoresLayout)
{
    TGameOnDisk game(LeadOn);
    game.Write();
    TMapUnderTest w;
    ASSERT_EQ(w.RunOn(game.EFile()), TRunEnd::Reported);
    w.PressMap();
    const TCampaignMapRun run = MapOf(game.EFile());
    ASSERT_TRUE(run.ok);
    const TMapLayout& layout = w.Map().Layout();
    ASSERT_GT(layout.boxes.size(), run.map.scenarios.size());

    const TPixels picture = w.Map().Picture();
    ASSERT_EQ(picture.width, layout.width);
    ASSERT_EQ(picture.height, layout.height);
    const auto inside = [&](const TLayoutBox& box) { return picture.At(box.rect.Right() - 5, box.rect.Bottom() - 5); };
    const auto pixelOf = [](TColour colour) {
        return static_cast<std::uint32_t>(colour.red << 16 | colour.green << 8 | colour.blue);
    };
    // Each box in the core's fill, the Win and Loss marks apart from each other.
    std::map<TBoxKind, std::uint32_t> fills;
    for (const TLayoutBox& box : layout.boxes) {
        ASSERT_TRUE(BoxStyle(box).fill);
        EXPECT_EQ(inside(box), pixelOf(*BoxStyle(box).fill)) << box.scenario;
        if (box.kind != TBoxKind::Scenario)
            fills[box.kind] = inside(box);
    }
    EXPECT_EQ(fills.size(), 2u);
    EXPECT_NE(fills[TBoxKind::Win], fills[TBoxKind::Loss]);
    // Every arrow's head is drawn where the core put its end, in its way's colour: a flag
    // branch's two ways apart from the others, the one the flag takes now apart from both.
    // Where arrows end at one point, the last one drawn shows.
    std::map<std::pair<int, int>, std::uint32_t> heads;
    std::map<int, std::uint32_t> wayColours;  // always, a flag's way, taken now
    int flagWays = 0;
    int takenNow = 0;
    for (const TLayoutArrow& arrow : layout.arrows) {
        const std::uint32_t colour = pixelOf(ArrowStyle(arrow).stroke);
        heads[{arrow.points.back().x, arrow.points.back().y}] = colour;
        wayColours[arrow.takenNow ? 2 : arrow.way != TArrowWay::Always ? 1 : 0] = colour;
        flagWays += arrow.way != TArrowWay::Always ? 1 : 0;
        takenNow += arrow.takenNow ? 1 : 0;
    }
    ASSERT_EQ(wayColours.size(), 3u);
    EXPECT_NE(wayColours[0], wayColours[1]);
    EXPECT_NE(wayColours[0], wayColours[2]);
    EXPECT_NE(wayColours[1], wayColours[2]);
    std::map<std::pair<int, int>, bool> back;
    for (const TLayoutArrow& arrow : layout.arrows)
        back[{arrow.points.back().x, arrow.points.back().y}] = arrow.back;
    for (const auto& [tip, colour] : heads)
        EXPECT_EQ(picture.At(tip.first + (back[tip] ? 2 : -2), tip.second), colour) << tip.first << ", " << tip.second;
    EXPECT_EQ(flagWays, 2);
    EXPECT_EQ(takenNow, 1);
    // Some text in every box.
    for (const TLayoutBox& box : layout.boxes) {
        int dark = 0;
        for (int y = box.rect.top + 4; y < box.rect.Bottom() - 4; ++y)
            for (int x = box.rect.left + 4; x < box.rect.Right() - 4; ++x)
                dark += Lightness(picture.At(x, y)) < 100 ? 1 : 0;
        EXPECT_GT(dark, 10) << box.scenario;
    }
}

TEST_F(WindowTest, TheMapIsLaidOutForThePicturesFontAndWrapsALongTitle)
{
    TGameOnDisk game([](TSmallGame& g) {
        LeadOn(g);
        g.scenarioTexts["HILLS.txt"] = "Hill Country beyond the River of the Nine Long Valleys\r\n";
    });
    game.Write();
    TMapUnderTest w;
    ASSERT_EQ(w.RunOn(game.EFile()), TRunEnd::Reported);
    w.PressMap();
    const TCampaignMapRun run = MapOf(game.EFile());
    ASSERT_TRUE(run.ok);

    // The layout the core makes with widths measured in the picture's font, 12 pixels of
    // Microsoft Sans Serif at 96 dots per inch.
    LOGFONTW face{};
    face.lfHeight = -12;
    face.lfWeight = FW_NORMAL;
    face.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(face.lfFaceName, L"Microsoft Sans Serif", LF_FACESIZE);
    HFONT font = CreateFontIndirectW(&face);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    TLayoutMetrics sizes;
    sizes.lineHeight = metrics.tmHeight + 2;
    const TMapLayout expected = LayOutCampaignMap(
        run.map,
        [dc](std::string_view bytes) {
            const std::wstring text = DecodeWindows1252(bytes);
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            return static_cast<int>(size.cx) + 1;
        },
        sizes);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);

    const TMapLayout& layout = w.Map().Layout();
    ASSERT_EQ(layout.boxes.size(), expected.boxes.size());
    ASSERT_EQ(layout.arrows.size(), expected.arrows.size());
    for (std::size_t b = 0; b < layout.boxes.size(); ++b) {
        EXPECT_EQ(layout.boxes[b].rect.left, expected.boxes[b].rect.left) << b;
        EXPECT_EQ(layout.boxes[b].rect.top, expected.boxes[b].rect.top) << b;
        EXPECT_EQ(layout.boxes[b].rect.width, expected.boxes[b].rect.width) << b;
        EXPECT_EQ(layout.boxes[b].rect.height, expected.boxes[b].rect.height) << b;
    }
    for (std::size_t a = 0; a < layout.arrows.size(); ++a)
        EXPECT_TRUE(layout.arrows[a].points == expected.arrows[a].points) << a;
    EXPECT_EQ(layout.width, expected.width);
    EXPECT_EQ(layout.height, expected.height);

    // The long title wraps onto a second line within the widest box, cut there if it must.
    const std::size_t hills = run.map.IndexOf(2);
    ASSERT_LT(hills, layout.boxes.size());
    ASSERT_GE(layout.boxes[hills].lines.size(), 2u);
    const std::string first = layout.boxes[hills].lines[0].text;
    const std::string second = layout.boxes[hills].lines[1].text;
    const std::string title = "2: Hill Country beyond the River of the Nine Long Valleys";
    EXPECT_EQ(title.rfind(first + " ", 0), 0u) << first;
    EXPECT_TRUE(title.ends_with(second) || second.ends_with("...")) << second;
    EXPECT_LE(layout.boxes[hills].rect.width, TLayoutMetrics{}.maxBoxWidth);
    EXPECT_GT(layout.boxes[hills].rect.width, TLayoutMetrics{}.maxBoxWidth - 20);
}

// Unlike zooming, a new density lays the map out again with a larger font, so the layout and the
// saved picture both grow.
TEST_F(WindowTest, TheMapWindowFollowsANewDensity)
{
    TGameOnDisk game(LeadOn);
    game.Write();
    TMapUnderTest w;
    ASSERT_EQ(w.RunOn(game.EFile()), TRunEnd::Reported);
    w.PressMap();
    HWND map = w.Map().Handle();
    const int width = w.Map().Layout().width;
    RECT suggested{10, 10, 10 + 1000, 10 + 700};
    SendMessageW(map, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    Pump(w.window);
    RECT frame{};
    GetWindowRect(map, &frame);
    EXPECT_EQ(frame.right - frame.left, 1000);
    EXPECT_EQ(frame.bottom - frame.top, 700);
    // Boxes, gaps and text half as large again.
    EXPECT_GT(w.Map().Layout().width, width * 13 / 10);
    EXPECT_LT(w.Map().Layout().width, width * 17 / 10);
    EXPECT_EQ(w.Map().Picture().width, w.Map().Layout().width);
}

// The best way's band is as wide as the texts are tall at each density, the frames
// beside it scaled for the density once.
TEST_F(WindowTest, TheBestWaysBandIsAsWideAsTheTextsAreTallAtEachDensity)
{
    TGameOnDisk game([](TSmallGame& g) {
        g.scenarios[1].branches = {TBranch{2, 0, 255}, TBranch{254, 0, 255}, TBranch{255, 0, 255},
                                   TBranch{255, 0, 255}};
        g.scenarios[2].branches = {TBranch{254, 0, 255}, TBranch{254, 0, 255}, TBranch{255, 0, 255},
                                   TBranch{255, 0, 255}};
    });
    game.Write();
    TMapUnderTest w;
    ASSERT_EQ(w.RunOn(game.EFile()), TRunEnd::Reported);
    w.PressMap();
    HWND map = w.Map().Handle();
    const auto pixelOf = [](TColour colour) {
        return static_cast<std::uint32_t>(colour.red << 16 | colour.green << 8 | colour.blue);
    };
    const std::uint32_t band = pixelOf(BestWayStyle({}).stroke);
    TLayoutArrow always;
    always.way = TArrowWay::Always;
    const std::uint32_t sample = pixelOf(ArrowStyle(always).stroke);  // the arrow the legend draws on it
    struct TCase {
        UINT dpi;
        int band;   // rows across the band, the arrow on it included
        int frame;  // rows of a scenario's frame
    };
    for (const TCase& c : {TCase{96, 12, 1}, TCase{144, 18, 2}}) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dots per inch");
        RECT suggested{10, 10, 10 + 1000, 10 + 700};
        SendMessageW(map, WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi), reinterpret_cast<LPARAM>(&suggested));
        Pump(w.window);
        const TMapLayout& layout = w.Map().Layout();
        ASSERT_TRUE(std::any_of(layout.arrows.begin(), layout.arrows.end(),
                                [](const TLayoutArrow& arrow) { return arrow.best; }));
        const TPixels picture = w.Map().Picture();
        int measured = 0;
        for (const TLegendEntry& entry : layout.legend) {
            if (entry.sample != TLegendSample::Best)
                continue;
            const int x = entry.room.left + entry.room.width / 2;
            const int middle = entry.room.top + entry.room.height / 2;
            const auto on = [&](int y) {
                return y >= 0 && y < picture.height && (picture.At(x, y) == band || picture.At(x, y) == sample);
            };
            int top = middle;
            while (on(top - 1))
                --top;
            int bottom = middle;
            while (on(bottom + 1))
                ++bottom;
            EXPECT_EQ(bottom - top + 1, c.band);
            ++measured;
        }
        EXPECT_GT(measured, 0);
        // A scenario's frame, not the current one's, across the middle of its top edge.
        for (const TLayoutBox& box : layout.boxes) {
            if (box.kind != TBoxKind::Scenario || box.current)
                continue;
            const int x = box.rect.left + box.rect.width / 2;
            int dark = 0;
            for (int y = box.rect.top - 3; y < box.rect.top + 4; ++y)
                dark += picture.At(x, y) == 0 ? 1 : 0;
            EXPECT_EQ(dark, c.frame) << box.scenario;
        }
    }
}

TEST_F(WindowTest, TheMapWindowZoomsWithItsButtonsAndWithCtrlAndTheWheelAndScrolls)
{
    TGameOnDisk game(LeadOn);
    game.Write();
    TMapUnderTest w;
    ASSERT_EQ(w.RunOn(game.EFile()), TRunEnd::Reported);
    w.PressMap();
    TMapWindow& map = w.Map();
    HWND picture = map.Control(kPicture);
    const int width = map.Layout().width;
    const auto range = [&] {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE;
        GetScrollInfo(picture, SB_HORZ, &info);
        return info.nMax + 1;
    };
    // It opens at actual size.
    EXPECT_EQ(map.Zoom(), 1.0);
    TUser none;
    w.PressInMap(kActualSize, none);
    EXPECT_EQ(map.Zoom(), 1.0);
    EXPECT_EQ(range(), width);
    w.PressInMap(kZoomIn, none);
    EXPECT_EQ(map.Zoom(), 1.25);
    EXPECT_EQ(range(), static_cast<int>(std::lround(width * 1.25)));
    w.PressInMap(kZoomOut, none);
    w.PressInMap(kZoomOut, none);
    EXPECT_DOUBLE_EQ(map.Zoom(), 0.8);
    w.PressInMap(kActualSize, none);
    EXPECT_EQ(map.Zoom(), 1.0);
    SendMessageW(picture, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), 0);
    EXPECT_EQ(map.Zoom(), 1.25);
    for (int i = 0; i < 20; ++i)
        SendMessageW(picture, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), 0);
    EXPECT_EQ(map.Zoom(), 4.0);
    EXPECT_EQ(none.unexpected, std::vector<std::wstring>());

    // At four times the size the picture is larger than its view: scrolled to the far
    // end, the view ends at the picture's edge.
    SendMessageW(picture, WM_HSCROLL, SB_BOTTOM, 0);
    SendMessageW(picture, WM_VSCROLL, SB_BOTTOM, 0);
    RECT client{};
    GetClientRect(picture, &client);
    EXPECT_EQ(map.ScrollPosition().x, width * 4 - client.right);
    EXPECT_EQ(map.ScrollPosition().y, map.Layout().height * 4 - client.bottom);
    EXPECT_GT(map.ScrollPosition().y, 0);
    // The picture that is saved does not follow the zoom.
    EXPECT_EQ(map.Picture().width, width);
}

// The pixels of a PNG file, read by the Imaging Component, 0x00RRGGBB each.
TPixels DecodePng(const std::wstring& path)
{
    // Stays empty, with no size and no pixels, when a step of the reading fails; the tests then
    // fail on the comparison of the sizes.
    TPixels decoded;
    IWICImagingFactory* factory = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    UINT width = 0;
    UINT height = 0;
    // A chain of calls in which each needs the object of the one before; && stops at the first
    // failure and leaves the later pointers null.
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   reinterpret_cast<void**>(&factory))) &&
        SUCCEEDED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                     WICDecodeMetadataCacheOnDemand, &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                        WICBitmapPaletteTypeCustom)) &&
        SUCCEEDED(converter->GetSize(&width, &height))) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        if (SUCCEEDED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size() * 4),
                                            reinterpret_cast<BYTE*>(pixels.data())))) {
            decoded.width = static_cast<int>(width);
            decoded.height = static_cast<int>(height);
            // The format has 32 bits per pixel with an unused top byte, which is cleared so that
            // the values can be compared with those of a drawn picture.
            for (std::uint32_t& pixel : pixels)
                pixel &= 0x00FFFFFF;
            decoded.pixels = std::move(pixels);
        }
    }
    // Released in the reverse order of their making, passing over those that a failed step did not
    // create.
    for (IUnknown* object : std::initializer_list<IUnknown*>{converter, frame, decoder, factory})
        if (object != nullptr)
            object->Release();
    return decoded;
}

TEST_F(WindowTest, SavePictureWritesAPngThroughTheChooser)
{
    TGameOnDisk game(LeadOn);
    game.Write();
    TMapUnderTest w;
    ASSERT_EQ(w.RunOn(game.EFile()), TRunEnd::Reported);
    w.PressMap();
    HWND save = w.Map().Control(kSavePicture);
    EXPECT_EQ(TextOf(save), L"Save Picture");
    TUser user;
    TSeenChooser seen;
    user.Then(Choose(w.Map().Control(kPictureText), game.Path(L"campaign"), &seen));
    w.PressInMap(kSavePicture, user);
    EXPECT_TRUE(user.Done());
    EXPECT_EQ(user.unexpected, std::vector<std::wstring>());
    EXPECT_EQ(seen.types, (std::vector<std::wstring>{L"PNG picture (*.png)", L"SVG picture (*.svg)"}));
    // A name without an extension gets ".png".
    const std::optional<std::string> png = ReadAll(game.Path(L"campaign.png"));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const TPixels saved = DecodePng(game.Path(L"campaign.png"));
    const TPixels picture = w.Map().Picture();
    EXPECT_EQ(saved.width, w.Map().Layout().width);
    EXPECT_EQ(saved.height, w.Map().Layout().height);
    EXPECT_TRUE(saved.pixels == picture.pixels);

    // The chooser starts with the last chosen path; cancelling writes nothing.
    TUser cancel;
    TSeenChooser again;
    cancel.Then(Cancel(w.Map().Control(kPictureText), &again));
    w.PressInMap(kSavePicture, cancel);
    EXPECT_EQ(CompareStringOrdinal(again.path.c_str(), -1, game.Path(L"campaign.png").c_str(), -1, TRUE), CSTR_EQUAL)
        << platform::WideToUtf8(again.path);
}

TEST_F(WindowTest, SavePictureWritesTheCommandsSvgWhenTheNameAsksForIt)
{
    TGameOnDisk game(LeadOn);
    game.Write();
    TMapUnderTest w;
    ASSERT_EQ(w.RunOn(game.EFile()), TRunEnd::Reported);
    w.PressMap();
    TUser user;
    user.Then(Choose(w.Map().Control(kPictureText), game.Path(L"campaign.SVG")));
    w.PressInMap(kSavePicture, user);
    EXPECT_TRUE(user.Done());
    const TCampaignMapRun run = MapOf(game.EFile());
    ASSERT_TRUE(run.ok);
    // Byte for byte what tarvik-report --campaign --svg writes for this save.
    EXPECT_EQ(ReadAll(game.Path(L"campaign.SVG")), CampaignMapSvg(run.map));
}

class SavePictureRefusalTest : public WindowTest, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(SavePictureRefusalTest, KeepsTheFileAndNamesTheCause)
{
    const std::wstring name = GetParam();
    TGameOnDisk game(LeadOn);
    game.Write();
    std::wstring target = game.Path(name);
    if (name == L"locked.png") {
        WriteAll(target, "keep me");
        ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    const std::optional<std::string> before = ReadAll(target);
    // A name without ".png" or ".svg" gets the filter's extension: a game's file is
    // reached through a hard link of a picture's name.
    if (name != L"locked.png") {
        const std::wstring link = target + L".png";
        ASSERT_TRUE(CreateHardLinkW(link.c_str(), target.c_str(), nullptr));
        target = link;
    }
    ASSERT_TRUE(before);
    TMapUnderTest w;
    ASSERT_EQ(w.RunOn(game.EFile()), TRunEnd::Reported);
    w.PressMap();
    TUser user;
    TSeenBox seen;
    user.Then(Choose(w.Map().Control(kPictureText), target));  // refused before anything is asked
    user.Then(Press(IDOK, &seen));
    w.PressInMap(kSavePicture, user);
    EXPECT_TRUE(user.Done());
    EXPECT_EQ(user.unexpected, std::vector<std::wstring>());
    EXPECT_EQ(seen.title, L"Error");
    EXPECT_EQ(seen.text, L"Could not save the picture.");
    EXPECT_EQ(seen.icon, LoadIconW(nullptr, IDI_ERROR));
    const std::wstring why = name == L"locked.png" ? L"read-only" : L"is one of the game's files";
    EXPECT_NE(seen.detail.find(why), std::wstring::npos) << platform::WideToUtf8(seen.detail);
    EXPECT_EQ(ReadAll(target), before);
}

INSTANTIATE_TEST_SUITE_P(EachTarget, SavePictureRefusalTest,
                         ::testing::Values(L"SAVE\\GAME01.SAV", L"SCENARIO\\CAMPAIGN.CAM", L"SCENARIO\\HILLS.txt",
                                           L"equip97.eqp", L"gui97.txt", L"locked.png"));

// The path mixes a letter that Windows-1252 has with one that it lacks, so it survives only as
// UTF-16 or UTF-8. The command, the window and the map all have to open the save by it.
TEST_F(WindowTest, ASaveWhosePathHoldsLettersOutsideAsciiIsReportedAsTheCommandReportsIt)
{
    TGameOnDisk game(LeadOn);
    const std::wstring parent = game.folder;
    game.folder += L"\\J\u00fcrgen\\Kampagne \u0141ukasz";
    game.Write();
    const std::wstring save = game.Path(L"SAVE\\t\u00e4i46.sav");
    // The save is written under its plain name and then renamed, since the installation knows it
    // as GAME01.SAV; EFile() no longer points to a file after this.
    ASSERT_TRUE(MoveFileW(game.EFile().c_str(), save.c_str()));
    std::string report;
    {
        auto tables = std::make_unique<TRunTables>();
        TDiskFileSource files;
        ASSERT_TRUE(BuildReport(*tables, files, platform::WideToUtf8(save), {}));
        report = std::string(tables->report.Text());
    }
    const std::string command = OutputOf(L"\"" + SystemPathOf(TARVIK_REPORT_EXE) + L"\" \"" + save + L"\"");
    EXPECT_EQ(command, report);

    TMapUnderTest w;
    TUser user;
    TSeenChooser opening;
    user.Then(Choose(w.Memo(), save, &opening));
    user.Then(Press(IDNO));
    w.PressButton(user);
    EXPECT_TRUE(user.Done());
    EXPECT_EQ(user.unexpected, std::vector<std::wstring>());
    EXPECT_EQ(w.MemoText(), Shown(report));
    EXPECT_EQ(Clipboard(), Shown(report));
    // Its map too.
    w.PressMap();
    EXPECT_EQ(w.MapText(), Shown(MapOf(save).text));
    EXPECT_FALSE(MapOf(save).text.empty());
    game.folder = parent;  // the whole folder goes with the game
}

// A campaign's saves on disk: SAVE\R1.SAV, SAVE\R2.SAV ... of the small game, each
// later in the campaign than the one before, with its own prestige, kills and losses.
class TCampaignOnDisk : public TGameOnDisk {
public:
    // Writes the whole campaign at once, so a test need not call Write. The saves are numbered
    // from 1.
    explicit TCampaignOnDisk(int count)
    {
        std::vector<TCampaignSave> saves;
        for (int i = 1; i <= count; ++i) {
            TCampaignSave save;
            save.path = "SAVE/R" + std::to_string(i) + ".SAV";
            // The first half of the saves is in scenario 0 and the rest in scenario 1: with four,
            // R1 and R2 are in 0, R3 and R4 in 1. A single save is in scenario 1, because 1 / 2 is
            // 0.
            save.scenario = static_cast<std::uint16_t>(i <= count / 2 ? 0 : 1);
            save.currentTurn = static_cast<std::uint16_t>(i);
            // The values grow with the number, so each save makes a row of its own: prestige 1050
            // and three kills for R1, 1200 and six for R2.
            save.prestige = static_cast<std::uint16_t>(900 + 150 * i);
            save.killedAd = 3 * i;
            save.lostInf = i;
            saves.push_back(save);
        }
        installation = CampaignSaves(TSmallGame::Make(), saves);
        Write();
    }

    std::wstring Save(int i) const { return Path(L"SAVE\\R" + std::to_wstring(i) + L".SAV"); }
    // The first `count` saves as the chooser's name field takes them: "R1.SAV" "R2.SAV" ...
    static std::wstring Names(int count)
    {
        // A chooser that allows several files takes them as quoted names separated by spaces, all
        // in the folder it shows. The tests must therefore see to it that it opens in the
        // campaign's SAVE folder.
        std::wstring names;
        for (int i = 1; i <= count; ++i)
            names += L"\"R" + std::to_wstring(i) + L".SAV\" ";
        return names;
    }
    // The same saves as full UTF-8 paths, the form in which the core takes them for the expected
    // history.
    std::vector<std::string> Paths(int count) const
    {
        std::vector<std::string> paths;
        for (int i = 1; i <= count; ++i)
            paths.push_back(platform::WideToUtf8(Save(i)));
        return paths;
    }
};

// The history of `paths`, straight from the core.
THistory HistoryOf(const std::vector<std::string>& paths)
{
    return ReadHistory(MakeSaveList(paths));
}

struct THistoryUnderTest : TMapUnderTest {
    THistoryWindow& History() { return window.HistoryWindow(); }
    std::wstring HistoryText() { return TextOf(History().Control(kPictureText)); }
    // Campaign History pressed, the chooser answered with `names` in the folder it starts in.
    void PressHistory(const std::wstring& names, TSeenChooser* seen = nullptr)
    {
        TUser user;
        user.Then(Choose(Memo(), names, seen));
        PressHistory(user);
        EXPECT_TRUE(user.Done());
        EXPECT_EQ(user.unexpected, std::vector<std::wstring>());
    }
    // The first save of `campaign` loaded last, Campaign History pressed and its first
    // `saves` saves chosen.
    void PressHistoryOf(const TCampaignOnDisk& campaign, int saves)
    {
        window.RememberEFile(platform::WideToUtf8(campaign.Save(1)));
        PressHistory(TCampaignOnDisk::Names(saves));
    }
    void PressHistory(TUser& user)
    {
        user.Play([this] {
            SendMessageW(window.Control(kHistoryButton), BM_CLICK, 0, 0);
            Pump(window);
        });
    }
    void PressInHistory(int id, TUser& user)
    {
        user.Play([&] {
            SendMessageW(History().Control(id), BM_CLICK, 0, 0);
            Pump(window);
        });
    }
};

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    // Compares without regard to case, because the system may return a folder or an extension in
    // another case than it was given.
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

class HistoryChoiceTest : public WindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(HistoryChoiceTest, OpensTheHistoryOfTheSavesChosenBesideTheMainWindowWithItsChartAndText)
{
    const int count = GetParam();
    TCampaignOnDisk campaign(4);
    THistoryUnderTest w;
    // The chooser starts in the folder of the last e-file given.
    w.window.RememberEFile(platform::WideToUtf8(campaign.Save(4)));
    TSeenChooser seen;
    w.PressHistory(TCampaignOnDisk::Names(count), &seen);
    // Names typed alone are read from the folder it starts in: the history below is theirs.
    EXPECT_EQ(seen.name, L"");
    EXPECT_EQ(seen.types, (std::vector<std::wstring>{L"Saved games (*.sav)", L"All files (*.*)"}));

    HWND history = w.History().Handle();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(IsWindowVisible(history));
    EXPECT_EQ(ClassOf(history), L"TarvikCampaignHistory");
    EXPECT_EQ(TextOf(history), L"Campaign History - " + std::to_wstring(count) + (count == 1 ? L" save" : L" saves"));
    EXPECT_EQ(GetForegroundWindow(), history);
    EXPECT_EQ(GetWindow(history, GW_OWNER), w.window.Handle());
    EXPECT_TRUE(IsWindowEnabled(w.window.Handle()));  // not modal
    const THistory expected = HistoryOf(campaign.Paths(count));
    ASSERT_EQ(CountsOf(expected).rows, static_cast<std::size_t>(count));
    EXPECT_EQ(w.HistoryText(), platform::Utf8ToWide(tarvik::HistoryText(expected)));
    HWND text = w.History().Control(kPictureText);
    EXPECT_TRUE(HasStyle(text, ES_READONLY | ES_MULTILINE));
    SendMessageW(text, EM_SETSEL, 0, -1);
    SendMessageW(text, WM_COPY, 0, 0);
    EXPECT_EQ(Clipboard(), platform::Utf8ToWide(tarvik::HistoryText(expected)));

    // The chart, painted, across the view at actual size, above the text.
    EXPECT_TRUE(IsWindowEnabled(w.History().Control(kSavePicture)));
    HWND chart = w.History().View().Handle();
    EXPECT_TRUE(IsWindowVisible(chart));
    const TDrawing& drawing = w.History().View().Drawing();
    EXPECT_GT(drawing.items.size(), 1u);
    RECT view{};
    GetClientRect(chart, &view);
    EXPECT_EQ(w.History().View().Zoom(), 1.0);
    EXPECT_GE(view.right, drawing.width);
    EXPECT_LT(w.InClient(chart).bottom, w.InClient(text).top + 1);
    const TPixels picture = w.History().View().Picture();
    EXPECT_EQ(picture.width, drawing.width);
    EXPECT_EQ(picture.height, drawing.height);
    EXPECT_GT(std::count_if(picture.pixels.begin(), picture.pixels.end(),
                            [](std::uint32_t pixel) { return Lightness(pixel) < 100; }),
              100);
}

INSTANTIATE_TEST_SUITE_P(SeveralOrOne, HistoryChoiceTest, ::testing::Values(3, 1));

TEST_F(WindowTest, TheChangesPaneShowsThePairChosenAndCopyGivesItsText)
{
    TCampaignOnDisk campaign(3);
    THistoryUnderTest w;
    SetCursorPos(0, 0);  // the mouse away from the chart, which follows it
    w.PressHistoryOf(campaign, 3);
    EXPECT_EQ(TextOf(w.History().Control(kPointedSave)), kNoSavePointed);
    THistoryWindow& history = w.History();
    HWND from = GetDlgItem(history.Handle(), kChangesFrom);
    HWND to = GetDlgItem(history.Handle(), kChangesTo);
    HWND text = GetDlgItem(history.Handle(), kChangesText);
    HWND copy = GetDlgItem(history.Handle(), kChangesCopy);
    ASSERT_NE(from, nullptr);
    EXPECT_TRUE(IsWindowVisible(text));
    // Beside the history's text, on its right.
    EXPECT_GE(w.InClient(text).left, w.InClient(history.Control(kPictureText)).right);
    // The saves in the order of play, the last two chosen.
    EXPECT_EQ(SendMessageW(from, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(from, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageW(to, CB_GETCURSEL, 0, 0), 2);
    const std::vector<std::string> paths = campaign.Paths(3);
    const auto changes = [&](std::size_t older, std::size_t newer) {
        auto tables = std::make_unique<TRunTables>();
        TDiskFileSource disk;
        return RunChanges(*tables, disk, paths[older], paths[newer]).text;
    };
    EXPECT_EQ(history.Changes().Text(), changes(1, 2));
    EXPECT_EQ(TextOf(text), platform::Utf8ToWide(changes(1, 2)));
    // From may come after To.
    SendMessageW(to, CB_SETCURSEL, 0, 0);
    SendMessageW(history.Handle(), WM_COMMAND, MAKEWPARAM(kChangesTo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(to));
    EXPECT_EQ(TextOf(text), platform::Utf8ToWide(changes(1, 0)));
    SendMessageW(copy, BM_CLICK, 0, 0);
    EXPECT_EQ(Clipboard(), platform::Utf8ToWide(changes(1, 0)));
    // The same save chosen again reads the saves again, as they are on disk now.
    const std::string before = history.Changes().Text();
    ASSERT_TRUE(CopyFileW(platform::Utf8ToWide(paths[2]).c_str(), platform::Utf8ToWide(paths[0]).c_str(), FALSE));
    SendMessageW(history.Handle(), WM_COMMAND, MAKEWPARAM(kChangesTo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(to));
    EXPECT_EQ(history.Changes().Text(), changes(1, 0));
    EXPECT_NE(history.Changes().Text(), before);

    // A click on the chart sets To to the save nearest by x and From to the one before;
    // the first save sets both to it.
    const auto clickOn = [&](std::size_t save) {
        const int x =
            static_cast<int>(std::lround(history.Chart().saveX.at(save) * history.Zoom())) - history.ScrollPosition().x;
        SendMessageW(history.View().Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 10));
        SendMessageW(history.View().Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, 10));
    };
    clickOn(0);
    EXPECT_EQ(SendMessageW(from, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageW(to, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(history.Changes().Text(), changes(0, 0));
    clickOn(2);
    EXPECT_EQ(SendMessageW(from, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageW(to, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(TextOf(text), platform::Utf8ToWide(changes(1, 2)));

    // One save: the pane says so and Copy is off.
    w.PressHistory(TCampaignOnDisk::Names(1));
    EXPECT_EQ(TextOf(text), platform::Utf8ToWide(kOneSaveToCompare));
    EXPECT_FALSE(IsWindowEnabled(copy));
}

TEST_F(WindowTest, ASecondPressOfCampaignHistoryReusesItsWindowAndACancelChangesNothing)
{
    TCampaignOnDisk campaign(3);
    THistoryUnderTest w;
    w.window.RememberEFile(platform::WideToUtf8(campaign.Save(1)));
    // Enter and Space on the button press it too.
    SetForegroundWindow(w.window.Handle());
    for (const WPARAM key : {VK_RETURN, VK_SPACE}) {
        SetFocus(w.window.Control(kHistoryButton));
        TUser cancel;
        cancel.Then(Cancel(w.Memo()));
        cancel.Play([&] {
            PostKey(GetFocus(), key);
            Pump(w.window);
        });
        EXPECT_TRUE(cancel.Done()) << key;
        EXPECT_EQ(cancel.unexpected, std::vector<std::wstring>());
        EXPECT_EQ(w.History().Handle(), nullptr);
    }
    TUser cancel;
    cancel.Then(Cancel(w.Memo()));

    w.PressHistory(TCampaignOnDisk::Names(1));
    HWND history = w.History().Handle();
    ASSERT_NE(history, nullptr);
    SetForegroundWindow(w.window.Handle());
    Pump(w.window);
    w.PressHistory(TCampaignOnDisk::Names(3));
    EXPECT_EQ(w.History().Handle(), history);
    EXPECT_EQ(TextOf(history), L"Campaign History - 3 saves");
    EXPECT_EQ(w.HistoryText(), platform::Utf8ToWide(tarvik::HistoryText(HistoryOf(campaign.Paths(3)))));
    EXPECT_EQ(GetForegroundWindow(), history);

    SetForegroundWindow(w.window.Handle());
    Pump(w.window);
    w.PressHistory(cancel);
    EXPECT_EQ(TextOf(history), L"Campaign History - 3 saves");
    EXPECT_EQ(GetForegroundWindow(), w.window.Handle());

    // Closed, it is gone; the next press opens a new one.
    SendMessageW(history, WM_CLOSE, 0, 0);
    Pump(w.window);
    EXPECT_EQ(w.History().Handle(), nullptr);
    w.PressHistory(TCampaignOnDisk::Names(2));
    EXPECT_TRUE(IsWindowVisible(w.History().Handle()));
    EXPECT_EQ(TextOf(w.History().Handle()), L"Campaign History - 2 saves");
}

TEST_F(WindowTest, TheHistoryWindowMovesItsFocusWithTabAndPressesItsButtonsWithEnter)
{
    TCampaignOnDisk campaign(2);
    THistoryUnderTest w;
    w.PressHistoryOf(campaign, 2);
    THistoryWindow& history = w.History();
    SetFocus(history.Control(kSavePicture));
    Pump(w.window);
    std::vector<int> visited;
    for (int i = 0; i < 12; ++i) {
        PostKey(GetFocus(), VK_TAB);
        Pump(w.window);
        visited.push_back(GetDlgCtrlID(GetFocus()));
    }
    // The Changes pane follows the history's text.
    EXPECT_EQ(visited, (std::vector<int>{kSaveTable, kPicture, kPictureText, kChangesFrom, kChangesTo, kChangesText,
                                         kChangesCopy, kZoomOut, kZoomIn, kActualSize, kWholePicture, kSavePicture}));
    for (const int id : std::initializer_list<int>{kSavePicture, kSaveTable}) {
        SetFocus(history.Control(id));
        TUser user;
        user.Then(Cancel(history.Control(kPictureText)));
        user.Play([&] {
            PostEnter(GetFocus(), false);
            Pump(w.window);
        });
        EXPECT_TRUE(user.Done()) << id;
        EXPECT_EQ(user.unexpected, std::vector<std::wstring>());
    }
}

TEST_F(WindowTest, SavePictureAndSaveTableWriteTheCoresSvgAPngOfTheChartAndTheHistorysCsvFile)
{
    TCampaignOnDisk campaign(4);
    THistoryUnderTest w;
    w.PressHistoryOf(campaign, 4);
    const THistory expected = HistoryOf(campaign.Paths(4));
    HWND text = w.History().Control(kPictureText);
    EXPECT_EQ(TextOf(w.History().Control(kSavePicture)), L"Save Picture");
    EXPECT_EQ(TextOf(w.History().Control(kSaveTable)), L"Save Table");

    TUser user;
    TSeenChooser pictures;
    TSeenChooser tables;
    user.Then(Choose(text, campaign.Path(L"chart.svg"), &pictures));
    w.PressInHistory(kSavePicture, user);
    user.Then(Choose(text, campaign.Path(L"chart")));  // a name without an extension gets ".png"
    w.PressInHistory(kSavePicture, user);
    user.Then(Choose(text, campaign.Path(L"table"), &tables));  // and for the table ".CSV"
    w.PressInHistory(kSaveTable, user);
    EXPECT_TRUE(user.Done());
    EXPECT_EQ(user.unexpected, std::vector<std::wstring>());
    EXPECT_EQ(pictures.types, (std::vector<std::wstring>{L"PNG picture (*.png)", L"SVG picture (*.svg)"}));
    EXPECT_EQ(tables.types, (std::vector<std::wstring>{L"CSV Excel files"}));

    // Byte for byte what tarvik-report --history writes for these saves.
    EXPECT_EQ(ReadAll(campaign.Path(L"chart.svg")), HistoryChartSvg(expected));
    EXPECT_EQ(ReadAll(campaign.Path(L"table.CSV")), HistoryCsv(expected));
    // The PNG holds the chart at its own width, as the SVG has it, not the view's.
    const TPixels saved = DecodePng(campaign.Path(L"chart.png"));
    const TDrawing own = w.History().View().LayOut([&](const TMeasureText& measure, const TTextLine& line) {
        return DrawHistoryChart(FirstBlockChart(expected), measure, line);
    });
    EXPECT_NE(own.width, w.History().View().Drawing().width);
    EXPECT_EQ(saved.width, own.width);
    EXPECT_EQ(saved.height, own.height);
    EXPECT_TRUE(saved.pixels == w.History().View().PictureOf(own).pixels);
    EXPECT_TRUE(w.History().Picture().pixels == saved.pixels);
}

TEST_F(WindowTest, AHistoryOfNoSaveReadShowsItsTextAloneAndSavesItsTableButNoPicture)
{
    TCampaignOnDisk campaign(1);
    WriteAll(campaign.Path(L"SAVE\\BROKEN.SAV"), "not a save");
    THistoryUnderTest w;
    w.window.RememberEFile(platform::WideToUtf8(campaign.Save(1)));
    w.PressHistory(L"\"BROKEN.SAV\"");
    const THistory expected = HistoryOf({platform::WideToUtf8(campaign.Path(L"SAVE\\BROKEN.SAV"))});
    ASSERT_EQ(CountsOf(expected).rows, 0u);
    HWND history = w.History().Handle();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(TextOf(history), L"Campaign History - 0 saves");
    EXPECT_EQ(w.HistoryText(), platform::Utf8ToWide(tarvik::HistoryText(expected)));
    EXPECT_FALSE(IsWindowEnabled(w.History().Control(kSavePicture)));
    EXPECT_FALSE(IsWindowVisible(w.History().View().Handle()));
    EXPECT_EQ(GetForegroundWindow(), history);
    EXPECT_NE(GetFocus(), w.History().Control(kSavePicture));

    TUser user;
    user.Then(Choose(w.History().Control(kPictureText), campaign.Path(L"table.csv")));
    w.PressInHistory(kSaveTable, user);
    EXPECT_TRUE(user.Done());
    EXPECT_EQ(ReadAll(campaign.Path(L"table.csv")), HistoryCsv(expected));

    // A history with saves read brings the chart and Save Picture back.
    w.PressHistory(TCampaignOnDisk::Names(1));
    EXPECT_TRUE(IsWindowEnabled(w.History().Control(kSavePicture)));
    EXPECT_TRUE(IsWindowVisible(w.History().View().Handle()));
}

struct THistoryRefusal {
    const char* name;
    int button;
    const wchar_t* target;  // in the campaign's folder
    const wchar_t* message;
};

void PrintTo(const THistoryRefusal& r, std::ostream* out)
{
    *out << r.name;
}

class HistorySaveRefusalTest : public WindowTest, public ::testing::WithParamInterface<THistoryRefusal> {};

TEST_P(HistorySaveRefusalTest, KeepsTheFileAndNamesTheCause)
{
    const THistoryRefusal& r = GetParam();
    TCampaignOnDisk campaign(2);
    std::wstring target = campaign.Path(r.target);
    const std::optional<std::string> before = ReadAll(target);
    ASSERT_TRUE(before);
    // A picture's name without ".png" or ".svg" gets the filter's extension: the save is
    // reached through a hard link of a picture's name.
    if (r.button == kSavePicture) {
        const std::wstring link = target + L".png";
        ASSERT_TRUE(CreateHardLinkW(link.c_str(), target.c_str(), nullptr));
        target = link;
    }
    THistoryUnderTest w;
    w.PressHistoryOf(campaign, 2);
    TUser user;
    TSeenBox seen;
    user.Then(Choose(w.History().Control(kPictureText), target));  // refused before anything is asked
    user.Then(Press(IDOK, &seen));
    w.PressInHistory(r.button, user);
    EXPECT_TRUE(user.Done());
    EXPECT_EQ(user.unexpected, std::vector<std::wstring>());
    EXPECT_EQ(seen.title, L"Error");
    EXPECT_EQ(seen.text, r.message);
    EXPECT_EQ(seen.icon, LoadIconW(nullptr, IDI_ERROR));
    EXPECT_NE(seen.detail.find(L"is one of the game's files"), std::wstring::npos) << platform::WideToUtf8(seen.detail);
    EXPECT_EQ(ReadAll(target), before);
}

INSTANTIATE_TEST_SUITE_P(
    EachSave, HistorySaveRefusalTest,
    ::testing::Values(
        THistoryRefusal{"TableOverASaveNamed", kSaveTable, L"SAVE\\R2.SAV", L"Could not save the CSV file."},
        THistoryRefusal{"TableOverTheGamesFile", kSaveTable, L"equip97.eqp", L"Could not save the CSV file."},
        THistoryRefusal{"PictureOverASaveNamed", kSavePicture, L"SAVE\\R1.SAV", L"Could not save the picture."},
        THistoryRefusal{"PictureOverTheCampaignFile", kSavePicture, L"SCENARIO\\CAMPAIGN.CAM",
                        L"Could not save the picture."}),
    [](const ::testing::TestParamInfo<THistoryRefusal>& info) { return std::string(info.param.name); });

TEST_F(WindowTest, TheHistoryWindowFollowsANewDensity)
{
    TCampaignOnDisk campaign(2);
    THistoryUnderTest w;
    w.PressHistoryOf(campaign, 2);
    HWND history = w.History().Handle();
    const int line = w.History().View().LineHeight();
    RECT suggested{10, 10, 10 + 1000, 10 + 740};
    SendMessageW(history, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    Pump(w.window);
    RECT frame{};
    GetWindowRect(history, &frame);
    EXPECT_EQ(frame.right - frame.left, 1000);
    EXPECT_EQ(frame.bottom - frame.top, 740);
    // The chart's texts half as large again, the chart laid out for them.
    EXPECT_GT(w.History().View().LineHeight(), line * 13 / 10);
    EXPECT_EQ(w.History().View().Picture().width, w.History().View().Drawing().width);
}

// Where `control` stands in the client area of `window`.
RECT PlaceIn(HWND window, HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// At either density and at any height of the window, from the screen's to far less than
// its controls need, no two of its controls overlap and each lies in its client area.
TEST_F(WindowTest, TheHistoryWindowsControlsNeverOverlapAtAnyDensityAndHeight)
{
    TCampaignOnDisk campaign(3);
    THistoryUnderTest w;
    w.PressHistoryOf(campaign, 3);
    HWND history = w.History().Handle();
    ASSERT_TRUE(IsWindowVisible(GetDlgItem(history, kChangesCopy)));
    for (const UINT dpi : {96u, 144u}) {
        RECT suggested{0, 0, 1024, 768};
        SendMessageW(history, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        Pump(w.window);
        for (const int height : {768, 600, 480, 360, 240, 120}) {
            SCOPED_TRACE(testing::Message() << dpi << " dots per inch, " << height << " pixels high");
            SetWindowPos(history, nullptr, 0, 0, 1024, height, SWP_NOZORDER | SWP_NOACTIVATE);
            Pump(w.window);
            RECT client{};
            GetClientRect(history, &client);
            std::vector<std::pair<int, RECT>> shown;
            for (HWND child = GetWindow(history, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
                if (IsWindowVisible(child))
                    shown.emplace_back(GetDlgCtrlID(child), PlaceIn(history, child));
            ASSERT_GT(shown.size(), 6u);
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const RECT& r = shown[i].second;
                EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
                    << shown[i].first << " at " << r.left << ", " << r.top << " to " << r.right << ", " << r.bottom
                    << " in " << client.right << " x " << client.bottom;
                for (std::size_t j = i + 1; j < shown.size(); ++j) {
                    RECT both{};
                    EXPECT_FALSE(IntersectRect(&both, &r, &shown[j].second))
                        << shown[i].first << " and " << shown[j].first << " at " << both.left << ", " << both.top
                        << " to " << both.right << ", " << both.bottom;
                }
            }
        }
    }
}

// A picture window of either kind, opened from the main window with a picture or with
// its text alone (a map that cannot be made, a history of no save read).
struct TPictureCase {
    const char* name;
    bool history;  // the history window, else the map window
    bool picture;
};

void PrintTo(const TPictureCase& c, std::ostream* out)
{
    *out << c.name;
}

struct TOpenedPicture : THistoryUnderTest {
    TGameOnDisk game{LeadOn};
    TGameOnDisk noMap{[](TSmallGame& g) {
                          LeadOn(g);
                          g.scenarioTexts.erase("OPENING.txt");
                      },
                      "SAVE/NOMAP.SAV"};
    TCampaignOnDisk campaign{2};
    TPictureWindow* opened = nullptr;

    explicit TOpenedPicture(const TPictureCase& c)
    {
        SetCursorPos(0, 0);  // the mouse away from the pictures, which follow it
        game.Write();
        noMap.Write();
        if (c.history) {
            window.RememberEFile(platform::WideToUtf8(campaign.Save(1)));
            WriteAll(campaign.Path(L"SAVE\\BROKEN.SAV"), "not a save");
            PressHistory(c.picture ? TCampaignOnDisk::Names(2) : std::wstring(L"\"BROKEN.SAV\""));
            opened = &History();
        } else {
            EXPECT_EQ(RunOn(game.EFile()), TRunEnd::Reported);
            PressMap();
            if (!c.picture)
                EXPECT_EQ(RunOn(noMap.EFile()), TRunEnd::Reported);
            opened = &Map();
        }
    }
    void Press(int id)
    {
        SendMessageW(opened->Control(id), BM_CLICK, 0, 0);
        Pump(window);
    }
};

class PictureWindowTest : public WindowTest, public ::testing::WithParamInterface<TPictureCase> {};

TEST_P(PictureWindowTest, HasTheZoomButtonsAndSavePictureInARowEnabledOnlyWithAPicture)
{
    const TPictureCase c = GetParam();
    TOpenedPicture w(c);
    TPictureWindow& window = *w.opened;
    ASSERT_NE(window.Handle(), nullptr);
    EXPECT_EQ(IsWindowVisible(window.View().Handle()) != FALSE, c.picture);
    const std::vector<std::pair<int, std::wstring>> buttons = {{kZoomOut, L"Zoom Out"},
                                                               {kZoomIn, L"Zoom In"},
                                                               {kActualSize, L"Actual Size"},
                                                               {kWholePicture, L"Whole Picture"},
                                                               {kSavePicture, L"Save Picture"}};
    RECT client{};
    GetClientRect(window.Handle(), &client);
    LONG reached = 0;
    for (const auto& [id, caption] : buttons) {
        HWND button = window.Control(id);
        EXPECT_EQ(TextOf(button), caption);
        EXPECT_EQ(IsWindowEnabled(button) != FALSE, c.picture) << platform::WideToUtf8(caption);
        // Left to right, none over another, each wide enough for its caption.
        const RECT at = PlaceIn(window.Handle(), button);
        EXPECT_GT(at.left, reached) << platform::WideToUtf8(caption);
        EXPECT_LE(at.right, client.right);
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0));
        EXPECT_GE(at.right - at.left, CaptionWidth(button, font) + 8) << platform::WideToUtf8(caption);
        reached = at.right;
    }
    if (!c.picture)
        return;

    w.Press(kActualSize);
    EXPECT_EQ(window.Zoom(), 1.0);
    w.Press(kZoomIn);
    EXPECT_EQ(window.Zoom(), 1.25);
    w.Press(kZoomOut);
    w.Press(kZoomOut);
    EXPECT_DOUBLE_EQ(window.Zoom(), 0.8);
    // Whole Picture in a window too small for the picture at actual size: all of it in
    // view, from its top left corner.
    SetWindowPos(window.Handle(), nullptr, 0, 0, 360, 420, SWP_NOMOVE | SWP_NOZORDER);
    Pump(w.window);
    w.Press(kZoomIn);
    w.Press(kWholePicture);
    const TDrawing& drawing = window.Drawing();
    RECT view{};
    GetClientRect(window.View().Handle(), &view);
    EXPECT_LT(window.Zoom(), 1.0);
    EXPECT_GE(view.right, std::lround(drawing.width * window.Zoom()));
    EXPECT_GE(view.bottom, std::lround(drawing.height * window.Zoom()));
    EXPECT_EQ(window.ScrollPosition().x, 0);
    EXPECT_EQ(window.ScrollPosition().y, 0);
}

TEST_P(PictureWindowTest, TabIntoTheTextBoxPutsTheCaretAtTheStartAndSelectsNothing)
{
    const TPictureCase c = GetParam();
    TOpenedPicture w(c);
    TPictureWindow& window = *w.opened;
    HWND text = window.Control(kPictureText);
    ASSERT_GT(GetWindowTextLengthW(text), 0);
    // From the control before the box: the picture, or the last button still enabled.
    SetFocus(c.picture ? window.View().Handle() : GetNextDlgTabItem(window.Handle(), text, TRUE));
    Pump(w.window);
    PostKey(GetFocus(), VK_TAB);
    Pump(w.window);
    ASSERT_EQ(GetFocus(), text);
    DWORD start = 1;
    DWORD end = 1;
    SendMessageW(text, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u);
}

INSTANTIATE_TEST_SUITE_P(EachWindow, PictureWindowTest,
                         ::testing::Values(TPictureCase{"MapWithItsPicture", false, true},
                                           TPictureCase{"MapThatCannotBeMade", false, false},
                                           TPictureCase{"HistoryWithItsChart", true, true},
                                           TPictureCase{"HistoryOfNoSaveRead", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, TabIntoTheReportPutsTheCaretAtTheStartAndSelectsNothing)
{
    TGameOnDisk game(LeadOn);
    game.Write();
    TMapUnderTest w;
    ASSERT_EQ(w.RunOn(game.EFile()), TRunEnd::Reported);
    ASSERT_GT(GetWindowTextLengthW(w.Memo()), 0);
    SetForegroundWindow(w.window.Handle());
    SetFocus(w.window.Control(kLoadButton));
    Pump(w.window);
    PostKey(GetFocus(), VK_TAB);
    Pump(w.window);
    ASSERT_EQ(GetFocus(), w.Memo());
    DWORD start = 1;
    DWORD end = 1;
    SendMessageW(w.Memo(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u);
}

// The key to the map's lines at the window's widths: all of its text, wrapped onto as
// many lines as it needs beside or below the buttons, never cut and never over the
// buttons or the picture.
TEST_F(WindowTest, TheMapsKeyWrapsOntoTheLinesItNeedsAtEveryWidth)
{
    TOpenedPicture w({"MapWithItsPicture", false, true});
    TMapWindow& map = w.Map();
    HWND key = map.Control(kMapKey);
    EXPECT_EQ(TextOf(key), DecodeWindows1252(kMapLegend));
    EXPECT_EQ(GetWindowLongW(key, GWL_STYLE) & (SS_TYPEMASK | SS_ELLIPSISMASK), SS_LEFT);
    for (const int width : {1000, 900, 640, 420}) {
        SetWindowPos(map.Handle(), nullptr, 0, 0, width, 640, SWP_NOMOVE | SWP_NOZORDER);
        Pump(w.window);
        RECT client{};
        GetClientRect(map.Handle(), &client);
        const RECT at = PlaceIn(map.Handle(), key);
        HDC dc = GetDC(key);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(key, WM_GETFONT, 0, 0)));
        TEXTMETRICW font{};
        GetTextMetricsW(dc, &font);
        const std::wstring text = TextOf(key);
        RECT needs{0, 0, at.right - at.left, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needs, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        SIZE whole{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &whole);
        SelectObject(dc, old);
        ReleaseDC(key, dc);
        EXPECT_LE(needs.right, at.right - at.left) << width;
        EXPECT_GE(at.bottom - at.top, needs.bottom) << width;
        EXPECT_GE(at.left, 0) << width;
        EXPECT_LE(at.right, client.right) << width;
        // As many lines as the text takes at this width.
        EXPECT_GE((at.bottom - at.top) / font.tmHeight, whole.cx / (at.right - at.left)) << width;
        for (const int id : {kZoomOut, kZoomIn, kActualSize, kWholePicture, kSavePicture, kPicture})
            EXPECT_FALSE(Overlap(at, PlaceIn(map.Handle(), map.Control(id)))) << width << " " << id;
    }
}

TEST_F(WindowTest, TheMapOpensAtActualSizeWithTheCurrentScenarioInView)
{
    TOpenedPicture w({"MapWithItsPicture", false, true});
    TMapWindow& map = w.Map();
    EXPECT_EQ(map.Zoom(), 1.0);
    ASSERT_FALSE(map.Layout().boxes.empty());
    const TRect& current = map.Layout().boxes.front().rect;
    RECT view{};
    GetClientRect(map.View().Handle(), &view);
    const POINT scroll = map.ScrollPosition();
    EXPECT_GE(current.left, scroll.x);
    EXPECT_LE(current.Right(), scroll.x + view.right);
    EXPECT_GE(current.top, scroll.y);
    EXPECT_LE(current.Bottom(), scroll.y + view.bottom);
}

// Both windows at 96 and 144 dots per inch on the 1024 x 768 screen, placed while hidden
// and then shown and framed: the main window at its designed place, moved just enough to
// lie wholly on the work area; a picture window as large as its picture at actual size
// asks, placed by the picture windows' rule, never off the work area and never over the
// main window's row. Each is moved and sized as it shows, as a window manager may do as
// it frames it, and the rule places it again.
struct TPlaceCase {
    const char* name;
    bool history;
    UINT dpi;
};

void PrintTo(const TPlaceCase& c, std::ostream* out)
{
    *out << c.name;
}

class WindowPlaceTest : public WindowTest, public ::testing::WithParamInterface<TPlaceCase> {};

TEST_P(WindowPlaceTest, BothWindowsLieOnTheWorkAreaAndThePictureWindowStaysClearOfTheRowOnceFramed)
{
    const TPlaceCase c = GetParam();
    TOpenedPicture w({c.name, c.history, true});
    TPictureWindow& picture = *w.opened;
    HWND main = w.window.Handle();
    for (HWND window : {picture.Handle(), main}) {
        ShowWindow(window, SW_HIDE);
        RECT suggested{};
        GetWindowRect(window, &suggested);
        if (c.dpi != 96)
            SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi), reinterpret_cast<LPARAM>(&suggested));
    }
    const auto framedElsewhere = [](HWND window) {
        RECT at{};
        GetWindowRect(window, &at);
        SetWindowPos(window, nullptr, at.left - 60, at.top + 300, at.right - at.left + 90, at.bottom - at.top - 40,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    };
    w.window.PlaceOnWorkArea();
    ShowWindow(main, SW_SHOWNORMAL);
    framedElsewhere(main);
    Pump(w.window);
    picture.Open(main, w.window.RowBand());
    picture.Place();
    picture.ToFront();
    framedElsewhere(picture.Handle());
    Pump(w.window);

    const RECT workArea = WorkAreaOf(main);
    const TRect work{workArea.left, workArea.top, workArea.right - workArea.left, workArea.bottom - workArea.top};
    const auto onWorkArea = [&](const TRect& r) {
        return r.left >= work.left && r.top >= work.top && r.Right() <= work.Right() && r.Bottom() <= work.Bottom();
    };
    const TRect mainPlace = ScreenRectOf(main);
    EXPECT_TRUE(onWorkArea(mainPlace));
    EXPECT_EQ(mainPlace, PlaceMainWindow(work, c.dpi / 96.0, mainPlace.width, mainPlace.height));
    if (c.dpi == 96)
        EXPECT_EQ(mainPlace, (TRect{148, 101, mainPlace.width, 332}));

    const TRect placed = ScreenRectOf(picture.Handle());
    EXPECT_TRUE(onWorkArea(placed));
    const SIZE wanted = picture.WantedSize();
    EXPECT_GT(wanted.cx, picture.Drawing().width);
    EXPECT_GT(wanted.cy, picture.Drawing().height);
    const TRect band = w.window.RowBand();
    EXPECT_EQ(placed, PlacePictureWindow(work, mainPlace, band, wanted.cx, wanted.cy));
    const RECT row{std::max(band.left, work.left), std::max(band.top, work.top), std::min(band.Right(), work.Right()),
                   std::min(band.Bottom(), work.Bottom())};
    EXPECT_FALSE(Overlap(row, {placed.left, placed.top, placed.Right(), placed.Bottom()}));
    EXPECT_FALSE(Overlap(PlaceIn(nullptr, w.window.Control(kLoadButton)),
                         {placed.left, placed.top, placed.Right(), placed.Bottom()}));
}

INSTANTIATE_TEST_SUITE_P(EachWindowAndDensity, WindowPlaceTest,
                         ::testing::Values(TPlaceCase{"MapAt96", false, 96}, TPlaceCase{"MapAt144", false, 144},
                                           TPlaceCase{"HistoryAt96", true, 96}, TPlaceCase{"HistoryAt144", true, 144}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window asked to stand somewhere on a 1024 x 768 work area, and where it goes once
// framed, for the rectangle and the frame as seen that it then has.
TEST(PlacedAgainTest, PutsTheFrameAsSeenWhereTheRuleSaysForTheSizeItTakes)
{
    const TRect work{0, 0, 1024, 768};
    const TFramePlace place = [&](int width, int height) { return PlaceMainWindow(work, 1.0, width, height); };
    const TRect designed{148, 101, 500, 332};
    const struct {
        const char* name;
        TRect asked;
        TRect rect;
        TRect seen;
        std::optional<TRect> to;
    } cases[] = {
        {"framed as assumed", designed, designed, designed, std::nullopt},
        {"moved off the work area as framed", designed, {900, 600, 500, 332}, {900, 600, 500, 332}, designed},
        {"sized down as framed", designed, {148, 101, 400, 300}, {148, 101, 400, 300}, designed},
        // Borders for resizing that are not drawn: the frame as drawn at the place.
        {"with invisible borders", designed, designed, {155, 101, 486, 325}, TRect{141, 101, 500, 332}},
        // A frame drawn around the rectangle (a window manager's: 20 pixels of caption, a
        // pixel on the other sides): at the place, the rectangle inside it.
        {"with a frame outside it", designed, designed, {147, 81, 502, 353}, TRect{149, 121, 500, 332}},
        // Too tall for the work area with that frame: as tall as the work area lets it be.
        {"too tall with its frame",
         {148, 0, 500, 760},
         {148, 0, 500, 760},
         {147, -20, 502, 781},
         TRect{149, 20, 500, 747}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlacedAgain(c.asked, c.rect, c.seen, place), c.to) << c.name;
}

// A number drawn at the zooms a player picks: the gaps from one digit to the next,
// measured in the view's pixels, differ by at most one pixel.
TEST_F(WindowTest, DigitsStandEvenlyInADrawnNumberAtEveryZoom)
{
    TOpenedPicture w({"MapWithItsPicture", false, true});
    TDrawingView& view = w.Map().View();
    TDrawing drawing;
    drawing.width = 400;
    drawing.height = 60;
    TDrawnText number;
    number.x = 10;
    number.baseline = 30;
    number.text = "111111111111";
    drawing.items.push_back(number);
    view.Show(drawing);
    for (const double zoom : {0.5, 0.75, 1.0, 1.5, 2.0}) {
        view.SetView(zoom, 0, 0);
        Pump(w.window);
        const TPixels shown = view.InView();
        ASSERT_GT(shown.width, 0);
        // The columns with ink (small text is drawn light), and where each digit's run of
        // them starts.
        std::vector<int> starts;
        bool inked = false;
        for (int x = 0; x < shown.width; ++x) {
            bool ink = false;
            for (int y = 0; y < std::min(shown.height, static_cast<int>(60 * zoom)); ++y)
                ink = ink || Lightness(shown.At(x, y)) < 192;
            if (ink && !inked)
                starts.push_back(x);
            inked = ink;
        }
        ASSERT_EQ(starts.size(), number.text.size()) << zoom;
        std::vector<int> gaps;
        for (std::size_t i = 1; i < starts.size(); ++i)
            gaps.push_back(starts[i] - starts[i - 1]);
        EXPECT_LE(*std::max_element(gaps.begin(), gaps.end()) - *std::min_element(gaps.begin(), gaps.end()), 1) << zoom;
    }
}

// A text drawn as wide as the layout measured it, at 96 and at 144 dots per inch: the
// drawing's sizes are the density's already.
TEST_F(WindowTest, TextIsDrawnAsWideAsTheLayoutMeasuredItAtEachDensity)
{
    TOpenedPicture w({"MapWithItsPicture", false, true});
    TDrawingView& view = w.Map().View();
    for (const UINT dpi : {96u, 144u}) {
        view.ApplyDpi(dpi);
        const TDrawing drawing = view.LayOut([](const TMeasureText& measure, const TTextLine& line) {
            TDrawing made;
            made.width = 800;
            made.height = 3 * line.pixels;
            TDrawnText text;
            text.x = 10;
            text.baseline = 2 * line.pixels;
            text.size = line.pixels;
            text.text = "2: Harvest Storm, cap 1500";
            text.width = measure(text.text);
            made.items.push_back(text);
            return made;
        });
        const auto& text = std::get<TDrawnText>(drawing.items.front());
        const TPixels picture = view.PictureOf(drawing);
        int first = picture.width;
        int last = -1;
        for (int x = 0; x < picture.width; ++x)
            for (int y = 0; y < picture.height; ++y)
                if (Lightness(picture.At(x, y)) < 192) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        EXPECT_GE(first, text.x) << dpi;
        EXPECT_LT(last, text.x + text.width) << dpi;
        EXPECT_GT(last - first, text.width * 4 / 5) << dpi;
    }
}

// A dashed line in the lengths its style gives, as the saved picture draws them, scaled
// for the density as its width is: the chart's lines tell themselves apart by them.
TEST_F(WindowTest, ADashedLineIsDrawnInItsOwnLengthsAtEachDensity)
{
    TOpenedPicture w({"MapWithItsPicture", false, true});
    TDrawingView& view = w.Map().View();
    struct TCase {
        UINT dpi;
        std::array<std::uint8_t, 4> dashes;
        int on, off;  // device pixels of the first whole dash and the gap after it
    };
    for (const TCase& c : {TCase{96, {8, 4, 0, 0}, 8, 4}, TCase{144, {8, 4, 0, 0}, 12, 6},
                           TCase{96, {3, 3, 0, 0}, 3, 3}, TCase{96, {}, 6, 4}, TCase{144, {}, 9, 6}}) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dots per inch, dash " << int{c.dashes[0]});
        view.ApplyDpi(c.dpi);
        const TDrawing drawing = view.LayOut([&](const TMeasureText&, const TTextLine&) {
            TDrawing made;
            made.width = 200;
            made.height = 20;
            TDrawnLine line;
            line.points = {{10, 10}, {190, 10}};
            line.style.width = 2;
            line.style.dashed = true;
            line.style.dashes = c.dashes;
            made.items.push_back(line);
            return made;
        });
        const TPixels picture = view.PictureOf(drawing);
        const auto dark = [&](int x) { return Lightness(picture.At(x, 10)) < 128; };
        std::vector<int> runs;  // lengths of dark and light runs in turn, from the first dark
        int x = 0;
        while (x < picture.width && !dark(x))
            ++x;
        while (x < picture.width && runs.size() < 4) {
            const bool on = dark(x);
            int length = 0;
            while (x < picture.width && dark(x) == on) {
                ++length;
                ++x;
            }
            runs.push_back(length);
        }
        ASSERT_GE(runs.size(), 4u);
        // The first dash starts at the line's start; the second pair is whole.
        EXPECT_NEAR(runs[2], c.on, 1);
        EXPECT_NEAR(runs[3], c.off, 1);
    }
}

// The chooser of saves hands back any number of them: more names typed at once than a
// fixed room of 1000 held come back whole, in their order, each in the folder the
// chooser starts in (5,000 do as well, in about a minute and a half under Wine).
TEST_F(WindowTest, TheChooserOfSavesTakesMoreThanAThousandSavesAtOnce)
{
    const std::wstring folder = TempFolder();
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    constexpr int kCount = 1001;
    std::wstring names;
    for (int i = 1; i <= kCount; ++i) {
        const std::wstring name = L"S" + std::to_wstring(i) + L".SAV";
        WriteAll(folder + L"\\" + name, "");
        names += L"\"" + name + L"\" ";
    }
    std::vector<std::string> chosen;
    {
        TWindowUnderTest w;
        w.window.RememberEFile(platform::WideToUtf8(folder + L"\\S1.SAV"));
        TUser user;
        user.Then(Choose(w.Memo(), names));
        user.Play([&] { chosen = w.window.ChooseSaves(); });
        EXPECT_TRUE(user.Done());
        EXPECT_EQ(user.unexpected, std::vector<std::wstring>());
    }
    ASSERT_EQ(chosen.size(), static_cast<std::size_t>(kCount));
    for (const int i : {1, 2, kCount})
        EXPECT_TRUE(SamePath(platform::Utf8ToWide(chosen[static_cast<std::size_t>(i - 1)]),
                             folder + L"\\S" + std::to_wstring(i) + L".SAV"))
            << chosen[static_cast<std::size_t>(i - 1)];
    std::error_code ignored;
    fs::remove_all(fs::path(folder), ignored);
}

// Pointing at a save's point in the chart shows its name, scenario and figures beside
// the buttons; pointing away from every save shows what to do.
TEST_F(WindowTest, PointingAtASaveInTheChartShowsItsFigures)
{
    TCampaignOnDisk campaign(3);
    THistoryUnderTest w;
    SetCursorPos(0, 0);  // the mouse away from the chart, which follows it
    w.PressHistoryOf(campaign, 3);
    EXPECT_EQ(TextOf(w.History().Control(kPointedSave)), kNoSavePointed);
    THistoryWindow& history = w.History();
    const THistoryChart& chart = history.Chart();
    ASSERT_EQ(chart.saveX.size(), 3u);
    const THistoryChartData data = FirstBlockChart(HistoryOf(campaign.Paths(3)));
    HWND figures = history.Control(kPointedSave);
    const auto pointAt = [&](int x) {
        const POINT scroll = history.ScrollPosition();
        const int atX = static_cast<int>(std::lround(x * history.Zoom())) - scroll.x;
        const int atY = static_cast<int>(std::lround((chart.plot.top + 4) * history.Zoom())) - scroll.y;
        SendMessageW(history.View().Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(atX, atY));
        Pump(w.window);
    };
    for (std::size_t k = 0; k < 3; ++k) {
        pointAt(chart.saveX[k]);
        EXPECT_EQ(TextOf(figures), platform::Utf8ToWide(HistoryPointText(data, k))) << k;
    }
    // Left of the first save by its spacing: no save.
    const int away = chart.saveX[0] - (chart.saveX[1] - chart.saveX[0]);
    ASSERT_FALSE(HistorySaveAt(chart, away).has_value());
    pointAt(away);
    EXPECT_EQ(TextOf(figures), kNoSavePointed);
    // The figures stand clear of the buttons and the chart, whole.
    const RECT at = PlaceIn(history.Handle(), figures);
    EXPECT_FALSE(Overlap(at, PlaceIn(history.Handle(), history.Control(kSaveTable))));
    EXPECT_FALSE(Overlap(at, PlaceIn(history.Handle(), history.View().Handle())));
}

// Reading that has taken a second shows a bar of the saves read, drawn at once over the
// main window; it goes before the history shows.
TEST_F(WindowTest, AReadingThatTakesASecondShowsItsProgressUntilTheHistoryShows)
{
    TCampaignOnDisk campaign(3);
    WriteAll(campaign.Path(L"SAVE\\BROKEN.SAV"), "not a save");
    THistoryUnderTest w;
    w.window.RememberEFile(platform::WideToUtf8(campaign.Save(1)));
    std::chrono::steady_clock::time_point now{};
    std::vector<std::wstring> seen;  // the bar each time the clock is read
    bool drawn = true;
    bool onWorkArea = true;
    w.window.SetHistoryReading(
        [&] {
            const TReadingProgress& progress = w.window.ReadingProgress();
            HWND bar = progress.Control(kReadingBar);
            if (progress.Handle() == nullptr || !IsWindowVisible(progress.Handle())) {
                seen.push_back(L"none");
            } else {
                seen.push_back(std::to_wstring(SendMessageW(bar, PBM_GETPOS, 0, 0)) + L" of " +
                               std::to_wstring(SendMessageW(bar, PBM_GETRANGE, FALSE, 0)) + L", " +
                               TextOf(progress.Control(kReadingLabel)));
                drawn =
                    drawn && !GetUpdateRect(progress.Handle(), nullptr, FALSE) && !GetUpdateRect(bar, nullptr, FALSE);
                const RECT work = WorkAreaOf(w.window.Handle());
                RECT at{};
                GetWindowRect(progress.Handle(), &at);
                onWorkArea = onWorkArea && at.left >= work.left && at.top >= work.top && at.right <= work.right &&
                             at.bottom <= work.bottom;
                EXPECT_EQ(TextOf(progress.Handle()), L"Campaign History");
                EXPECT_EQ(GetWindow(progress.Handle(), GW_OWNER), w.window.Handle());
            }
            now += std::chrono::milliseconds(600);
            return now;
        },
        1);
    w.PressHistory(L"\"R1.SAV\" \"R2.SAV\" \"R3.SAV\" \"BROKEN.SAV\"");
    ASSERT_NE(w.History().Handle(), nullptr);
    // The clock is read as the reading starts and after each save but the last: the bar
    // shows from the second save, when a second has passed.
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"none", L"none", L"none", L"2 of 4, Reading the saves: 2 of 4"}));
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(onWorkArea);
    EXPECT_EQ(w.window.ReadingProgress().Handle(), nullptr);
    EXPECT_EQ(TextOf(w.History().Handle()), L"Campaign History - 3 saves");
}

// A CSV file is never saved under a save's name, new or not: the report's and the
// history's table alike are refused before anything is asked, and nothing is written.
class CsvNamedAsASaveTest : public WindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CsvNamedAsASaveTest, IsRefusedAndNothingIsWritten)
{
    const bool history = GetParam();
    TCampaignOnDisk campaign(2);
    const std::wstring target = campaign.Path(L"SAVE\\OTHER.sav");
    THistoryUnderTest w;
    TUser user;
    TSeenBox seen;
    if (history) {
        w.PressHistoryOf(campaign, 2);
        user.Then(Choose(w.History().Control(kPictureText), target));
        user.Then(Press(IDOK, &seen));
        w.PressInHistory(kSaveTable, user);
    } else {
        user.Then(Choose(w.Memo(), campaign.Save(1)));
        user.Then(Press(IDYES));
        user.Then(Choose(w.Memo(), target));
        user.Then(Press(IDOK, &seen));
        w.PressButton(user);
    }
    EXPECT_TRUE(user.Done());
    EXPECT_EQ(user.unexpected, std::vector<std::wstring>());
    EXPECT_EQ(seen.title, L"Error");
    EXPECT_EQ(seen.text, L"Could not save the CSV file.");
    EXPECT_NE(seen.detail.find(L"OTHER.sav"), std::wstring::npos) << platform::WideToUtf8(seen.detail);
    EXPECT_EQ(GetFileAttributesW(target.c_str()), INVALID_FILE_ATTRIBUTES);
}

INSTANTIATE_TEST_SUITE_P(BothWindows, CsvNamedAsASaveTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "History" : "Report"); });

// The chart opens at actual size (12-pixel text at 96 dots per inch) drawn for the view's
// width, and is drawn again for each new width of the window, narrower or wider than its
// own, never wider than a chart may be: both scales stay in view.
TEST_F(WindowTest, TheHistorysChartIsDrawnForTheViewsWidthAtActualSizeWithBothScalesInView)
{
    TCampaignOnDisk campaign(12);
    THistoryUnderTest w;
    SetCursorPos(0, 0);
    w.PressHistoryOf(campaign, 12);
    THistoryWindow& history = w.History();
    const auto inView = [&](const char* when) {
        RECT view{};
        GetClientRect(history.View().Handle(), &view);
        const TDrawing& drawing = history.Drawing();
        EXPECT_EQ(history.Zoom(), 1.0) << when;
        EXPECT_EQ(history.ScrollPosition().x, 0) << when;
        // From the top where all of it fits the view, else with the plot in view.
        const TRect& plot = history.Chart().plot;
        const LONG y = history.ScrollPosition().y;
        if (drawing.height <= view.bottom) {
            EXPECT_EQ(y, 0) << when;
        } else {
            EXPECT_LE(y, plot.top) << when;
            EXPECT_GE(y + view.bottom, plot.Bottom()) << when;
        }
        EXPECT_LE(drawing.width, view.right) << when;
        EXPECT_LE(drawing.width, kHistoryChartMostWidth) << when;
        EXPECT_EQ(history.Chart().drawing.width, drawing.width) << when;
        // Every text at 12 pixels, and the right scale's labels wholly in view.
        int right = 0;
        for (const TDrawnItem& item : drawing.items) {
            const auto* text = std::get_if<TDrawnText>(&item);
            if (text == nullptr)
                continue;
            EXPECT_EQ(text->size, 12) << when << " " << text->text;
            for (const TDataAttribute& data : text->data)
                if (data.name == "axis" && data.value == "right")
                    right = std::max(right, text->x + text->width);
        }
        EXPECT_GT(right, 0) << when;
        EXPECT_LE(right, view.right) << when;
        return drawing.width;
    };
    const int opened = inView("opened");
    SetWindowPos(history.Handle(), nullptr, 0, 0, 2000, 700, SWP_NOMOVE | SWP_NOZORDER);
    Pump(w.window);
    const int wide = inView("wide");
    SetWindowPos(history.Handle(), nullptr, 0, 0, 560, 700, SWP_NOMOVE | SWP_NOZORDER);
    Pump(w.window);
    const int narrow = inView("narrow");
    EXPECT_LT(narrow, opened);
    EXPECT_GT(wide, opened);

    // Opened in a view less tall than the chart: the plot, both scales' span, in view.
    SetWindowPos(history.Handle(), nullptr, 0, 0, 700, 540, SWP_NOMOVE | SWP_NOZORDER);
    Pump(w.window);
    w.PressHistory(TCampaignOnDisk::Names(12));
    RECT view{};
    GetClientRect(history.View().Handle(), &view);
    const TRect& plot = history.Chart().plot;
    ASSERT_LT(view.bottom, history.Drawing().height);
    ASSERT_LE(plot.height, view.bottom);
    EXPECT_EQ(history.Zoom(), 1.0);
    EXPECT_EQ(history.ScrollPosition().x, 0);
    EXPECT_LE(history.ScrollPosition().y, plot.top);
    EXPECT_GE(history.ScrollPosition().y + view.bottom, plot.Bottom());
    // Sized again, as a window manager may do as it shows the window: still in view.
    const LONG scrolled = history.ScrollPosition().y;
    EXPECT_GT(scrolled, 0);
    SetWindowPos(history.Handle(), nullptr, 0, 0, 701, 540, SWP_NOMOVE | SWP_NOZORDER);
    Pump(w.window);
    EXPECT_EQ(history.ScrollPosition().y, scrolled);
}

// Needs no window: the bar's state is filled in by hand, with a thumb position that differs from
// the current one so that the two cannot be confused.
TEST(ScrollingTest, ARequestMovesByALineOrAPageOrToTheThumbOrAnEndAndAnEndOfScrollingNowhere)
{
    // A bar of 0-999 showing 300 at 400, its thumb dragged to 650; a line of 20.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.nMin = 0;
    info.nMax = 999;
    info.nPage = 300;
    info.nPos = 400;
    info.nTrackPos = 650;
    const struct {
        WORD request;
        std::optional<int> position;
    } cases[] = {
        {SB_LINEUP, 380},   {SB_LINEDOWN, 420},   {SB_PAGEUP, 100},
        {SB_PAGEDOWN, 700}, {SB_THUMBTRACK, 650}, {SB_THUMBPOSITION, 650},
        {SB_TOP, 0},        {SB_BOTTOM, 999},     {SB_ENDSCROLL, std::nullopt},
    };
    // The high word carries 123 as a drag would carry a position there; it must be ignored in
    // favour of nTrackPos, which is not limited to 16 bits.
    for (const auto& c : cases)
        EXPECT_EQ(RequestedScrollPosition(info, MAKEWPARAM(c.request, 123), 20), c.position) << c.request;
    // Not clamped: the window keeps its view inside the picture.
    info.nPos = 10;
    // A page up from 10 gives 10 - 300 = -290.
    EXPECT_EQ(RequestedScrollPosition(info, SB_PAGEUP, 20), -290);
}

struct TDecodeCase {
    std::string bytes;
    std::wstring text;
};

// An object behind a window of a class of its own: it notes each message it is handed.
class TProbeWindow final : public TBaseWindow<TProbeWindow> {
public:
    // One message and the handle the object had when it arrived, which shows whether the handle
    // was already set for the first message and still set for the last.
    struct TSeen {
        UINT message;
        HWND window;  // Handle() when it came
    };
    std::vector<TSeen> seen;

    // Passes everything on to the system after noting it, so the window is created and destroyed
    // as usual. It relies on window_ being set before the first call.
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
    {
        seen.push_back({message, window_});
        return DefWindowProcW(window_, message, wParam, lParam);
    }
};

// The object is handed over as the creation parameter. It must be tied to the window from
// WM_NCCREATE on and stay so through WM_NCDESTROY, after which its handle is cleared.
TEST(BaseWindowTest, HandsEveryMessageFromTheFirstToTheLastToTheObjectThatMadeTheWindow)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    ASSERT_TRUE(RegisterWindowClass(instance, L"TarvikProbe", TBaseWindow<TProbeWindow>::WindowProc));
    TProbeWindow probe;
    HWND window = CreateWindowExW(0, L"TarvikProbe", L"probe", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  instance, &probe);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(probe.Handle(), window);
    ASSERT_FALSE(probe.seen.empty());
    EXPECT_EQ(probe.seen.front().message, static_cast<UINT>(WM_NCCREATE));
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"renamed"));
    EXPECT_EQ(probe.seen.back().message, static_cast<UINT>(WM_SETTEXT));

    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_EQ(probe.seen.back().message, static_cast<UINT>(WM_NCDESTROY));
    for (const TProbeWindow::TSeen& seen : probe.seen)
        EXPECT_EQ(seen.window, window) << "message " << seen.message;
    EXPECT_EQ(probe.Handle(), nullptr);

    // A window of the class made without an object behind it is the system's alone.
    const std::size_t before = probe.seen.size();
    // Without a creation parameter the class's window procedure has no object to call; creation
    // must still succeed, and the earlier object must not receive the messages.
    HWND bare = CreateWindowExW(0, L"TarvikProbe", L"bare", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                instance, nullptr);
    ASSERT_NE(bare, nullptr);
    DestroyWindow(bare);
    EXPECT_EQ(probe.seen.size(), before);
    // The class is taken back so that its name is free again in this process.
    UnregisterClassW(L"TarvikProbe", instance);
}

// The cases cover the range 0x80 to 0x9F, where Windows-1252 differs from Latin-1, the five bytes
// there that have no character of their own and keep their value, and a null inside the text,
// which must not end it.
TEST(TextTest, Windows1252BytesReadAsTheirCharacters)
{
    const TDecodeCase cases[] = {
        {"Tank; 10 bars\r\n", L"Tank; 10 bars\r\n"},
        {"R\xE4uber", L"R\u00e4uber"},
        {"\x80", L"\u20ac"},
        {"\x93x\x94", L"\u201cx\u201d"},
        {"\x9F", L"\u0178"},
        {"\x81\x8D\x8F\x90\x9D", L"\u0081\u008d\u008f\u0090\u009d"},
        {"\xFF", L"\u00ff"},
        {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const TDecodeCase& c : cases)
        EXPECT_EQ(DecodeWindows1252(c.bytes), c.text) << c.bytes;
}

// A message may hold a path in UTF-8 or text in Windows-1252. The byte FC followed by a letter is
// not valid UTF-8, so "J\xFCrgen" falls back to the second reading and gives the same name as its
// UTF-8 form.
TEST(TextTest, MessagesReadAsUtf8WhereTheyAreAndAsWindows1252Otherwise)
{
    const TDecodeCase cases[] = {
        {"C:\\Users\\J\xC3\xBCrgen\\x.sav", L"C:\\Users\\J\u00fcrgen\\x.sav"},
        {"C:\\Users\\\xC5\x81ukasz", L"C:\\Users\\\u0141ukasz"},
        {"J\xFCrgen", L"J\u00fcrgen"},
        {"", L""},
    };
    for (const TDecodeCase& c : cases)
        EXPECT_EQ(DecodeMessage(c.bytes), c.text) << c.bytes;
    // The last character lies outside the 16-bit range: two units in UTF-16 and four bytes in
    // UTF-8. Both directions are checked, so a path comes back unchanged.
    EXPECT_EQ(platform::WideToUtf8(L"C:\\Users\\\u0141ukasz\\\U0001F600"),
              "C:\\Users\\\xC5\x81ukasz\\\xF0\x9F\x98\x80");
    EXPECT_EQ(platform::Utf8ToWide("C:\\Users\\\xC5\x81ukasz\\\xF0\x9F\x98\x80"),
              L"C:\\Users\\\u0141ukasz\\\U0001F600");
}

}  // namespace

// Under Wine the tests run on a desktop of their own, drawn as one X window: without a
// window manager on the display, Wine waits two seconds for the manager's answer
// whenever a top-level X window is taken down.
void UseOwnWineDesktop()
{
    // ntdll exports this function under Wine alone, so on Windows the tests stay on the desktop
    // they were started on.
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr)
        return;
    constexpr wchar_t kName[] = L"tarvik-tests";
    constexpr wchar_t kSize[] = L"1024x768";
    HKEY desktops = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &desktops, nullptr) != ERROR_SUCCESS)
        return;
    // The desktop's size is looked up by its name when it is created, so it has to be in the
    // registry first. The byte count includes the closing null, as a REG_SZ value wants.
    RegSetValueExW(desktops, kName, 0, REG_SZ, reinterpret_cast<const BYTE*>(kSize), sizeof kSize);
    RegCloseKey(desktops);
    // A thread can change its desktop just as long as it has no windows on the old one, so this
    // must happen before anything creates one.
    if (HDESK desktop = CreateDesktopW(kName, nullptr, nullptr, 0, GENERIC_ALL, nullptr))
        SetThreadDesktop(desktop);
}

int main(int argc, char** argv)
{
    // The desktop comes first, before the common controls and COM are initialised, because either
    // might create a window on this thread. COM is needed for reading PNG files back and is set up
    // for a single-threaded apartment, as the system's dialogs expect.
    UseOwnWineDesktop();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
