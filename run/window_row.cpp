/*
 * Turns the design's lengths into pixel rectangles for the row, the client area and the text box.
 * The row is laid out from left to right, each control's place depending on where the one before
 * it ended, and the opening client area then takes the finished row's width into account.
 */
#include "run/window_row.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

// As designed at 96 dots per inch.
constexpr TRect kLoadButton{8, 8, 105, 25};
constexpr std::array<int, kOptionBoxCount> kOptionBoxLefts{120, 176, 232, 288, 336};
constexpr int kOptionBoxTop = 13;
constexpr int kOptionBoxHeight = 17;
constexpr int kTrailingWidth = 78;  // Campaign Map
constexpr int kGap = 4;

}  // namespace

int ScaledLength(int designed, double scale)
{
    // Halves round away from zero: 25 at scale 1.5 is 37.5 and becomes 38.
    return static_cast<int>(std::lround(designed * scale));
}

TMainRow LayOutMainRow(const TRowNeeds& needs, double scale)
{
    const auto scaled = [scale](int designed) { return ScaledLength(designed, scale); };
    const int gap = scaled(kGap);
    TMainRow row;
    row.loadButton = {scaled(kLoadButton.left), scaled(kLoadButton.top),
                      std::max(scaled(kLoadButton.width), needs.loadButton), scaled(kLoadButton.height)};
    // The right edge of the last control placed; each later one starts from it, so the order of
    // placing matters.
    int reached = row.loadButton.Right();
    for (int i = 0; i < kOptionBoxCount; ++i) {
        TRect& box = row.optionBoxes[static_cast<std::size_t>(i)];
        // At scale 1 a load button 105 wide ends at 113, and the first box keeps its designed 120;
        // one that needs 130 ends at 138 and pushes the box to 142.
        box = {std::max(scaled(kOptionBoxLefts[static_cast<std::size_t>(i)]), reached + gap), scaled(kOptionBoxTop),
               std::max(0, needs.optionBoxes[static_cast<std::size_t>(i)]), scaled(kOptionBoxHeight)};
        reached = box.Right();
    }
    for (const int need : needs.trailingButtons) {
        const TRect button{reached + gap, row.loadButton.top, std::max(scaled(kTrailingWidth), need),
                           row.loadButton.height};
        row.trailingButtons.push_back(button);
        reached = button.Right();
    }
    row.width = reached + row.loadButton.left;
    row.height = row.loadButton.Bottom();
    for (const TRect& box : row.optionBoxes)
        row.height = std::max(row.height, box.Bottom());
    return row;
}

TRect OpeningClientArea(const TMainRow& row, double scale)
{
    return {0, 0, std::max(ScaledLength(kDesignedClientWidth, scale), row.width),
            ScaledLength(kDesignedClientHeight, scale)};
}

TRect PlaceTextBox(int width, int height, double scale)
{
    const int left = ScaledLength(kDesignedTextBox.left, scale);
    const int top = ScaledLength(kDesignedTextBox.top, scale);
    // The margins are scaled, not the box's size, so the box grows with the window. At scale 1.5
    // the right margin of 1 becomes 2, the bottom one of 2 becomes 3.
    const int right = ScaledLength(kDesignedClientWidth - kDesignedTextBox.Right(), scale);
    const int bottom = ScaledLength(kDesignedClientHeight - kDesignedTextBox.Bottom(), scale);
    return {left, top, std::max(0, width - left - right), std::max(0, height - top - bottom)};
}

}  // namespace tarvik
