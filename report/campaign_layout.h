// The campaign map as a picture: where every box and arrow lies, computed without a
// toolkit. The window hands in how wide a text is drawn; it only draws what comes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "report/campaign_map.h"

namespace tarvik {

// The width in pixels of a single-byte text as the window draws it.
using TMeasureText = std::function<int(std::string_view)>;

struct TLayoutMetrics {
    int lineHeight = 16;    // a line of text, also the step between an outcome's arrows
    int padding = 6;        // inside a box, around its text
    int maxBoxWidth = 220;  // a longer title is cut with "..."
    int minBoxWidth = 60;
    int rowGap = 24;     // between the boxes of a column
    int channelGap = 6;  // between arrows that run side by side
    int margin = 16;     // around the picture
};

struct TLayoutPoint {
    int x = 0;
    int y = 0;
    bool operator==(const TLayoutPoint&) const = default;
};

struct TLayoutRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
};

// A line of text; `at` is its top left corner.
struct TLayoutText {
    TLayoutPoint at;
    std::string text;
};

enum class TBoxKind { Scenario, Win, Loss };

struct TLayoutBox {
    TBoxKind kind = TBoxKind::Scenario;
    std::uint16_t scenario = 0;  // for a scenario box
    bool current = false;
    std::size_t column = 0;
    std::size_t row = 0;
    TLayoutRect rect;
    std::vector<TLayoutText> lines;
};

// Which way of an outcome an arrow is: the only one, or one of a flag branch's two.
enum class TArrowWay { Always, FlagSet, FlagClear };

struct TLayoutArrow {
    std::size_t from = 0;  // box indices
    std::size_t to = 0;
    std::size_t outcome = 0;  // 0..3: BV, V, TV, Ls
    TArrowWay way = TArrowWay::Always;
    bool takenNow = false;             // a flag branch's way that the flag takes in this save
    bool around = false;               // runs below the boxes: to the same or an earlier column, or past one
    std::vector<TLayoutPoint> points;  // a polyline; the head is at the last point, pointing right
    TLayoutText label;
};

struct TMapLayout {
    std::vector<TLayoutBox> boxes;  // the scenarios in the order visited, then Win, then Loss
    std::vector<TLayoutArrow> arrows;
    int width = 0;
    int height = 0;
};

// The visited scenarios (indices into map.scenarios) by column, each column in its
// order from the top: columns by distance from the current scenario, each first in the
// order visited, then sorted four times by the mean row of the boxes that lead into it.
std::vector<std::vector<std::size_t>> MapColumns(const TCampaignMap& map);

// `text` if it is no wider than `width`, else as much of it as fits followed by "...".
std::string FitText(std::string_view text, int width, const TMeasureText& measure);

TMapLayout LayOutCampaignMap(const TCampaignMap& map, const TMeasureText& measure, const TLayoutMetrics& metrics = {});

}  // namespace tarvik
