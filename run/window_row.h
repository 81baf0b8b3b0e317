// The main window as designed, the same in both windows: its place and size, the report's
// text box, and the row across its top (Load Saved Game, the five option boxes and the
// buttons that follow them), placed for the room their captions need in the font in use.
#pragma once

#include <array>
#include <vector>

#include "report/geometry.h"

namespace tarvik {

inline constexpr int kOptionBoxCount = 5;

// What each control needs across, in the window's pixels: a push button the width that
// shows its caption; a check box its square, the gap after it and its caption.
struct TRowNeeds {
    int loadButton = 0;
    std::array<int, kOptionBoxCount> optionBoxes{};  // Name, Nation, Overstr, Killed, Ezboard
    std::vector<int> trailingButtons;                // Campaign Map, then any after it
};

struct TMainRow {
    TRect loadButton;
    std::array<TRect, kOptionBoxCount> optionBoxes;
    std::vector<TRect> trailingButtons;
    int width = 0;   // a client area narrower than this scrolls across
    int height = 0;  // one lower than this scrolls down
};

// The main window as designed at 96 dots per inch: 492 x 332 with its frame, at 148, 101
// on the screen; its client area 484 x 305 (a sizeable frame of 4 pixels on each side and
// a 19-pixel caption); the report's text box at 0, 40, 483 x 263 in the client area.
inline constexpr TRect kDesignedMainWindow{148, 101, 492, 332};
inline constexpr int kDesignedClientWidth = 484;
inline constexpr int kDesignedClientHeight = 305;
inline constexpr TRect kDesignedTextBox{0, 40, 483, 263};

// A length designed at 96 dots per inch, at the window's `scale`, to the nearest pixel.
int ScaledLength(int designed, double scale);

// The row at `scale`. Each control is placed where it was designed, unless the one before
// it reaches past that less a gap of 4 designed pixels: then it follows that gap after
// it. Push buttons are at least as wide as designed, check boxes exactly as wide as they
// need. The buttons after the boxes follow the same gap, and the last one keeps the
// margin to the right edge that Load Saved Game keeps to the left.
TMainRow LayOutMainRow(const TRowNeeds& needs, double scale);

// The client area the main window opens with at `scale`: as designed, or as wide as `row`
// where its captions need more room (width and height in the rectangle; left and top 0).
TRect OpeningClientArea(const TMainRow& row, double scale);

// The report's text box in a client area of `width` x `height` at `scale` (the area the
// row scrolls across, where the window is smaller than the row): at its designed distances
// from the area's four edges, never of a negative size.
TRect PlaceTextBox(int width, int height, double scale);

}  // namespace tarvik
