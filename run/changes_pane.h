// The history window's Changes pane, written once for both windows: the first campaign's
// saves in the order of play, a pair of them chosen (From and To), and what changed from
// one to the other.
#pragma once

#include <cstddef>
#include <functional>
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

// What a window's pane holds: the choice, the text on show for its pair, and how the
// text of a pair is made (TWindowSession::ChangesText). Every pair chosen is read again,
// the pair on show too: the saves may have changed on disk since, and a player who
// chooses expects the files as they are now.
class TChangesPaneState {
public:
    using TTextFor = std::function<std::string(std::size_t from, std::size_t to)>;

    TChangesPaneState() = default;
    explicit TChangesPaneState(TTextFor textFor) : textFor_(std::move(textFor)) {}

    // The saves of `choice`, its pair chosen, with that pair's `text`.
    void Show(const TChangesChoice& choice, const std::string& text);
    // A save picked on the chart (PickSave). False, and nothing changed, when two saves
    // cannot be compared.
    bool PickSave(std::size_t save);
    // The saves chosen in the lists by their places (negative: none chosen). False, and
    // nothing changed, when either is none or two saves cannot be compared.
    bool ChooseSaves(std::ptrdiff_t from, std::ptrdiff_t to);

    const TChangesChoice& Choice() const { return choice_; }
    // The text on show, UTF-8 as the core gave it.
    const std::string& Text() const { return text_; }

private:
    TTextFor textFor_;
    TChangesChoice choice_;
    std::string text_;
};

}  // namespace tarvik
