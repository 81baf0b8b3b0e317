#include "report/campaign_layout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <span>
#include <tuple>

#include "report/line_text.h"

namespace tarvik {

namespace {

// One arrow of the map before it is placed: a way on from an outcome of a scenario.
struct TWayOn {
    std::size_t from;  // index into map.scenarios
    std::size_t outcome;
    TArrowWay way;
    std::uint16_t destination;  // a scenario number, kWinMarker or kLossMarker
    bool takenNow;
};

std::vector<TWayOn> WaysOn(const TCampaignMap& map)
{
    std::vector<TWayOn> ways;
    for (std::size_t i = 0; i < map.scenarios.size(); ++i)
        for (std::size_t k = 0; k < scenario_record::kOutcomes; ++k) {
            const TMapOutcome& outcome = map.scenarios[i].outcomes[k];
            if (!outcome.Branches()) {
                ways.push_back({i, k, TArrowWay::Always, outcome.primary, false});
                continue;
            }
            ways.push_back({i, k, TArrowWay::FlagSet, outcome.primary, outcome.flagSetNow});
            ways.push_back({i, k, TArrowWay::FlagClear, outcome.alternative, !outcome.flagSetNow});
        }
    return ways;
}

std::string LabelOf(const TCampaignMap& map, const TWayOn& way)
{
    const TMapOutcome& outcome = map.scenarios[way.from].outcomes[way.outcome];
    std::string label = kOutcomeTags[way.outcome];
    label += ' ';
    AppendNumber(label, outcome.figure);
    if (way.way != TArrowWay::Always) {
        label += " flag ";
        AppendNumber(label, outcome.flag);
        label += way.way == TArrowWay::FlagSet ? " set" : " clear";
    }
    return label;
}

bool IsEnd(std::uint16_t destination)
{
    return destination == kWinMarker || destination == kLossMarker;
}

// A piece of an arrow between neighbouring columns: its node in the left column and in
// the right one, and where on each it meets them (below their tops).
struct TPiece {
    std::size_t left, right, arrow;
    int leftOffset = 0, rightOffset = 0;
};

std::vector<TPiece> PiecesOf(const TLayeredMap& graph)
{
    std::size_t count = 0;
    for (const std::vector<std::size_t>& chain : graph.chains)
        count += chain.size() - 1;
    std::vector<TPiece> pieces;
    pieces.reserve(count);
    for (std::size_t a = 0; a < graph.chains.size(); ++a) {
        const std::vector<std::size_t>& chain = graph.chains[a];
        for (std::size_t i = 1; i < chain.size(); ++i) {
            const std::size_t p = chain[i - 1];
            const std::size_t q = chain[i];
            if (graph.nodes[p].column < graph.nodes[q].column)
                pieces.push_back({p, q, a});
            else
                pieces.push_back({q, p, a});
        }
    }
    return pieces;
}

// Node and piece numbers in the ordering's arrays: a map holds a few thousand at most.
using TIndex = std::uint32_t;

// The pieces by node: each node's left side, then its right side, each in the pieces'
// order, in one array (node n's left side from sideStart[2n], its right side from
// sideStart[2n + 1]); beside it the other end of each of those pieces.
struct TPieceIndex {
    std::vector<TPiece> pieces;
    std::vector<TIndex> sideStart;
    std::vector<TIndex> sidePieces;
    std::vector<TIndex> neighbours;
    // A node with one neighbour on either side, as most passes have, and those two.
    std::vector<std::uint8_t> single;
    std::vector<TIndex> only;    // node n's left neighbour at 2n, its right one at 2n + 1
    std::vector<TIndex> column;  // each node's column

    explicit TPieceIndex(const TLayeredMap& graph) : pieces(PiecesOf(graph))
    {
        const std::size_t nodes = graph.nodes.size();
        sideStart.assign(2 * nodes + 1, 0);
        for (const TPiece& piece : pieces) {
            ++sideStart[2 * piece.right + 1];
            ++sideStart[2 * piece.left + 2];
        }
        for (std::size_t k = 1; k < sideStart.size(); ++k)
            sideStart[k] += sideStart[k - 1];
        sidePieces.resize(2 * pieces.size());
        neighbours.resize(2 * pieces.size());
        std::vector<TIndex> next(sideStart.begin(), sideStart.end() - 1);
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            const TIndex onLeft = next[2 * pieces[p].right]++;
            sidePieces[onLeft] = static_cast<TIndex>(p);
            neighbours[onLeft] = static_cast<TIndex>(pieces[p].left);
            const TIndex onRight = next[2 * pieces[p].left + 1]++;
            sidePieces[onRight] = static_cast<TIndex>(p);
            neighbours[onRight] = static_cast<TIndex>(pieces[p].right);
        }
        single.assign(nodes, 0);
        only.assign(2 * nodes, 0);
        column.resize(nodes);
        for (std::size_t n = 0; n < nodes; ++n) {
            column[n] = static_cast<TIndex>(graph.nodes[n].column);
            single[n] =
                sideStart[2 * n + 1] - sideStart[2 * n] == 1 && sideStart[2 * n + 2] - sideStart[2 * n + 1] == 1;
            if (single[n]) {
                only[2 * n] = neighbours[sideStart[2 * n]];
                only[2 * n + 1] = neighbours[sideStart[2 * n + 1]];
            }
        }
    }

    // The other ends of a node's pieces on one side.
    std::span<const TIndex> Side(std::size_t node, bool leftSide) const
    {
        const std::size_t k = 2 * node + (leftSide ? 0 : 1);
        return {neighbours.data() + sideStart[k], sideStart[k + 1] - sideStart[k]};
    }

