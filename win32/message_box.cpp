/*
 * Shows modal message and question boxes, built at run time from an empty dialog template. A TBox
 * describes the texts, icon and buttons; ShowBox runs the dialog and returns the id of the answer,
 * and the two functions after it fill a TBox for the usual cases. BoxProc gets the state from
 * ShowBox's stack as its start parameter and has BuildBox measure the texts, create the controls
 * and size the window. The font made on the way is in use until the dialog has closed, so ShowBox
 * deletes it only then.
 */
#include "message_box.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "dpi.h"

namespace tarvik::win32 {

namespace {

// Lives on ShowBox's stack. The plain pointer to the caller's box is enough because ShowBox does
// not return before the dialog ends.
struct TBoxState {
    const TBox* box;
    HFONT font = nullptr;
};

// The font of the system's own message boxes, at the box's density.
HFONT MessageFont(UINT dpi)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    LOGFONTW font{};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        font = metrics.lfMessageFont;
        const UINT systemDpi = SystemDpi();
        // The system gives the font at its own density. A height of -12 at 96 becomes -18 for a
        // box at 144.
        if (systemDpi != dpi && systemDpi != 0)
            font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(systemDpi));
    } else {
        // Nine points in pixels: 9 * 96 / 72 gives 12 at 96 dots per inch. The minus sign asks for
        // a character height, not a cell height.
        font.lfHeight = -MulDiv(9, static_cast<int>(dpi), 72);
        font.lfCharSet = DEFAULT_CHARSET;
        lstrcpynW(font.lfFaceName, L"Segoe UI", LF_FACESIZE);
    }
    return CreateFontIndirectW(&font);
}

// The text's size on one line for each of its lines, or wrapped at words (and inside a
// word longer than a line, such as a path) where that is wider than `maxWidth`.
SIZE MeasureText(HDC dc, const std::wstring& text, int maxWidth)
{
    // A zero height is also how BuildBox knows that there is no detail and leaves out the gap
    // above it.
    if (text.empty())
        return {0, 0};
    const int length = static_cast<int>(text.size());
    // DT_NOPREFIX keeps an ampersand in a path as it is, matching SS_NOPREFIX on the controls that
    // show the text.
    constexpr UINT kFlags = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS;
    RECT natural{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), length, &natural, kFlags);
    if (natural.right - natural.left <= maxWidth)
        return {natural.right - natural.left, natural.bottom - natural.top};
    RECT wrapped{0, 0, maxWidth, 0};
    // DT_EDITCONTROL matches SS_EDITCONTROL on the text controls. If the two broke lines
    // differently, the measured height would not fit the text shown.
    DrawTextW(dc, text.c_str(), length, &wrapped, kFlags | DT_WORDBREAK | DT_EDITCONTROL);
    return {std::min<LONG>(wrapped.right - wrapped.left, maxWidth), wrapped.bottom - wrapped.top};
}

