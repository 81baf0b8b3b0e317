// The layout's third phase, the positions: where each arrow meets its boxes, the rows
// of every column, the roads straightened, the columns' places, and the marks beside
// their boxes.
#include <algorithm>
#include <limits>

#include "report/layout/layered_map.h"

namespace tarvik {

using namespace layout;

namespace {

// `value` rounded to the nearest whole number, halves away from zero, as std::lround
// rounds: a value and its whole part differ by a fraction that a double holds exactly.
int RoundedToInt(double value)
{
    const auto whole = static_cast<long long>(value);
    const double fraction = value - static_cast<double>(whole);
    return static_cast<int>(fraction >= 0.5 ? whole + 1 : fraction <= -0.5 ? whole - 1 : whole);
}

// A column's rows while they are fitted, kept from one column to the next: each node's
// target and weight, and the tops found.
struct TFitRoom {
    struct TBlock {
        double sum, weight, mean;  // the mean: sum / weight
        std::size_t count;
    };
    std::vector<double> target, weight;
    std::vector<int> top;
    std::vector<TBlock> blocks;
};

// Solves for the tops of a column's nodes: as close to their targets as their weights
// ask, in order, each at least `offset[i] - offset[i - 1]` below the one before: a
// weighted isotonic regression, solved by pooling adjacent violators.
void FitInOrder(const double* offset, TFitRoom& room)
{
    using TBlock = TFitRoom::TBlock;
    const std::vector<double>& target = room.target;
    const std::vector<double>& weight = room.weight;
    // The pooled blocks from the top, blocks[0] to blocks[count - 1].
    std::vector<TBlock>& blocks = room.blocks;
    blocks.resize(target.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < target.size(); ++i) {
        const double sum = (target[i] - offset[i]) * weight[i];
        blocks[count++] = {sum, weight[i], sum / weight[i], 1};
        while (count > 1) {
            const TBlock& last = blocks[count - 1];
            const TBlock& before = blocks[count - 2];
            if (before.mean <= last.mean)
                break;
            const double mergedSum = before.sum + last.sum;
            const double mergedWeight = before.weight + last.weight;
            const TBlock merged{mergedSum, mergedWeight, mergedSum / mergedWeight, before.count + last.count};
            --count;
            blocks[count - 1] = merged;
        }
    }
    std::vector<int>& top = room.top;
    top.resize(target.size());
    std::size_t i = 0;
    for (std::size_t b = 0; b < count; ++b)
        for (std::size_t c = 0; c < blocks[b].count; ++c, ++i)
            top[i] = RoundedToInt(blocks[b].mean + offset[i]);
}

// The lines an arrow may leave a box's right side on, and where the arrows from the
// left come in.
int RightLine(const TLayoutMetrics& metrics, std::size_t k)
{
    return metrics.padding + metrics.lineHeight * static_cast<int>(k + 1) - metrics.lineHeight / 4;
}

// Whether each node is a box with an arrow leaving on its left, back to an earlier column.
std::vector<bool> LeavesLeft(const TLayeredMap& graph)
{
    std::vector<bool> leaves(graph.nodes.size(), false);
    for (const std::vector<std::size_t>& chain : graph.chains)
        if (graph.nodes[chain[1]].column < graph.nodes[chain[0]].column)
            leaves[chain[0]] = true;
    return leaves;
}

// Where each piece meets its boxes: on each side of a box the arrows that leave it in
// the game's order (an arrow into a mark beside the box among them), one line each, and
// below or above them (as comesInAbove says) those that come in, in the order of their
// other ends, so that an arrow can come into a box at the height it left the one before.
// Two arrows between the same boxes keep their order on both sides. `stubs` gets where
// each arrow into a mark leaves its box; each box grows to the lines its arrows take.
void SetPortOffsets(TLayeredMap& graph, const TLayoutMetrics& metrics, TPieceIndex& index, std::vector<int>& stubs,
                    TMapLayout& layout)
{
    const std::vector<std::size_t> position = PositionsOf(graph);
    // The arrows into marks, by the box they leave, in the game's order.
    std::vector<std::vector<std::size_t>> toMarks(graph.nodes.size());
    for (std::size_t a = 0; a < graph.chains.size(); ++a)
        if (graph.nodes[graph.chains[a].back()].mark)
            toMarks[graph.chains[a][0]].push_back(a);
    stubs.assign(graph.chains.size(), 0);
    std::vector<TIndex> leaving, comingIn;
    for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
        if (graph.nodes[n].kind != TNodeKind::Box || graph.nodes[n].mark)
            continue;
        std::size_t lines = 0;
        for (const bool leftSide : {true, false}) {
            // An arrow's pieces stand in its order, its first where it leaves its box.
            const auto leaves = [&](TIndex p) {
                const std::size_t a = index.pieces[p].arrow;
                return graph.chains[a][0] == n && (p == 0 || index.pieces[p - 1].arrow != a);
            };
            leaving.clear();
            comingIn.clear();
            for (const TIndex p : index.PiecesOn(n, leftSide))
                (leaves(p) ? leaving : comingIn).push_back(p);
            // Those that leave by rank, in the game's order; those that come in by the
            // order of their other ends.
            const auto before = [&](TIndex a, TIndex b) {
                const TPiece& pa = index.pieces[a];
                const TPiece& pb = index.pieces[b];
                const std::uint32_t ra = leftSide ? pa.rightRank : pa.leftRank;
                const std::uint32_t rb = leftSide ? pb.rightRank : pb.leftRank;
                if (ra != rb)
                    return ra < rb;
                const std::size_t oa = position[leftSide ? pa.left : pa.right];
                const std::size_t ob = position[leftSide ? pb.left : pb.right];
                return oa != ob ? oa < ob : pa.arrow < pb.arrow;
            };
            InsertionSort(std::span(leaving), before);
            InsertionSort(std::span(comingIn), before);
            const std::vector<std::size_t> noMarks;
            const std::vector<std::size_t>& marks = leftSide ? noMarks : toMarks[n];
            std::size_t line = 0;
            const auto put = [&](TIndex p) {
                TPiece& piece = index.pieces[p];
                (leftSide ? piece.rightOffset : piece.leftOffset) = RightLine(metrics, line++);
            };
            const auto putLeaving = [&] {
                std::size_t stub = 0;
                for (const TIndex p : leaving) {
                    for (; stub < marks.size() && marks[stub] < index.pieces[p].arrow; ++stub)
                        stubs[marks[stub]] = RightLine(metrics, line++);
                    put(p);
                }
                for (; stub < marks.size(); ++stub)
                    stubs[marks[stub]] = RightLine(metrics, line++);
            };
            if (graph.comesInAbove[2 * n + (leftSide ? 0 : 1)]) {
                for (const TIndex p : comingIn)
                    put(p);
                // A line between keeps the first leaving arrow's label off the last head.
                if (!comingIn.empty() && leaving.size() + marks.size() > 0)
                    ++line;
                putLeaving();
            } else {
                putLeaving();
                for (const TIndex p : comingIn)
                    put(p);
            }
            lines = std::max(lines, line);
        }
        TLayoutBox& box = layout.boxes[graph.nodes[n].box];
        box.rect.height = std::max(box.rect.height, 2 * metrics.padding + metrics.lineHeight * static_cast<int>(lines));
        graph.nodes[n].height = box.rect.height;
    }
}

// The least distance from the top of node a to the top of node b just below it.
int GapAbove(const TLayeredMap& graph, const TLayoutMetrics& metrics, std::size_t a, std::size_t b)
{
    // Scenarios' boxes stand a row's gap apart; a pass needs only a channel's.
    const auto scenario = [&](std::size_t n) { return graph.nodes[n].kind == TNodeKind::Box && !graph.nodes[n].mark; };
    const bool boxes = scenario(a) && scenario(b);
    return graph.nodes[a].height + (boxes ? metrics.rowGap : metrics.channelGap);
}

// Moves the rows so that the highest node's top lies at the margin (the marks follow
// their boxes later).
void ToMargin(TLayeredMap& graph, const TLayoutMetrics& metrics)
{
    int highest = std::numeric_limits<int>::max();
    for (const TLayerNode& node : graph.nodes)
        if (!node.mark)
            highest = std::min(highest, node.y);
    for (TLayerNode& node : graph.nodes)
        node.y += metrics.margin - highest;
}

// Rows: first stacked, then each column fitted to what it joins, sweeping both ways; a
// piece between two passes weighs most. The top row ends at the margin.
void FitRows(TLayeredMap& graph, const TPieceIndex& index, const TLayoutMetrics& metrics)
{
    for (const std::vector<std::size_t>& column : graph.columns)
        for (std::size_t i = 1; i < column.size(); ++i)
            graph.nodes[column[i]].y =
                graph.nodes[column[i - 1]].y + GapAbove(graph, metrics, column[i - 1], column[i]);
    // Each piece's weight, and below the top of each column's first node the least top
    // of each of its nodes, for every round.
    std::vector<double> pieceWeight(index.pieces.size());
    for (std::size_t p = 0; p < index.pieces.size(); ++p) {
        const TPiece& piece = index.pieces[p];
        const int passes = (graph.nodes[piece.left].kind == TNodeKind::Pass ? 1 : 0) +
                           (graph.nodes[piece.right].kind == TNodeKind::Pass ? 1 : 0);
        pieceWeight[p] = passes == 2 ? 8.0 : passes == 1 ? 2.0 : 1.0;
    }
    const TColumnOrder order = OrderOf(graph);
    std::vector<double> offsets(order.nodes.size(), 0);
    for (std::size_t c = 0; c < order.Count(); ++c)
        for (std::size_t i = order.start[c] + 1; i < order.start[c + 1]; ++i)
            offsets[i] = offsets[i - 1] + GapAbove(graph, metrics, order.nodes[i - 1], order.nodes[i]);
    TFitRoom room;
    std::vector<double>& target = room.target;
    std::vector<double>& weight = room.weight;
    const auto fitColumn = [&](std::size_t c, bool useLeft, bool useRight) {
        const std::span<const TIndex> column = order.Column(c);
        target.resize(column.size());
        weight.resize(column.size());
        for (std::size_t k = 0; k < column.size(); ++k) {
            const TIndex n = column[k];
            double sum = 0, total = 0;
            if (useLeft)
                for (const TIndex p : index.PiecesOn(n, true)) {
                    const TPiece& piece = index.pieces[p];
                    const double w = pieceWeight[p];
                    sum += w * (graph.nodes[piece.left].y + piece.leftOffset - piece.rightOffset);
                    total += w;
                }
            if (useRight)
                for (const TIndex p : index.PiecesOn(n, false)) {
                    const TPiece& piece = index.pieces[p];
                    const double w = pieceWeight[p];
                    sum += w * (graph.nodes[piece.right].y + piece.rightOffset - piece.leftOffset);
                    total += w;
                }
            target[k] = total == 0 ? graph.nodes[n].y : sum / total;
            weight[k] = total == 0 ? 0.01 : total;
        }
        FitInOrder(offsets.data() + order.start[c], room);
        for (std::size_t i = 0; i < column.size(); ++i)
            graph.nodes[column[i]].y = room.top[i];
    };
    constexpr int kRounds = 8;
    const std::size_t count = graph.columns.size();
    for (int round = 0; round < kRounds; ++round) {
        const bool both = round >= kRounds / 2;
        for (std::size_t i = 1; i < count; ++i)
            fitColumn(i, true, both);
        for (std::size_t i = count; i-- > 0;)
            fitColumn(i, both, true);
    }
}

// The straightening of positions, as layered drawings straighten long edges: column by
// column from the left, each node level with what comes into it from the left (a pass at
// its road's height, a box at the median height of the arrows that come into it, so that
// a road of boxes runs level), as far as the node above it in its column allows; a node
// that nothing comes into from the left keeps its row.
void StraightenRows(TLayeredMap& graph, const TPieceIndex& index, const TLayoutMetrics& metrics)
{
    std::vector<int> wanted;
    for (const std::vector<std::size_t>& column : graph.columns)
        for (std::size_t i = 0; i < column.size(); ++i) {
            const std::size_t n = column[i];
            int y = graph.nodes[n].y;
            const std::span<const TIndex> pieces = index.PiecesOn(n, true);
            if (!pieces.empty()) {
                wanted.clear();
                for (const TIndex p : pieces) {
                    const TPiece& piece = index.pieces[p];
                    wanted.push_back(graph.nodes[piece.left].y + piece.leftOffset - piece.rightOffset);
                }
                InsertionSort(std::span(wanted), [](int a, int b) { return a < b; });
                y = wanted[(wanted.size() - 1) / 2];
            }
            if (i > 0)
                y = std::max(y, graph.nodes[column[i - 1]].y + GapAbove(graph, metrics, column[i - 1], n));
            graph.nodes[n].y = y;
        }
    ToMargin(graph, metrics);
}

// Then each road through passes runs level at the height it leaves its box, or just
// below what lies above it in any of its columns; what lies below it moves down to make
// room.
void LevelRoads(TLayeredMap& graph, const TPieceIndex& index, const TLayoutMetrics& metrics)
{
    const std::vector<std::size_t> place = PositionsOf(graph);
    for (std::size_t a = 0; a < graph.chains.size(); ++a) {
        const std::vector<std::size_t>& chain = graph.chains[a];
        if (chain.size() < 3)
            continue;
        int low = std::numeric_limits<int>::min();
        for (std::size_t i = 1; i + 1 < chain.size(); ++i) {
            const std::size_t n = chain[i];
            const std::vector<std::size_t>& column = graph.columns[graph.nodes[n].column];
            if (place[n] > 0) {
                const std::size_t above = column[place[n] - 1];
                low = std::max(low, graph.nodes[above].y + GapAbove(graph, metrics, above, n));
            }
        }
        int start = graph.nodes[chain[0]].y;
        for (const TIndex p : index.PiecesOn(chain[0], false))
            if (index.pieces[p].arrow == a)
                start += index.pieces[p].leftOffset;
        for (const TIndex p : index.PiecesOn(chain[0], true))
            if (index.pieces[p].arrow == a)
                start += index.pieces[p].rightOffset;
        // The road at its box's height, or below what lies above it; what lies below
        // makes room.
        const int level = std::max(start, low);
        for (std::size_t i = 1; i + 1 < chain.size(); ++i) {
            const std::size_t n = chain[i];
            const std::vector<std::size_t>& column = graph.columns[graph.nodes[n].column];
            graph.nodes[n].y = level;
            for (std::size_t k = place[n] + 1; k < column.size(); ++k) {
                const int least = graph.nodes[column[k - 1]].y + GapAbove(graph, metrics, column[k - 1], column[k]);
                graph.nodes[column[k]].y = std::max(graph.nodes[column[k]].y, least);
            }
        }
    }
    ToMargin(graph, metrics);
}

// Columns: each as wide as its widest box and the labels right of its boxes, with room
// on its left for the labels of arrows that leave there; the boxes and their texts put
// in place, and the picture's size.
void PlaceColumns(TLayeredMap& graph, const std::vector<bool>& leavesLeft, const std::vector<int>& stubs,
                  const TLayoutMetrics& metrics, TMapLayout& layout)
{
    const std::size_t count = graph.columns.size();
    graph.enter.assign(count, 0);
    graph.left.assign(count, 0);
    graph.right.assign(count, 0);
    std::vector<int> reach(count, 0), leftRoom(count, 0);
    // Each box's marks stand past the labels on its right side.
    std::vector<int> markAt(layout.boxes.size(), 0);
    for (std::size_t a = 0; a < layout.arrows.size(); ++a) {
        const std::size_t b = layout.arrows[a].from;
        const TLayoutBox& from = layout.boxes[b];
        const int room = metrics.labelGap + graph.labelWidths[a] + metrics.labelRoom;
        if (leavesLeft[graph.chains[a][0]] && graph.nodes[graph.chains[a][1]].column < from.column)
            leftRoom[from.column] = std::max(leftRoom[from.column], room);
        else
            markAt[b] = std::max(markAt[b], from.rect.width + room);
    }
    // A mark on the line below another stands past it, so that the two stay apart: the
    // marks of a box's consecutive lines alternate between two places.
    std::vector<int> markX(graph.nodes.size(), 0);
    std::vector<std::size_t> lastMark(layout.boxes.size(), graph.nodes.size());
    std::vector<int> lastStub(layout.boxes.size(), 0);
    for (std::size_t a = 0; a < layout.arrows.size(); ++a) {
        const std::size_t b = layout.arrows[a].from;
        const std::size_t m = graph.chains[a].back();
        if (!graph.nodes[m].mark)
            continue;
        const std::size_t before = lastMark[b];
        if (before != m) {
            const bool below = before < graph.nodes.size() && stubs[a] - lastStub[b] == metrics.lineHeight &&
                               markX[before] == markAt[b];
            markX[m] =
                below ? markX[before] + layout.boxes[graph.nodes[before].box].rect.width + metrics.labelGap : markAt[b];
            lastMark[b] = m;
        }
        lastStub[b] = stubs[a];
        const int past = markX[m] + layout.boxes[graph.nodes[m].box].rect.width + metrics.labelRoom;
        reach[layout.boxes[b].column] = std::max(reach[layout.boxes[b].column], past);
    }
    int x = metrics.margin;
    for (std::size_t c = 0; c < count; ++c) {
        graph.enter[c] = x;
        graph.left[c] = x + leftRoom[c] + (c > 0 ? metrics.entry : 0);
        int right = reach[c];
        for (const std::size_t n : graph.columns[c])
            if (graph.nodes[n].kind == TNodeKind::Box)
                right = std::max(right, layout.boxes[graph.nodes[n].box].rect.width);
        graph.right[c] = graph.left[c] + right;
        x = graph.right[c] + metrics.slopeRoom;
    }
    layout.width = graph.right[count - 1] + metrics.margin;
    layout.height = 0;
    for (const TLayerNode& node : graph.nodes) {
        if (node.kind == TNodeKind::Box && !node.mark) {
            TLayoutBox& box = layout.boxes[node.box];
            box.rect.left = graph.left[node.column];
            box.rect.top = node.y;
            for (std::size_t l = 0; l < box.lines.size(); ++l)
                box.lines[l].at = {box.rect.left + metrics.padding,
                                   box.rect.top + metrics.padding + static_cast<int>(l) * metrics.lineHeight};
        }
        layout.height = std::max(layout.height, node.y + node.height + metrics.margin);
    }
    // A mark level with the arrows into it: its first one a line and a half's room above the
    // middle of a single line.
    std::vector<std::uint8_t> placed(graph.nodes.size(), 0);
    for (std::size_t a = 0; a < graph.chains.size(); ++a) {
        const std::size_t m = graph.chains[a].back();
        if (!graph.nodes[m].mark || placed[m])
            continue;
        placed[m] = 1;
        const std::size_t b = layout.arrows[a].from;
        TLayoutBox& mark = layout.boxes[graph.nodes[m].box];
        mark.rect.left = layout.boxes[b].rect.left + markX[m];
        mark.rect.top = graph.nodes[b].y + stubs[a] - (metrics.lineHeight + 4) / 2;
        mark.row = layout.boxes[b].row;
        graph.nodes[m].y = mark.rect.top;
        mark.lines[0].at = {mark.rect.left + metrics.padding,
                            mark.rect.top + (mark.rect.height - metrics.lineHeight) / 2};
        layout.height = std::max(layout.height, mark.rect.Bottom() + metrics.margin);
    }
}

// Where each arrow meets each node of its chain, for the routes.
void KeepOffsets(TLayeredMap& graph, const TPieceIndex& index, const std::vector<int>& stubs)
{
    graph.offsets.assign(graph.chains.size(), {});
    for (std::size_t a = 0; a < graph.chains.size(); ++a) {
        const std::vector<std::size_t>& chain = graph.chains[a];
        graph.offsets[a].assign(chain.size(), 0);
        if (graph.nodes[chain.back()].mark)
            graph.offsets[a] = {stubs[a], graph.nodes[chain[0]].y + stubs[a] - graph.nodes[chain.back()].y};
    }
    std::vector<std::size_t> seen(graph.chains.size(), 0);
    for (const TPiece& piece : index.pieces) {
        const std::vector<std::size_t>& chain = graph.chains[piece.arrow];
        const std::size_t i = seen[piece.arrow]++;  // an arrow's pieces come in its order
        const bool rightwards = graph.nodes[chain[i]].column < graph.nodes[chain[i + 1]].column;
        graph.offsets[piece.arrow][i] = rightwards ? piece.leftOffset : piece.rightOffset;
        graph.offsets[piece.arrow][i + 1] = rightwards ? piece.rightOffset : piece.leftOffset;
    }
}

}  // namespace

void PlaceNodes(TLayeredMap& graph, const TLayoutMetrics& metrics, TMapLayout& layout)
{
    TPieceIndex index(graph);
    for (const std::vector<std::size_t>& column : graph.columns)
        for (std::size_t i = 0; i < column.size(); ++i)
            if (graph.nodes[column[i]].kind == TNodeKind::Box)
                layout.boxes[graph.nodes[column[i]].box].row = i;
    const std::vector<bool> leavesLeft = LeavesLeft(graph);
    std::vector<int> stubs;
    SetPortOffsets(graph, metrics, index, stubs, layout);
    FitRows(graph, index, metrics);
    StraightenRows(graph, index, metrics);
    LevelRoads(graph, index, metrics);
    PlaceColumns(graph, leavesLeft, stubs, metrics, layout);
    KeepOffsets(graph, index, stubs);
}

}  // namespace tarvik
