// TChangesPane: the history window's Changes pane on Windows, beside its text. Two lists,
// From and To, of the first campaign's saves in the order of play; the text of what
// changed from one to the other (run/changes_pane.h) in a read-only box; Copy puts that
// text on the clipboard. The controls are the history window's children.
#pragma once

#include <cstddef>
#include <string>

#include <windows.h>

#include "child_controls.h"
#include "run/changes_pane.h"

namespace tarvik::win32 {

// The pane's controls' ids, in the tab order after the history window's own.
enum TChangesControlId : int {
    kChangesFromLabel = 321,
    kChangesFrom,
    kChangesToLabel,
    kChangesTo,
    kChangesText,
    kChangesCopy,
};

// The pane's controls, for the history window's table of controls.
inline constexpr TChildControl kChangesControls[] = {
    {kChangesFromLabel, L"Static", L"From", SS_LEFT | SS_CENTERIMAGE},
    {kChangesFrom, L"ComboBox", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {kChangesToLabel, L"Static", L"To", SS_LEFT | SS_CENTERIMAGE},
    {kChangesTo, L"ComboBox", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {kChangesText, L"Edit", L"", kReadOnlyTextStyle},
    {kChangesCopy, L"Button", L"Copy", BS_PUSHBUTTON | WS_TABSTOP},
};

class TChangesPane {
public:
    // The text for the saves `from` and `to` (TWindowSession::ChangesText).
    using TTextFor = TChangesPaneState::TTextFor;

    // The pane in `window`, whose children its controls are.
    void Attach(HWND window, TTextFor textFor);
    // Shows the saves of `choice`, its pair chosen, and that pair's `text`; hidden when
    // no save was read.
    void Show(const TChangesChoice& choice, const std::string& text);
    bool Visible() const { return visible_; }
    // Places the pane in `area`: the lists' rows `row` high (or as tall as a list is),
    // `gap` apart, Copy at the bottom, the text between them; stacked at Height(`least`)
    // where the area is shorter.
    void Place(const TRect& area, int row, int gap);
    // The height the pane needs at least: the lists, a line of text and Copy; or the
    // height that shows its text at ease.
    int Height(int row, int gap, bool least) const;
    // WM_COMMAND of the window: true when it was one of the pane's.
    bool Command(WPARAM wParam);
    // The save `save` (its place among the saves), picked on the chart.
    void PickSave(std::size_t save);
    // Puts the text on the clipboard, when two saves can be compared.
    void Copy();

    // The text on show, UTF-8 as the core gave it.
    const std::string& Text() const { return state_.Text(); }

private:
    HWND Control(TChangesControlId id) const { return GetDlgItem(window_, id); }
    // A list's row: `row`, or the height of a list's field where its font is taller.
    int ListRow(int row) const;
    void ShowChoice();

    HWND window_ = nullptr;
    TChangesPaneState state_;
    bool visible_ = false;
};

}  // namespace tarvik::win32