    // A node's pieces on one side.
    std::span<const TIndex> PiecesOn(std::size_t node, bool leftSide) const
    {
        const std::size_t k = 2 * node + (leftSide ? 0 : 1);
        return {sidePieces.data() + sideStart[k], sideStart[k + 1] - sideStart[k]};
    }
};

// The columns' order while it is sought: every column from the top, one after another
// (column c from start[c] to start[c + 1]), so that an order is copied as one array.
struct TColumnOrder {
    std::vector<TIndex> nodes;
    std::vector<TIndex> start;

    std::size_t Count() const { return start.size() - 1; }
    std::span<TIndex> Column(std::size_t c) { return {nodes.data() + start[c], start[c + 1] - start[c]}; }
    std::span<const TIndex> Column(std::size_t c) const { return {nodes.data() + start[c], start[c + 1] - start[c]}; }
};

TColumnOrder OrderOf(const TLayeredMap& graph)
{
    TColumnOrder order;
    order.nodes.reserve(graph.nodes.size());
    order.start.reserve(graph.columns.size() + 1);
    for (const std::vector<std::size_t>& column : graph.columns) {
        order.start.push_back(static_cast<TIndex>(order.nodes.size()));
        for (const std::size_t node : column)
            order.nodes.push_back(static_cast<TIndex>(node));
    }
    order.start.push_back(static_cast<TIndex>(order.nodes.size()));
    return order;
}

void PutOrder(const TColumnOrder& order, TLayeredMap& graph)
{
    for (std::size_t c = 0; c < order.Count(); ++c) {
        const std::span<const TIndex> column = order.Column(c);
        graph.columns[c].assign(column.begin(), column.end());
    }
}

void PositionsOf(const TColumnOrder& order, std::vector<TIndex>& position)
{
    for (std::size_t c = 0; c < order.Count(); ++c) {
        const std::span<const TIndex> column = order.Column(c);
        for (std::size_t i = 0; i < column.size(); ++i)
            position[column[i]] = static_cast<TIndex>(i);
    }
}

std::vector<std::size_t> PositionsOf(const TLayeredMap& graph)
{
    std::vector<std::size_t> position(graph.nodes.size(), 0);
    for (const std::vector<std::size_t>& column : graph.columns)
        for (std::size_t i = 0; i < column.size(); ++i)
            position[column[i]] = i;
    return position;
}

// The crossings in one gap: the left column's nodes from the top, each piece counting
// the pieces of the nodes above whose right ends lie strictly below its own (a tree of
// counts over the right column), so pieces sharing a node never count.
std::size_t GapCrossings(const TPieceIndex& index, const TColumnOrder& order, std::size_t gap, const TIndex* position,
                         std::vector<TIndex>& tree)
{
    if (gap + 1 >= order.Count())
        return 0;
    const std::size_t size = order.start[gap + 2] - order.start[gap + 1];
    tree.assign(size + 1, 0);
    TIndex* const counts = tree.data();
    std::size_t crossings = 0;
    std::size_t added = 0;
    for (const TIndex node : order.Column(gap)) {
        const std::span<const TIndex> right = index.Side(node, false);
        for (const TIndex other : right) {
            std::size_t atOrAbove = 0;
            for (std::size_t i = position[other] + 1; i > 0; i -= i & (~i + 1))
                atOrAbove += counts[i];
            crossings += added - atOrAbove;
        }
        for (const TIndex other : right)
            for (std::size_t i = position[other] + 1; i <= size; i += i & (~i + 1))
                ++counts[i];
        added += right.size();
    }
    return crossings;
}

std::size_t Crossings(const TPieceIndex& index, const TColumnOrder& order, const std::vector<TIndex>& position,
                      std::vector<TIndex>& tree)
{
    std::size_t crossings = 0;
    for (std::size_t gap = 0; gap + 1 < order.Count(); ++gap)
        crossings += GapCrossings(index, order, gap, position.data(), tree);
    return crossings;
}

// 1 when place a lies above place b, else 0, reckoned without a branch (places are far
// below 2^31).
inline TIndex Below(TIndex a, TIndex b)
{
    return (a - b) >> 31;
}

// The crossings among the pieces of u and w when u lies just above w (first) and when
// w lies just above u (second).
inline std::pair<std::size_t, std::size_t> PairCrossings(const TPieceIndex& index, std::size_t u, std::size_t w,
                                                         const TIndex* position)
{
    const TIndex* const only = index.only.data();
    const TIndex* const start = index.sideStart.data();
    const TIndex* const neighbours = index.neighbours.data();
    const bool singleU = index.single[u], singleW = index.single[w];
    if (singleU && singleW) {
        const TIndex xl = position[only[2 * u]], yl = position[only[2 * w]];
        const TIndex xr = position[only[2 * u + 1]], yr = position[only[2 * w + 1]];
        return {std::size_t{xl > yl} + std::size_t{xr > yr}, std::size_t{xl < yl} + std::size_t{xr < yr}};
    }
    std::size_t above = 0, below = 0;
    if (singleU || singleW) {
        // One neighbour a side against the other's many.
        const std::size_t many = singleU ? w : u;
        for (std::size_t side = 0; side < 2; ++side) {
            const TIndex one = position[only[2 * (singleU ? u : w) + side]];
            const TIndex* const end = neighbours + start[2 * many + side + 1];
            // Counted in the places' width, so that the loop runs four places at a time.
            TIndex greater = 0, less = 0;
            for (const TIndex* a = neighbours + start[2 * many + side]; a != end; ++a) {
                const TIndex x = position[*a];
                greater += Below(one, x);
                less += Below(x, one);
            }
            // u above w crosses where u's neighbour lies below w's.
            above += singleU ? less : greater;
            below += singleU ? greater : less;
        }
        return {above, below};
    }
    for (std::size_t side = 0; side < 2; ++side) {
        const TIndex* const ofW = neighbours + start[2 * w + side];
        const TIndex* const ofWEnd = neighbours + start[2 * w + side + 1];
        const TIndex* const ofUEnd = neighbours + start[2 * u + side + 1];
        for (const TIndex* a = neighbours + start[2 * u + side]; a != ofUEnd; ++a) {
            const TIndex x = position[*a];
            for (const TIndex* b = ofW; b != ofWEnd; ++b) {
                const TIndex y = position[*b];
                above += Below(y, x);
                below += Below(x, y);
            }
        }
    }
    return {above, below};
}

// The median place of a node's neighbours on one side (times two, to stay whole), as
// the layered drawings of the field weigh it; -1 for a node with none there.
double MedianOf(std::vector<double>& places)
{
    if (places.empty())
        return -1;
    // An insertion sort: a node has a few neighbours on a side.
    for (std::size_t i = 1; i < places.size(); ++i) {
        const double item = places[i];
        std::size_t j = i;
        for (; j > 0 && item < places[j - 1]; --j)
            places[j] = places[j - 1];
        places[j] = item;
    }
    const std::size_t m = places.size() / 2;
    if (places.size() % 2 == 1)
        return places[m];
    if (places.size() == 2)
        return (places[0] + places[1]) / 2;
    const double left = places[m - 1] - places.front();
    const double right = places.back() - places[m];
    if (left + right == 0)
        return (places[m - 1] + places[m]) / 2;
    return (places[m - 1] * right + places[m] * left) / (left + right);
}

// The ordering's working room, kept from one step to the next.
struct TOrderRoom {
    std::vector<std::pair<double, TIndex>> movable;
    std::vector<std::uint8_t> fixed;
    std::vector<std::uint8_t> changed;
    std::vector<std::uint8_t> settled;
    std::vector<double> places;
    std::vector<TIndex> tree;
    std::vector<TIndex> nodes;
    std::vector<std::size_t> slot;
    std::vector<std::size_t> above;  // above[i * n + j]: crossings of a column's i-th node lying above its j-th
};

// Sorts `column` by the median of each node's neighbours in the column before it in
// the sweep; a node without any keeps its place.
void SortByMedians(const TPieceIndex& index, std::span<TIndex> column, bool fromLeft, bool means,
                   std::vector<TIndex>& position, TOrderRoom& room)
{
    // The nodes that move, movable[0] to movable[moving - 1], each with its median.
    std::vector<std::pair<double, TIndex>>& movable = room.movable;
    movable.resize(column.size());
    std::size_t moving = 0;
    std::vector<std::uint8_t>& fixed = room.fixed;
    fixed.resize(column.size());
    std::vector<double>& places = room.places;
    for (std::size_t i = 0; i < column.size(); ++i) {
        const TIndex node = column[i];
        const std::span<const TIndex> side = index.Side(node, fromLeft);
        double median;
        if (side.size() == 1) {
            median = static_cast<double>(position[side[0]]);  // its median and its mean
        } else {
            places.resize(side.size());
            for (std::size_t k = 0; k < side.size(); ++k)
                places[k] = static_cast<double>(position[side[k]]);
            median = MedianOf(places);
            if (means && !places.empty()) {
                median = 0;
                for (const double place : places)
                    median += place / static_cast<double>(places.size());
            }
        }
        fixed[i] = median < 0;
        if (!fixed[i])
            movable[moving++] = {median, node};
    }
    // A stable insertion sort: a column holds a few dozen nodes at most.
    for (std::size_t i = 1; i < moving; ++i) {
        const std::pair<double, TIndex> item = movable[i];
        std::size_t j = i;
        for (; j > 0 && item.first < movable[j - 1].first; --j)
            movable[j] = movable[j - 1];
        movable[j] = item;
    }
    for (std::size_t i = 0, next = 0; i < column.size(); ++i) {
        if (!fixed[i])
            column[i] = movable[next++].second;
        position[column[i]] = static_cast<TIndex>(i);
    }
}

// Exchanges neighbours in a column while that removes crossings; with `evenToo` also
// where it leaves as many, once a sweep, to move out of a standstill. A pair of
// neighbours weighed and left stands settled until one of them changes or two nodes they
// join change places: weighed again it would be left again, so it is passed over, and so
// is a column with every pair settled.
void Transpose(const TPieceIndex& index, TColumnOrder& order, std::vector<TIndex>& position, bool evenToo,
               TOrderRoom& room)
{
    const std::size_t count = order.Count();
    // settled[k]: the pair ending at order.nodes[k] (one past the end for a column's last).
    std::vector<std::uint8_t>& settled = room.settled;
    std::vector<std::uint8_t>& unsettled = room.changed;  // columns with a pair not settled
    settled.assign(order.nodes.size() + 1, 0);
    unsettled.assign(count, 1);
    TIndex* const place = position.data();
    // After u and w change places, a pair in a neighbouring column weighs otherwise only
    // where one of the two joins u and the other w.
    const auto unsettleJoined = [&](TIndex u, TIndex w) {
        for (const bool leftSide : {true, false}) {
            const std::span<const TIndex> ofW = index.Side(w, leftSide);
            const auto joinsW = [&](TIndex node) { return std::find(ofW.begin(), ofW.end(), node) != ofW.end(); };
            for (const TIndex other : index.Side(u, leftSide)) {
                const TIndex column = index.column[other];
                const TIndex k = order.start[column] + place[other];
                const std::span<const TIndex> beside = order.Column(column);
                if (place[other] > 0 && joinsW(beside[place[other] - 1])) {
                    settled[k] = 0;
                    unsettled[column] = 1;
                }
                if (place[other] + 1 < beside.size() && joinsW(beside[place[other] + 1])) {
                    settled[k + 1] = 0;
                    unsettled[column] = 1;
                }
            }
        }
    };
    bool improved = true;
    for (int round = 0; improved && round < 32; ++round) {
        improved = false;
        const bool evenNow = evenToo && round == 0;
        for (std::size_t c = 0; c < count; ++c) {
            if (!unsettled[c])
                continue;
            unsettled[c] = 0;
            const TIndex first = order.start[c];
            TIndex* const column = order.nodes.data() + first;
            const std::size_t size = order.start[c + 1] - first;
            for (std::size_t i = 1; i < size; ++i) {
                if (settled[first + i])
                    continue;
                settled[first + i] = 1;
                const TIndex u = column[i - 1];
                const TIndex w = column[i];
                const auto [crossed, swapped] = PairCrossings(index, u, w, place);
                if (swapped < crossed || (evenNow && swapped == crossed && crossed > 0)) {
                    // Now w lies above u, and that crosses no fewer: the pair stays settled.
                    column[i - 1] = w;
                    column[i] = u;
                    place[u] = static_cast<TIndex>(i);
                    place[w] = static_cast<TIndex>(i - 1);
                    if (i > 1) {
                        settled[first + i - 1] = 0;
                        unsettled[c] = 1;
                    }
                    settled[first + i + 1] = 0;
                    unsettleJoined(u, w);
                    if (swapped < crossed)
                        improved = true;
                }
            }
        }
    }
}

// Moves each node of each column to the place in it where its arrows cross the fewest
// others, the earliest such place on a tie. A column's neighbours stay put meanwhile, so
// the crossings of each two of its nodes are counted once for the column.
void Sift(const TPieceIndex& index, TColumnOrder& order, std::vector<TIndex>& position, TOrderRoom& room)
{
    std::vector<TIndex>& nodes = room.nodes;
    for (std::size_t c = 0; c < order.Count(); ++c) {
        const std::span<TIndex> column = order.Column(c);
        const std::size_t n = column.size();
        // By the nodes' places before sifting: node column[i] is the i-th.
        nodes.assign(column.begin(), column.end());
        room.above.assign(n * n, 0);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j) {
                const auto [ij, ji] = PairCrossings(index, nodes[i], nodes[j], position.data());
                room.above[i * n + j] = ij;
                room.above[j * n + i] = ji;
            }
        // slot[k]: the table's index of the node now at place k.
        std::vector<std::size_t>& slot = room.slot;
        slot.resize(n);
        for (std::size_t k = 0; k < n; ++k)
            slot[k] = k;
        for (std::size_t v = 0; v < n; ++v) {
            const std::size_t now = position[nodes[v]];
            // The cost of v at place 0, above all others, then each step down.
            long long cost = 0;
            for (std::size_t k = 0; k < n; ++k)
                if (k != now)
                    cost += static_cast<long long>(room.above[v * n + slot[k]]);
            long long best = cost;
            std::size_t bestPlace = 0;
            long long atNow = now == 0 ? cost : -1;
            std::size_t place = 0;
            for (std::size_t k = 0; k < n; ++k) {
                if (k == now)
                    continue;
                const std::size_t w = slot[k];
                cost += static_cast<long long>(room.above[w * n + v]) - static_cast<long long>(room.above[v * n + w]);
                ++place;
                if (place == now)
                    atNow = cost;
                if (cost < best) {
                    best = cost;
                    bestPlace = place;
                }
            }
            if (best >= atNow)
                continue;
            // v moves from `now` to `bestPlace` among the others.
            const auto move = [&](auto first) {
                if (bestPlace < now)
                    std::rotate(first + bestPlace, first + now, first + now + 1);
                else
                    std::rotate(first + now, first + now + 1, first + bestPlace + 1);
            };
            move(column.begin());
            move(slot.begin());
            for (std::size_t i = 0; i < n; ++i)
                position[column[i]] = static_cast<TIndex>(i);
        }
    }
}

