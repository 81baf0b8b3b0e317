// The history window's Changes pane, written once for both windows: the first campaign's
// saves in the order of play, a pair of them chosen (From and To), and what changed from
// one to the other.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "run/history.h"

namespace tarvik {

// What the pane shows with a single save to choose from; Copy is then off.
inline constexpr std::string_view kOneSaveToCompare = "One save only: Changes compares two saves of the campaign.";

struct TChangesChoice {
    std::vector<std::string> saves;  // UTF-8, as the Save column names them
    std::vector<std::string> names;  // as named to the history, to read them again
    std::size_t from = 0;
    std::size_t to = 0;

    // Whether the pane is there at all: a save was read.
    bool Present() const { return !saves.empty(); }
    // Whether two saves can be compared (Copy is on).
    bool CanCompare() const { return saves.size() > 1; }
};

// The pane of `history`: the chart's saves, From the one before the last and To the last.
TChangesChoice ChangesChoiceOf(const THistory& history);

// A save picked on the chart (its place among the saves): To becomes it and From the
// one before, both the first save when it is the first.
void PickSave(TChangesChoice& choice, std::size_t save);

}  // namespace tarvik