// `at` holds edges in client pixels, not a width and height. For a child window the menu argument
// carries the control's id. The font still belongs to the caller.
HWND AddControl(HWND dialog, const wchar_t* type, const std::wstring& text, DWORD style, int id, RECT at, HFONT font)
{
    HWND control =
        CreateWindowExW(0, type, text.c_str(), WS_CHILD | WS_VISIBLE | style, at.left, at.top, at.right - at.left,
                        at.bottom - at.top, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

// Lays the box out at the dialog's density: the icon at the left, the message and the
// cause beside it, wrapped within half the monitor's width, the buttons centred below.
void BuildBox(HWND dialog, TBoxState& state)
{
    const TBox& box = *state.box;
    const UINT dpi = DpiOfWindow(dialog);
    const auto px = [dpi](int designed) { return MulDiv(designed, static_cast<int>(dpi), 96); };
    state.font = MessageFont(dpi);
    SetWindowTextW(dialog, box.title.c_str());
    // The property marks the window as one of these boxes; BoxProc takes it off at WM_DESTROY.
    SetPropW(dialog, kBoxProperty, reinterpret_cast<HANDLE>(1));

    HMONITOR monitor =
        MonitorFromWindow(GetWindow(dialog, GW_OWNER) ? GetWindow(dialog, GW_OWNER) : dialog, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    const RECT work = info.rcWork;

    const int margin = px(12);
    const int iconSize = GetSystemMetrics(SM_CXICON);
    const int textLeft = margin + iconSize + px(12);
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE));
    RECT frame{0, 0, 0, 0};
    // Adjusting an empty rectangle leaves just the borders and caption: left and top come out
    // negative, so right minus left is the width of both borders.
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int frameWidth = frame.right - frame.left;
    // The whole box within half the monitor's width.
    const int maxTextWidth =
        std::max(px(200), static_cast<int>(work.right - work.left) / 2 - frameWidth - textLeft - margin);

    HDC dc = GetDC(dialog);
    // The texts must be measured in the font they are shown in. The old font goes back before the
    // device context is released.
    HGDIOBJ old = SelectObject(dc, state.font);
    const SIZE text = MeasureText(dc, box.text, maxTextWidth);
    const SIZE detail = MeasureText(dc, box.detail, maxTextWidth);
    // All buttons share one width: at least 75 designed pixels, or more when the widest caption
    // plus 20 needs it.
    int buttonWidth = px(75);
    for (const TBoxButton& button : box.buttons) {
        SIZE caption{};
        GetTextExtentPoint32W(dc, button.caption.c_str(), static_cast<int>(button.caption.size()), &caption);
        buttonWidth = std::max(buttonWidth, static_cast<int>(caption.cx) + px(20));
    }
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);

    const int buttonHeight = px(23);
    const int buttonGap = px(8);
    // There is one gap fewer than there are buttons: two buttons of 75 with gaps of 8 take 2 * 83
    // - 8 = 158.
    const int buttonsWidth = static_cast<int>(box.buttons.size()) * (buttonWidth + buttonGap) - buttonGap;
    const int gap = detail.cy > 0 ? px(8) : 0;
    const int textsHeight = text.cy + gap + detail.cy;
    const int textsWidth = static_cast<int>(std::max(text.cx, detail.cx));
    // The wider of the text row and the button row decides. At 96 dots per inch with a 32 pixel
    // icon, a text 100 wide needs 56 + 100 + 12 = 168, but two buttons need 158 + 24 = 182, so the
    // client area is 182 wide.
    const int clientWidth = std::max(textLeft + textsWidth + margin, buttonsWidth + 2 * margin);
    const int bodyHeight = std::max(iconSize, textsHeight);
    const int buttonsTop = margin + bodyHeight + px(16);
    const int clientHeight = buttonsTop + buttonHeight + margin;

    AddControl(dialog, L"STATIC", L"", SS_ICON, kBoxIconId, {margin, margin, margin + iconSize, margin + iconSize},
               state.font);
    SendDlgItemMessageW(dialog, kBoxIconId, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, box.icon)), 0);
    // Text lower than the icon is centred on it: 15 pixels beside an icon of 32 start 8 below the
    // margin. Taller text starts at the margin.
    const int textTop = margin + std::max(0, (iconSize - textsHeight) / 2);
    AddControl(dialog, L"STATIC", box.text, SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, kBoxTextId,
               {textLeft, textTop, textLeft + text.cx, textTop + text.cy}, state.font);
    if (!box.detail.empty()) {
        const int detailTop = textTop + text.cy + gap;
        AddControl(dialog, L"STATIC", box.detail, SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, kBoxDetailId,
                   {textLeft, detailTop, textLeft + detail.cx, detailTop + detail.cy}, state.font);
    }
    int left = (clientWidth - buttonsWidth) / 2;
    // The buttons are created in the order of box.buttons, which is also their tab order.
    for (const TBoxButton& button : box.buttons) {
        const DWORD style = WS_TABSTOP | (button.id == box.defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        AddControl(dialog, L"BUTTON", button.caption, style, button.id,
                   {left, buttonsTop, left + buttonWidth, buttonsTop + buttonHeight}, state.font);
        left += buttonWidth + buttonGap;
    }

    const int width = clientWidth + frameWidth;
    const int height = clientHeight + frame.bottom - frame.top;
    // The box is centred in the monitor's work area. One larger than that area starts at its left
    // or top edge, so the caption stays in reach.
    const int x = work.left + std::max(0, static_cast<int>(work.right - work.left - width) / 2);
    const int y = work.top + std::max(0, static_cast<int>(work.bottom - work.top - height) / 2);
    SetWindowPos(dialog, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);

    // BS_DEFPUSHBUTTON gives the button its look; this message tells the dialog which id Enter
    // presses.
    SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(box.defaultId), 0);
    SetFocus(GetDlgItem(dialog, box.defaultId));
}