// A starting order: the nodes as a breadth-first or depth-first search along the pieces
// meets them, from the current scenario on.
TColumnOrder SearchOrder(const TLayeredMap& graph, const TPieceIndex& index, bool depthFirst)
{
    TColumnOrder order = OrderOf(graph);
    std::vector<TIndex> filled(order.start.begin(), order.start.end() - 1);
    const auto meet = [&](std::size_t node) {
        order.nodes[filled[graph.nodes[node].column]++] = static_cast<TIndex>(node);
    };
    std::vector<std::uint8_t> seen(graph.nodes.size(), 0);
    std::vector<TIndex> pending, next;
    pending.reserve(graph.nodes.size());
    for (std::size_t root = 0; root < graph.nodes.size(); ++root) {
        if (seen[root])
            continue;
        pending.assign(1, static_cast<TIndex>(root));
        seen[root] = 1;
        meet(root);
        std::size_t head = 0;
        while (depthFirst ? !pending.empty() : head < pending.size()) {
            TIndex node;
            if (depthFirst) {
                node = pending.back();
                pending.pop_back();
            } else {
                node = pending[head++];
            }
            next.clear();
            for (const TIndex other : index.Side(node, false))
                next.push_back(other);
            for (const TIndex other : index.Side(node, true))
                next.push_back(other);
            if (depthFirst)
                std::reverse(next.begin(), next.end());
            for (const TIndex other : next)
                if (!seen[other]) {
                    seen[other] = 1;
                    meet(other);
                    pending.push_back(other);
                }
        }
    }
    return order;
}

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
// ask, in order, each at least `offset[i] - offset[i - 1]` below the one before (pool
// adjacent violators).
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

