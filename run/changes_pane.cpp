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
    choice.from = save == 0 ? 0 : save - 1;
}

}  // namespace tarvik
