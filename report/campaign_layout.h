// The campaign map as a picture, laid out in layers without a toolkit: scenarios in
// columns by distance, an arrow that spans columns passing through those between, the
// order within each column found by crossing reduction, rows that keep roads straight.
// The window hands in how wide a text is drawn; it only draws what comes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/campaign_map.h"
#include "report/geometry.h"

namespace tarvik {

struct TLayoutMetrics {
    int lineHeight = 16;    // a line of text, also the step between the arrows leaving a box
    int padding = 6;        // inside a box, around its text
    int maxBoxWidth = 220;  // a longer title is cut with "..."
    int minBoxWidth = 60;
    int rowGap = 24;      // between the boxes of a column
    int channelGap = 8;   // between an arrow passing through a column and what lies beside it
    int slopeRoom = 144;  // between columns, where arrows change rows
    int entry = 10;       // the level run of an arrow into a box
    int margin = 16;      // around the picture
    int labelGap = 4;     // between a box and the label of an arrow that leaves it
    int labelRoom = 8;    // beyond a label, before what comes next in its column
};

// A line of text; `at` is its top left corner, the line is lineHeight tall.
struct TLayoutText {
    TPoint at;
    std::string text;
};

// A scenario's box, or a small Win or Loss mark where one of its outcomes ends the campaign.
enum class TBoxKind { Scenario, Win, Loss };

struct TLayoutBox {
    TBoxKind kind = TBoxKind::Scenario;
    std::uint16_t scenario = 0;  // a scenario's number; for a mark, the scenario whose outcome it ends
    std::size_t outcome = 0;     // for a mark: the outcome it ends, 0..3
    bool current = false;
    std::size_t column = 0;  // a mark's is its scenario's: it stands beside that box
    std::size_t row = 0;     // place in its column from the top, counting arrows passing through (a mark: its box's)
    TRect rect;
    std::vector<TLayoutText> lines;
};

// Which way of an outcome an arrow is: the only one, or one of a flag branch's two.
enum class TArrowWay { Always, FlagSet, FlagClear };

struct TLayoutArrow {
    std::size_t from = 0;  // box indices
    std::size_t to = 0;
    std::size_t outcome = 0;  // 0..3: BV, V, TV, Ls
    TArrowWay way = TArrowWay::Always;
    bool takenNow = false;  // a flag branch's way that the flag takes in this save
    bool best = false;      // on the way of most outcome prestige to a win
    bool back = false;      // leads to a scenario in the same or an earlier column: it enters its box from the right
    // A polyline from the right side of its box to a side of the other; its last segment is
    // level and the head lies at the last point.
    std::vector<TPoint> points;
    TLayoutText label;
};

// An entry of the legend below the map: a sample of what it explains and its text.
enum class TLegendSample { Current, Always, FlagSet, FlagClear, TakenNow, Best, Win, Loss };

struct TLegendEntry {
    TLegendSample sample = TLegendSample::Always;
    TRect room;  // the sample's: a box fills it, a line runs along its middle
    TLayoutText text;
};

struct TMapLayout {
    std::vector<TLayoutBox> boxes;  // the scenarios in the order visited, then the Win marks, then the Loss marks
    std::vector<TLayoutArrow> arrows;
    std::vector<TLegendEntry> legend;
    int width = 0;
    int height = 0;
};

// The phases' common picture: the layered graph of boxes, marks and the points where
// an arrow passes through a column.
enum class TNodeKind { Box, Pass };

struct TLayerNode {
    TNodeKind kind = TNodeKind::Box;
    std::size_t box = 0;  // for a box: its index in the layout's boxes
    std::size_t column = 0;
    int y = 0;          // top
    int height = 0;     // 0 for a pass
    bool mark = false;  // a box that is a Win or Loss mark: beside its box, in no column's list
};

struct TLayeredMap {
    std::vector<TLayerNode> nodes;
    // Each arrow's nodes from its start to its end; neighbours lie in neighbouring columns.
    std::vector<std::vector<std::size_t>> chains;
    std::vector<std::vector<std::size_t>> columns;  // node indices, each column from the top
    // For each side of each node (node n's left side at 2n, its right at 2n + 1): whether
    // the arrows that come in there stand above those that leave (else below them).
    std::vector<std::uint8_t> comesInAbove;
    // From PlaceNodes: where each column starts (arrows come level from here, past the
    // labels of those that leave its boxes on the left), where its boxes start, and its
    // right edge (past its boxes and their labels).
    std::vector<int> enter, left, right;
    // From PlaceNodes: below its node's top, where each arrow meets each node of its chain.
    std::vector<std::vector<int>> offsets;
    std::vector<int> labelWidths;  // each arrow's label, measured
};

// The column of each scenario (by index in map.scenarios): arrows that go on from a
// scenario (all but those that come back round to one on the way to it) lead to later
// columns, and each scenario stands in the first column that allows, the current one in
// column 0. A BV that skips a scenario thus skips a column, and the main road runs along.
std::vector<std::size_t> ScenarioColumns(const TCampaignMap& map);

// Phase 1, the columns: the boxes (texts and sizes), the marks, the arrows with their
// labels, and the layered graph in the order first met. A scenario's column is its
// ScenarioColumns; a mark stands beside its scenario's box, out of the columns' order, so
// that its arrow crosses none; an arrow to a later column passes through those between,
// one to an earlier column passes back through those between, and one to the same column
// turns in the next.
TLayeredMap LayerCampaignMap(const TCampaignMap& map, const TMeasureText& measure, const TLayoutMetrics& metrics,
                             TMapLayout& layout);

// The crossings between the columns' order, counting each pair of arrow pieces between
// neighbouring columns whose ends lie in opposite orders, pieces of one node apart.
std::size_t CountOrderCrossings(const TLayeredMap& graph);

// Phase 2, the order: weighted median sweeps in both directions, each followed by the
// transposition of neighbours, then sifting, keeping the order with the fewest
// crossings, then for each box side where arrows both come in and leave, those that come
// in above or below those that leave, whichever crosses fewer (comesInAbove). Only the
// order is used, so the same campaign always gets the same picture.
void OrderColumns(TLayeredMap& graph);

// Phase 3, the positions: columns left to right, each as wide as its widest box and the
// labels and marks right of it; rows that put each node level with what it joins, in
// order, without overlaps, favouring arrows passing through columns so that long roads
// run straight; each mark level with its arrows, past its box's labels.
void PlaceNodes(TLayeredMap& graph, const TLayoutMetrics& metrics, TMapLayout& layout);

// Phase 4, the routes: each arrow leaves its box on a line of its own (on the right, or
// on the left when it leads back to an earlier column) and runs level through every
// column, sloping only between columns.
void RouteArrows(const TLayeredMap& graph, TMapLayout& layout);

// Phase 5, the labels: each arrow's label just above where it leaves its box.
void PlaceLabels(const TLayeredMap& graph, const TLayoutMetrics& metrics, TMapLayout& layout);

// Phase 6, the legend: its entries in rows below the map, as many a row as the picture's
// width holds (the picture grows to hold the widest), the best way's only where there is one.
void PlaceLegend(const TMeasureText& measure, const TLayoutMetrics& metrics, TMapLayout& layout);

// `text` if it is no wider than `width`, else as much of it as fits followed by "...".
std::string FitText(std::string_view text, int width, const TMeasureText& measure);

// The six phases in turn.
TMapLayout LayOutCampaignMap(const TCampaignMap& map, const TMeasureText& measure, const TLayoutMetrics& metrics = {});

// The three corners of an arrow's head: its tip at the arrow's last point, pointing
// along the last segment.
std::vector<TPoint> ArrowHead(const TLayoutArrow& arrow, int length = 8, int halfWidth = 4);

}  // namespace tarvik