// Where each piece meets its boxes: on a box's right side the pieces in the order of
// their other ends, one line each; on its left side spread evenly down the box, or on
// lines when arrows leave there too. Two arrows between the same boxes keep their order
// on both sides.
void SetPortOffsets(const TLayeredMap& graph, const std::vector<bool>& leavesLeft, const TLayoutMetrics& metrics,
                    const TMapLayout& layout, TPieceIndex& index)
{
    const std::vector<std::size_t> position = PositionsOf(graph);
    std::vector<TIndex> pieces;
    for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
        if (graph.nodes[n].kind != TNodeKind::Box)
            continue;
        for (const bool leftSide : {true, false}) {
            const std::span<const TIndex> side = index.PiecesOn(n, leftSide);
            pieces.assign(side.begin(), side.end());
            const auto before = [&](TIndex a, TIndex b) {
                const TPiece& pa = index.pieces[a];
                const TPiece& pb = index.pieces[b];
                const std::size_t oa = position[leftSide ? pa.left : pa.right];
                const std::size_t ob = position[leftSide ? pb.left : pb.right];
                return oa != ob ? oa < ob : pa.arrow < pb.arrow;
            };
            // A stable insertion sort: a box has a few pieces on a side.
            for (std::size_t i = 1; i < pieces.size(); ++i) {
                const TIndex item = pieces[i];
                std::size_t j = i;
                for (; j > 0 && before(item, pieces[j - 1]); --j)
                    pieces[j] = pieces[j - 1];
                pieces[j] = item;
            }
            const int height = graph.nodes[n].height;
            const bool mark = layout.boxes[graph.nodes[n].box].kind != TBoxKind::Scenario;
            const bool lines = !leftSide || leavesLeft[n];
            for (std::size_t k = 0; k < pieces.size(); ++k) {
                TPiece& piece = index.pieces[pieces[k]];
                const int at = mark ? height / 2
                               : lines
                                   ? RightLine(metrics, k)
                                   : static_cast<int>((k + 1) * static_cast<std::size_t>(height) / (pieces.size() + 1));
                (leftSide ? piece.rightOffset : piece.leftOffset) = at;
            }
        }
    }
}

