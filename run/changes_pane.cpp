/*
 * Keeps a chosen pair of a campaign's saves together with the text of that pair. ChangesChoiceOf
 * makes the first choice, Show stores it with a text made elsewhere, and each later accepted
 * choice has textFor_ make the text anew.
 */
#include "run/changes_pane.h"

#include "run/display_text.h"

namespace tarvik {

TChangesChoice ChangesChoiceOf(const THistory& history)
{
    TChangesChoice choice;
    for (const std::size_t entry : FirstBlockEntries(history)) {
        const std::string& name = history.list.entries[entry].name;
        choice.names.push_back(name);
        choice.saves.push_back(HistoryName(name, TNameSource::FileSystem));
    }
    if (choice.CanCompare())
        PickSave(choice, choice.saves.size() - 1);
    return choice;
}

void PickSave(TChangesChoice& choice, std::size_t save)
{
    if (save >= choice.saves.size())
        return;
    choice.to = save;
    // Place 3 gives From 2 and To 3; at 0 the subtraction would wrap around.
    choice.from = save == 0 ? 0 : save - 1;
}

void TChangesPaneState::Show(const TChangesChoice& choice, const std::string& text)
{
    choice_ = choice;
    text_ = text;
}

bool TChangesPaneState::PickSave(std::size_t save)
{
    if (!choice_.CanCompare())
        return false;
    // Qualified, because the plain name would find this member function instead.
    tarvik::PickSave(choice_, save);
    text_ = textFor_(choice_.from, choice_.to);
    return true;
}

bool TChangesPaneState::ChooseSaves(std::ptrdiff_t from, std::ptrdiff_t to)
{
    const auto saves = static_cast<std::ptrdiff_t>(choice_.saves.size());
    // Negative places are refused before the casts below, which would turn -1 into a huge index.
    if (from < 0 || to < 0 || from >= saves || to >= saves || !choice_.CanCompare())
        return false;
    choice_.from = static_cast<std::size_t>(from);
    choice_.to = static_cast<std::size_t>(to);
    text_ = textFor_(choice_.from, choice_.to);
    return true;
}

}  // namespace tarvik
