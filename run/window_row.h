// The row across the top of the main window, the same in both windows: Load Saved Game,
// the five option boxes and the buttons that follow them, placed for the room their
// captions need in the font in use.
#pragma once

#include <array>
#include <vector>

namespace tarvik {

inline constexpr int kOptionBoxCount = 5;

// A rectangle in a window's or the screen's pixels.
struct TPixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    bool operator==(const TPixelRect&) const = default;
};

// What each control needs across, in the window's pixels: a push button the width that
// shows its caption; a check box its square, the gap after it and its caption.
struct TRowNeeds {
    int loadButton = 0;
    std::array<int, kOptionBoxCount> optionBoxes{};  // Name, Nation, Overstr, Killed, Ezboard
    std::vector<int> trailingButtons;                // Campaign Map, then any after it
};

struct TMainRow {
    TPixelRect loadButton;
    std::array<TPixelRect, kOptionBoxCount> optionBoxes;
    std::vector<TPixelRect> trailingButtons;
    int width = 0;   // a client area narrower than this scrolls across
    int height = 0;  // one lower than this scrolls down
};

// A length designed at 96 dots per inch, at the window's `scale`, to the nearest pixel.
int ScaledLength(int designed, double scale);

// The row at `scale`. Each control is placed where it was designed, unless the one before
// it reaches past that less a gap of 4 designed pixels: then it follows that gap after
// it. Push buttons are at least as wide as designed, check boxes exactly as wide as they
// need. The buttons after the boxes follow the same gap, and the last one keeps the
// margin to the right edge that Load Saved Game keeps to the left.
TMainRow LayOutMainRow(const TRowNeeds& needs, double scale);

}  // namespace tarvik