// The least distance from the top of node a to the top of node b just below it.
int GapAbove(const TLayeredMap& graph, const TLayoutMetrics& metrics, std::size_t a, std::size_t b)
{
    const bool boxes = graph.nodes[a].kind == TNodeKind::Box && graph.nodes[b].kind == TNodeKind::Box;
    return graph.nodes[a].height + (boxes ? metrics.rowGap : metrics.channelGap);
}

// Rows: first stacked, then each column fitted to what it joins, sweeping both ways; a
// piece between two passes weighs most, one between two boxes least. The top row ends
// at the margin.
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

// A road through passes runs level where the nodes beside it leave room: at the height
// it leaves its box, or as near to it as that room allows.
void LevelRoads(TLayeredMap& graph, const TPieceIndex& index, const TLayoutMetrics& metrics)
{
    const std::vector<std::size_t> place = PositionsOf(graph);
    for (std::size_t a = 0; a < graph.chains.size(); ++a) {
        const std::vector<std::size_t>& chain = graph.chains[a];
        if (chain.size() < 3)
            continue;
        int low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
        for (std::size_t i = 1; i + 1 < chain.size(); ++i) {
            const std::size_t n = chain[i];
            const std::vector<std::size_t>& column = graph.columns[graph.nodes[n].column];
            if (place[n] > 0) {
                const std::size_t above = column[place[n] - 1];
                low = std::max(low, graph.nodes[above].y + GapAbove(graph, metrics, above, n));
            }
            if (place[n] + 1 < column.size()) {
                const std::size_t below = column[place[n] + 1];
                high = std::min(high, graph.nodes[below].y - GapAbove(graph, metrics, n, below));
            }
        }
        if (low > high)
            continue;
        int start = graph.nodes[chain[0]].y;
        for (const TIndex p : index.PiecesOn(chain[0], false))
            if (index.pieces[p].arrow == a)
                start += index.pieces[p].leftOffset;
        for (const TIndex p : index.PiecesOn(chain[0], true))
            if (index.pieces[p].arrow == a)
                start += index.pieces[p].rightOffset;
        for (std::size_t i = 1; i + 1 < chain.size(); ++i)
            graph.nodes[chain[i]].y = std::clamp(start, low, high);
    }
    int highest = std::numeric_limits<int>::max();
    for (const TLayerNode& node : graph.nodes)
        highest = std::min(highest, node.y);
    for (TLayerNode& node : graph.nodes)
        node.y += metrics.margin - highest;
}

