// The Changes pane: the lists, the text box and Copy around the session's text.
#include "changes_pane.h"

#include <algorithm>

#include <commctrl.h>

#include "clipboard.h"
#include "platform/files.h"

namespace tarvik::win32 {

// The controls are looked up by id in window_ at each use, so no handles are kept; a new state_
// drops the choice and text held before.
void TChangesPane::Attach(HWND window, TTextFor textFor)
{
    window_ = window;
    state_ = TChangesPaneState(std::move(textFor));
}

// Both lists get the same saves in the same order and are unsorted, so a row's index is the save's
// index in choice.saves, as ShowChoice and Command rely on.
void TChangesPane::Show(const TChangesChoice& choice, const std::string& text)
{
    state_.Show(choice, text);
    visible_ = choice.Present();
    for (const TChangesControlId id : {kChangesFrom, kChangesTo}) {
        HWND list = Control(id);
        SendMessageW(list, CB_RESETCONTENT, 0, 0);
        for (const std::string& save : choice.saves)
            SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(platform::Utf8ToWide(save).c_str()));
    }
    for (const TChildControl& control : kChangesControls)
        ShowWindow(Control(static_cast<TChangesControlId>(control.id)), visible_ ? SW_SHOWNA : SW_HIDE);
    // Comes after the lists are filled, since CB_SETCURSEL fails for a row that does not exist
    // yet.
    ShowChoice();
}

int TChangesPane::ListRow(int row) const
{
    // A closed drop-down's window rectangle covers its field alone, not the list below; without a
    // window or the control, `row` stands.
    RECT field{};
    if (window_ == nullptr || !GetWindowRect(Control(kChangesFrom), &field))
        return row;
    return std::max(row, static_cast<int>(field.bottom - field.top));
}

int TChangesPane::Height(int row, int gap, bool least) const
{
    // With row 20, gap 6 and a field 24 high: 60 for the lists, 20 for the text, 6 and 20 for Copy
    // make 106 at least, or 246 at ease.
    return 2 * (ListRow(row) + gap) + (least ? 1 : 8) * row + gap + row;
}

void TChangesPane::Place(const TRect& area, int row, int gap)
{
    const int x = area.left;
    const int y = area.top;
    const int width = area.width;
    const int label = row * 2;
    const int list = std::max(0, width - label - gap);
    const int listRow = ListRow(row);
    const int textTop = y + 2 * (listRow + gap);
    // With those sizes an area 200 high puts Copy at 180 and leaves the text 114; one only 80 high
    // puts Copy at 86, past the area's end, and the text keeps one row of 20.
    const int copyTop = std::max(area.Bottom(), y + Height(row, gap, true)) - row;
    struct TPlace {
        TChangesControlId id;
        TRect rect;
    };
    const TPlace places[] = {
        {kChangesFromLabel, {x, y, label, row}},
        {kChangesFrom, {x + label + gap, y, list, row * 10}},  // the drop-down's list below
        {kChangesToLabel, {x, y + listRow + gap, label, row}},
        {kChangesTo, {x + label + gap, y + listRow + gap, list, row * 10}},
        {kChangesText, {x, textTop, width, std::max(0, copyTop - gap - textTop)}},
        {kChangesCopy, {x + std::max(0, width - row * 4), copyTop, std::min(width, row * 4), row}},
    };
    for (const TPlace& place : places)
        MoveWindow(Control(place.id), place.rect.left, place.rect.top, place.rect.width, place.rect.height, TRUE);
}

bool TChangesPane::Command(WPARAM wParam)
{
    const int id = LOWORD(wParam);
    if (id == kChangesCopy && HIWORD(wParam) == BN_CLICKED) {
        Copy();
        return true;
    }
    // Other notifications of the pane's controls are claimed without action; the range test needs
    // the ids to stay consecutive.
    if ((id != kChangesFrom && id != kChangesTo) || HIWORD(wParam) != CBN_SELCHANGE)
        return id >= kChangesFromLabel && id <= kChangesCopy;
    // CB_SETCURSEL sends no CBN_SELCHANGE, so ShowChoice does not lead back here.
    if (state_.ChooseSaves(SendMessageW(Control(kChangesFrom), CB_GETCURSEL, 0, 0),
                           SendMessageW(Control(kChangesTo), CB_GETCURSEL, 0, 0)))
        ShowChoice();
    return true;
}

void TChangesPane::PickSave(std::size_t save)
{
    if (state_.PickSave(save))
        ShowChoice();
}

void TChangesPane::Copy()
{
    if (state_.Choice().CanCompare())
        PutOnClipboard(window_, platform::Utf8ToWide(state_.Text()));
}

void TChangesPane::ShowChoice()
{
    const TChangesChoice& choice = state_.Choice();
    const bool compare = choice.CanCompare();
    // An index of -1 clears the selection; saves that cannot be compared still show their pair, in
    // disabled lists.
    SendMessageW(Control(kChangesFrom), CB_SETCURSEL, compare || choice.Present() ? choice.from : -1, 0);
    SendMessageW(Control(kChangesTo), CB_SETCURSEL, compare || choice.Present() ? choice.to : -1, 0);
    EnableWindow(Control(kChangesFrom), compare);
    EnableWindow(Control(kChangesTo), compare);
    EnableWindow(Control(kChangesCopy), compare);
    ShowFromTheStart(Control(kChangesText), platform::Utf8ToWide(state_.Text()));
}

}  // namespace tarvik::win32