INT_PTR CALLBACK BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null for messages that arrive before WM_INITDIALOG, so the cases that use it check first.
    auto* state = reinterpret_cast<TBoxState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        // Stored before BuildBox runs, because creating controls and moving the focus can already
        // send messages back to this procedure.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        BuildBox(dialog, *reinterpret_cast<TBoxState*>(lParam));
        return FALSE;  // the focus is set
    case WM_COMMAND: {
        if (state == nullptr || HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        const int id = LOWORD(wParam);
        // Esc arrives as IDCANCEL even when the box has no such button, so it is answered with the
        // box's own cancelId.
        if (id == IDCANCEL) {
            EndDialog(dialog, state->box->cancelId);
            return TRUE;
        }
        for (const TBoxButton& button : state->box->buttons) {
            if (button.id == id) {
                EndDialog(dialog, id);
                return TRUE;
            }
        }
        return FALSE;
    }
    case WM_CLOSE:
        if (state != nullptr)
            EndDialog(dialog, state->box->cancelId);
        return TRUE;
    case WM_DESTROY:
        RemovePropW(dialog, kBoxProperty);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

int ShowBox(HWND owner, const TBox& box)
{
    // An empty template: the dialog gets its size, texts and controls when it starts.
    struct alignas(4) TTemplate {
        // The three zero words must follow the header directly: no menu, the standard dialog class
        // and an empty title. The template has to be aligned to four bytes.
        DLGTEMPLATE dialog;
        WORD menu, windowClass, title;
    } layout{};
    layout.dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_NOIDLEMSG;
    layout.dialog.dwExtendedStyle = WS_EX_DLGMODALFRAME;
    // The size is in dialog units and only provisional; BuildBox sets the real one in pixels.
    layout.dialog.cx = 200;
    layout.dialog.cy = 100;
    TBoxState state{&box};
    const INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &layout.dialog, owner, BoxProc,
                                                   reinterpret_cast<LPARAM>(&state));
    if (state.font != nullptr)
        DeleteObject(state.font);
    // DialogBoxIndirectParamW returns 0 or -1 when it fails, so a box that could not be shown
    // counts as cancelled.
    return answer > 0 ? static_cast<int>(answer) : box.cancelId;
}

void ShowMessageBox(HWND owner, TMessageKind kind, std::wstring text, std::wstring detail)
{
    // Every kind other than Information gets the error title and icon.
    const bool information = kind == TMessageKind::Information;
    TBox box;
    box.title = information ? L"Information" : L"Error";
    box.icon = information ? IDI_INFORMATION : IDI_ERROR;
    box.text = std::move(text);
    box.detail = std::move(detail);
    box.buttons = {{IDOK, L"OK"}};
    box.defaultId = IDOK;
    box.cancelId = IDOK;
    ShowBox(owner, box);
}

// `defaultId` is IDYES or IDNO, the button that has the focus at the start. The result is true
// only for Yes, so a question that could not be shown counts as No.
bool AskYesNo(HWND owner, std::wstring question, int defaultId)
{
    TBox box;
    box.title = L"Confirm";
    box.icon = IDI_QUESTION;
    box.text = std::move(question);
    box.buttons = {{IDYES, L"&Yes"}, {IDNO, L"&No"}};
    box.defaultId = defaultId;
    box.cancelId = IDNO;  // Esc and the close box
    return ShowBox(owner, box) == IDYES;
}

}  // namespace tarvik::win32