// Columns: each as wide as its widest box and the labels right of its boxes, with room
// on its left for the labels of arrows that leave there; the boxes and their texts put
// in place, and the picture's size.
void PlaceColumns(TLayeredMap& graph, const std::vector<bool>& leavesLeft, const TLayoutMetrics& metrics,
                  TMapLayout& layout)
{
    const std::size_t count = graph.columns.size();
    graph.enter.assign(count, 0);
    graph.left.assign(count, 0);
    graph.right.assign(count, 0);
    std::vector<int> reach(count, 0), leftRoom(count, 0);
    for (std::size_t a = 0; a < layout.arrows.size(); ++a) {
        const TLayoutBox& from = layout.boxes[layout.arrows[a].from];
        const int room = 4 + graph.labelWidths[a] + 8;
        if (leavesLeft[graph.chains[a][0]] && graph.nodes[graph.chains[a][1]].column < from.column)
            leftRoom[from.column] = std::max(leftRoom[from.column], room);
        else
            reach[from.column] = std::max(reach[from.column], from.rect.width + room);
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
        if (node.kind == TNodeKind::Box) {
            TLayoutBox& box = layout.boxes[node.box];
            box.rect.x = graph.left[node.column];
            box.rect.y = node.y;
            for (std::size_t l = 0; l < box.lines.size(); ++l)
                box.lines[l].at = {box.rect.x + metrics.padding,
                                   box.rect.y + (box.kind == TBoxKind::Scenario ? metrics.padding : 2) +
                                       static_cast<int>(l) * metrics.lineHeight};
        }
        layout.height = std::max(layout.height, node.y + node.height + metrics.margin);
    }
}

// Where each arrow meets each node of its chain, for the routes.
void KeepOffsets(TLayeredMap& graph, const TPieceIndex& index)
{
    graph.offsets.assign(graph.chains.size(), {});
    for (std::size_t a = 0; a < graph.chains.size(); ++a)
        graph.offsets[a].assign(graph.chains[a].size(), 0);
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

std::vector<std::size_t> ScenarioColumns(const TCampaignMap& map)
{
    const std::size_t count = map.scenarios.size();
    std::vector<std::vector<std::size_t>> next(count);
    for (const TWayOn& way : WaysOn(map))
        if (!IsEnd(way.destination))
            next[way.from].push_back(map.IndexOf(way.destination));
    // A depth-first walk from the current scenario: an arrow to a scenario still on the
    // walk's path leads back; the others, taken in the order the walk finishes, go on.
    enum class TState { Unseen, OnPath, Done };
    std::vector<TState> state(count, TState::Unseen);
    std::vector<std::size_t> finished;
    const std::function<void(std::size_t)> walk = [&](std::size_t s) {
        state[s] = TState::OnPath;
        for (const std::size_t t : next[s])
            if (state[t] == TState::Unseen)
                walk(t);
        state[s] = TState::Done;
        finished.push_back(s);
    };
    for (std::size_t s = 0; s < count; ++s)
        if (state[s] == TState::Unseen)
            walk(s);
    std::vector<std::size_t> rank(count, 0);
    for (std::size_t i = 0; i < finished.size(); ++i)
        rank[finished[i]] = finished.size() - 1 - i;
    std::vector<std::size_t> column(count, 0);
    for (std::size_t i = finished.size(); i-- > 0;) {
        const std::size_t s = finished[i];
        for (const std::size_t t : next[s])
            if (rank[t] > rank[s])
                column[t] = std::max(column[t], column[s] + 1);
    }
    return column;
}

std::string FitText(std::string_view text, int width, const TMeasureText& measure)
{
    if (measure(text) <= width)
        return std::string(text);
    // The longest prefix that fits with "..." after it; a prefix is never wider than a
    // longer one.
    std::size_t fits = 0;
    std::size_t tooLong = text.size();
    std::string cut;
    cut.reserve(text.size() + 3);
    while (fits + 1 < tooLong) {
        const std::size_t middle = fits + (tooLong - fits) / 2;
        cut.assign(text.substr(0, middle));
        cut += "...";
        if (measure(cut) <= width)
            fits = middle;
        else
            tooLong = middle;
    }
    cut.assign(text.substr(0, fits));
    cut += "...";
    return cut;
}

TLayeredMap LayerCampaignMap(const TCampaignMap& map, const TMeasureText& measure, const TLayoutMetrics& metrics,
                             TMapLayout& layout)
{
    layout = {};
    const int textRoom = metrics.maxBoxWidth - 2 * metrics.padding;
    for (std::size_t i = 0; i < map.scenarios.size(); ++i) {
        const TMapScenario& scenario = map.scenarios[i];
        TLayoutBox box;
        box.scenario = scenario.number;
        box.current = i == 0;
        std::string head;
        AppendNumber(head, scenario.number);
        head += ": ";
        std::string title;
        AppendName(title, scenario.title);
        head += FitText(title, textRoom - measure(head), measure);
        std::string cap = "cap ";
        AppendNumber(cap, scenario.cap);
        box.lines = {{{}, head}, {{}, cap}};
        layout.boxes.push_back(std::move(box));
    }

    const std::vector<std::size_t> columnOf = ScenarioColumns(map);
    for (std::size_t i = 0; i < map.scenarios.size(); ++i)
        layout.boxes[i].column = columnOf[i];

    // A mark for each outcome that ends the campaign, shared by a flag branch's two ways
    // when both end alike: the Win marks, then the Loss marks.
    const std::vector<TWayOn> ways = WaysOn(map);
    std::map<std::tuple<std::size_t, std::size_t, std::uint16_t>, std::size_t> markOf;
    for (const std::uint16_t end : {kWinMarker, kLossMarker})
        for (const TWayOn& way : ways) {
            const auto key = std::make_tuple(way.from, way.outcome, way.destination);
            if (way.destination != end || markOf.count(key))
                continue;
            markOf[key] = layout.boxes.size();
            TLayoutBox mark;
            mark.kind = end == kWinMarker ? TBoxKind::Win : TBoxKind::Loss;
            mark.scenario = map.scenarios[way.from].number;
            mark.outcome = way.outcome;
            mark.column = layout.boxes[way.from].column + 1;
            mark.lines = {{{}, end == kWinMarker ? "Win" : "Loss"}};
            layout.boxes.push_back(std::move(mark));
        }

    TLayeredMap graph;
    std::size_t columns = 0;
    for (const TLayoutBox& box : layout.boxes)
        columns = std::max(columns, box.column + 1);
    for (std::size_t b = 0; b < layout.boxes.size(); ++b)
        graph.nodes.push_back({TNodeKind::Box, b, layout.boxes[b].column, 0, 0});
    std::vector<std::size_t> rightPorts(layout.boxes.size(), 0), leftPorts(layout.boxes.size(), 0),
        leftLines(layout.boxes.size(), 0);
    const auto pass = [&](std::size_t column) {
        graph.nodes.push_back({TNodeKind::Pass, 0, column, 0, 0});
        return graph.nodes.size() - 1;
    };
    for (const TWayOn& way : ways) {
        TLayoutArrow arrow;
        arrow.from = way.from;
        arrow.to = IsEnd(way.destination) ? markOf.at(std::make_tuple(way.from, way.outcome, way.destination))
                                          : map.IndexOf(way.destination);
        arrow.outcome = way.outcome;
        arrow.way = way.way;
        arrow.takenNow = way.takenNow;
        arrow.label.text = LabelOf(map, way);
        graph.labelWidths.push_back(measure(arrow.label.text));
        const std::size_t start = layout.boxes[arrow.from].column;
        const std::size_t end = layout.boxes[arrow.to].column;
        arrow.back = end <= start;
        std::vector<std::size_t> chain = {arrow.from};
        if (!arrow.back) {
            for (std::size_t c = start + 1; c < end; ++c)
                chain.push_back(pass(c));
            ++leftPorts[arrow.to];
            ++rightPorts[arrow.from];
        } else if (end < start) {
            // Back to an earlier column: out of the box's left side, into the other's right.
            for (std::size_t c = start - 1; c > end; --c)
                chain.push_back(pass(c));
            ++rightPorts[arrow.to];
            ++leftLines[arrow.from];
        } else {
            // To the same column: round a turn in the next.
            columns = std::max(columns, start + 2);
            chain.push_back(pass(start + 1));
            ++rightPorts[arrow.to];
            ++rightPorts[arrow.from];
        }
        chain.push_back(arrow.to);
        graph.chains.push_back(std::move(chain));
        layout.arrows.push_back(std::move(arrow));
    }

    for (std::size_t b = 0; b < layout.boxes.size(); ++b) {
        TLayoutBox& box = layout.boxes[b];
        int widest = 0;
        for (const TLayoutText& line : box.lines)
            widest = std::max(widest, measure(line.text));
        if (box.kind == TBoxKind::Scenario) {
            box.rect.width = std::clamp(widest + 2 * metrics.padding, metrics.minBoxWidth, metrics.maxBoxWidth);
            // Arrows that leave on the left put their side's ends on lines too.
            const std::size_t left = leftLines[b] > 0 ? leftLines[b] + leftPorts[b] : (leftPorts[b] + 1) / 2;
            const std::size_t lines = std::max({std::size_t{2}, rightPorts[b], left});
            box.rect.height = 2 * metrics.padding + metrics.lineHeight * static_cast<int>(lines);
        } else {
            box.rect.width = widest + 2 * metrics.padding;
            box.rect.height = metrics.lineHeight + 4;
        }
        graph.nodes[b].height = box.rect.height;
    }
    graph.columns.assign(columns, {});
    for (std::size_t n = 0; n < graph.nodes.size(); ++n)
        graph.columns[graph.nodes[n].column].push_back(n);
    return graph;
}

std::size_t CountOrderCrossings(const TLayeredMap& graph)
{
    const TColumnOrder order = OrderOf(graph);
    std::vector<TIndex> position(graph.nodes.size(), 0);
    PositionsOf(order, position);
    std::vector<TIndex> tree;
    return Crossings(TPieceIndex(graph), order, position, tree);
}

void OrderColumns(TLayeredMap& graph)
{
    const TPieceIndex index(graph);
    TOrderRoom room;
    TColumnOrder order = OrderOf(graph);
    std::vector<TIndex> position(graph.nodes.size(), 0);
    PositionsOf(order, position);
    std::vector<TIndex> best = order.nodes;
    std::size_t fewest = Crossings(index, order, position, room.tree);
    const std::vector<TColumnOrder> starts = {order, SearchOrder(graph, index, false), SearchOrder(graph, index, true)};
    for (std::size_t attempt = 0; attempt <= starts.size(); ++attempt) {
        // Each start with medians, then the first with means.
        const bool means = attempt == starts.size();
        order.nodes = starts[attempt % starts.size()].nodes;
        PositionsOf(order, position);
        constexpr int kMostSweeps = 24;
        constexpr int kStaleSweeps = 6;
        for (int sweep = 0, stale = 0; sweep < kMostSweeps && stale < kStaleSweeps && fewest > 0; ++sweep) {
            const bool fromLeft = sweep % 2 == 0;
            const std::size_t count = order.Count();
            for (std::size_t i = 1; i < count; ++i)
                SortByMedians(index, order.Column(fromLeft ? i : count - 1 - i), fromLeft, means, position, room);
            Transpose(index, order, position, sweep % 4 >= 2, room);
            const std::size_t now = Crossings(index, order, position, room.tree);
            ++stale;
            if (now < fewest) {
                fewest = now;
                best = order.nodes;
                stale = 0;
            }
        }
    }
    order.nodes = best;
    PositionsOf(order, position);
    // Sifting and these exchanges move a node only to cross fewer: a round that crosses
    // as many as the one before moved none, and the next would move none either.
    for (int round = 0; round < 4 && fewest > 0; ++round) {
        Sift(index, order, position, room);
        Transpose(index, order, position, false, room);
        const std::size_t now = Crossings(index, order, position, room.tree);
        const bool moved = now != fewest;
        fewest = now;
        if (!moved)
            break;
    }
    PutOrder(order, graph);
}

void PlaceNodes(TLayeredMap& graph, const TLayoutMetrics& metrics, TMapLayout& layout)
{
    TPieceIndex index(graph);
    for (const std::vector<std::size_t>& column : graph.columns)
        for (std::size_t i = 0; i < column.size(); ++i)
            if (graph.nodes[column[i]].kind == TNodeKind::Box)
                layout.boxes[graph.nodes[column[i]].box].row = i;
    const std::vector<bool> leavesLeft = LeavesLeft(graph);
    SetPortOffsets(graph, leavesLeft, metrics, layout, index);
    FitRows(graph, index, metrics);
    LevelRoads(graph, index, metrics);
    PlaceColumns(graph, leavesLeft, metrics, layout);
    KeepOffsets(graph, index);
}

void RouteArrows(const TLayeredMap& graph, TMapLayout& layout)
{
    std::vector<TLayoutPoint> points;
    for (std::size_t a = 0; a < layout.arrows.size(); ++a) {
        TLayoutArrow& arrow = layout.arrows[a];
        const std::vector<std::size_t>& chain = graph.chains[a];
        const std::vector<int>& offsets = graph.offsets[a];
        points.clear();
        // Through each node of its chain the arrow runs level, from the side it comes in
        // to the side it goes on; it slopes only between columns.
        for (std::size_t i = 0; i < chain.size(); ++i) {
            const TLayerNode& node = graph.nodes[chain[i]];
            const int y = node.y + offsets[i];
            const int enter = graph.enter[node.column];
            const int right = graph.right[node.column];
            const TLayoutRect* box = node.kind == TNodeKind::Box ? &layout.boxes[node.box].rect : nullptr;
            if (i > 0) {
                const bool rightwards = graph.nodes[chain[i - 1]].column < node.column;
                points.push_back({rightwards ? enter : right, y});
                if (box != nullptr)
                    points.push_back({rightwards ? box->x : box->Right(), y});
            }
            if (i + 1 < chain.size()) {
                const bool rightwards = node.column < graph.nodes[chain[i + 1]].column;
                if (box != nullptr)
                    points.push_back({rightwards ? box->Right() : box->x, y});
                const bool turns = i > 0 && (graph.nodes[chain[i - 1]].column < node.column) != rightwards;
                if (!turns)
                    points.push_back({rightwards ? right : enter, y});
            }
        }
        // Points within a straight run are dropped.
        arrow.points.clear();
        arrow.points.reserve(points.size());
        for (const TLayoutPoint& point : points) {
            if (!arrow.points.empty() && arrow.points.back() == point)
                continue;
            const std::size_t n = arrow.points.size();
            if (n >= 2) {
                const TLayoutPoint p = arrow.points[n - 2];
                const TLayoutPoint q = arrow.points[n - 1];
                const long long cross = static_cast<long long>(q.x - p.x) * (point.y - p.y) -
                                        static_cast<long long>(q.y - p.y) * (point.x - p.x);
                const bool onward = (q.x - p.x) * (point.x - q.x) >= 0 && (q.y - p.y) * (point.y - q.y) >= 0;
                if (cross == 0 && onward) {
                    arrow.points.back() = point;
                    continue;
                }
            }
            arrow.points.push_back(point);
        }
    }
}

void PlaceLabels(const TLayeredMap& graph, const TLayoutMetrics& metrics, TMapLayout& layout)
{
    for (std::size_t a = 0; a < layout.arrows.size(); ++a) {
        TLayoutArrow& arrow = layout.arrows[a];
        const TLayoutRect& from = layout.boxes[arrow.from].rect;
        const int y = arrow.points.front().y - metrics.lineHeight;
        if (arrow.points[1].x < arrow.points[0].x)
            arrow.label.at = {from.x - 4 - graph.labelWidths[a], y};
        else
            arrow.label.at = {from.Right() + 4, y};
    }
}

TMapLayout LayOutCampaignMap(const TCampaignMap& map, const TMeasureText& measure, const TLayoutMetrics& metrics)
{
    TMapLayout layout;
    TLayeredMap graph = LayerCampaignMap(map, measure, metrics, layout);
    OrderColumns(graph);
    PlaceNodes(graph, metrics, layout);
    RouteArrows(graph, layout);
    PlaceLabels(graph, metrics, layout);
    return layout;
}

std::vector<TLayoutPoint> ArrowHead(const TLayoutArrow& arrow, int length, int halfWidth)
{
    const TLayoutPoint tip = arrow.points.back();
    const TLayoutPoint before = arrow.points[arrow.points.size() - 2];
    const double dx = tip.x - before.x;
    const double dy = tip.y - before.y;
    const double norm = std::max(1.0, std::hypot(dx, dy));
    const double ux = dx / norm;
    const double uy = dy / norm;
    const auto at = [&](double along, double across) {
        return TLayoutPoint{static_cast<int>(std::lround(tip.x - ux * along - uy * across)),
                            static_cast<int>(std::lround(tip.y - uy * along + ux * across))};
    };
    return {tip, at(length, -halfWidth), at(length, halfWidth)};
}

}  // namespace tarvik
