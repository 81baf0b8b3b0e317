// The layout's second phase, the order of the nodes in each column: crossing reduction
// as layered drawings do it. Sweeps that sort each column by the weighted median of its
// neighbours' places, each followed by the transposition of neighbours (Gansner,
// Koutsofios, North and Vo), from two starting orders, then sifting (Matuszewski,
// Schoenfeld and Molitor), then a greedy choice, side by side, of whether the arrows
// that come into a box's side stand above or below those that leave it, then, on small
// maps where crossings remain, restarts of sifting and that choice from random orders
// (as iterated local search does), keeping the best; crossings are
// counted by bilayer cross counting with an accumulator tree (Barth, Juenger and
// Mutzel).
#include <algorithm>
#include <utility>

#include "report/layout/layered_map.h"

namespace tarvik {

using namespace layout;

namespace {

// The crossings in one gap, by bilayer cross counting: the left column's pieces from the
// top (by node, then rank), each counting the pieces above whose right ends' keys lie
// strictly below its own (a tree of counts over the right column's keys), so pieces
// that meet a node at one rank never count.
std::size_t GapCrossings(const TPieceIndex& index, const TColumnOrder& order, std::size_t gap, const TIndex* position,
                         std::vector<TIndex>& tree)
{
    if (gap + 1 >= order.Count())
        return 0;
    const TIndex ranks = index.ranks;
    const std::size_t size = (order.start[gap + 2] - order.start[gap + 1]) * ranks;
    tree.assign(size + 1, 0);
    TIndex* const counts = tree.data();
    const TIndex* const neighbours = index.neighbours.data();
    const TIndex* const ownRank = index.ownRank.data();
    const TIndex* const otherRank = index.otherRank.data();
    std::size_t crossings = 0;
    std::size_t added = 0;
    for (const TIndex node : order.Column(gap)) {
        const std::size_t end = index.sideStart[2 * node + 2];
        for (std::size_t first = index.sideStart[2 * node + 1], last = first; first < end; first = last) {
            while (last < end && ownRank[last] == ownRank[first])
                ++last;
            for (std::size_t s = first; s < last; ++s) {
                std::size_t atOrAbove = 0;
                for (std::size_t i = position[neighbours[s]] * ranks + otherRank[s] + 1; i > 0; i -= i & (~i + 1))
                    atOrAbove += counts[i];
                crossings += added - atOrAbove;
            }
            for (std::size_t s = first; s < last; ++s)
                for (std::size_t i = position[neighbours[s]] * ranks + otherRank[s] + 1; i <= size; i += i & (~i + 1))
                    ++counts[i];
            added += last - first;
        }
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

// 1 when a < b (place a lies above place b), else 0, reckoned without a branch (places
// are far below 2^31).
inline TIndex LessThan(TIndex a, TIndex b)
{
    return (a - b) >> 31;
}

// The crossings among the pieces of u and w when u lies just above w (first) and when
// w lies just above u (second), their other ends compared by key.
inline std::pair<std::size_t, std::size_t> PairCrossings(const TPieceIndex& index, std::size_t u, std::size_t w,
                                                         const TIndex* position)
{
    const TIndex* const only = index.only.data();
    const TIndex* const onlyRank = index.onlyRank.data();
    const TIndex* const start = index.sideStart.data();
    const TIndex* const neighbours = index.neighbours.data();
    const TIndex* const otherRank = index.otherRank.data();
    const TIndex ranks = index.ranks;
    const bool singleU = index.single[u], singleW = index.single[w];
    const auto onlyKey = [&](std::size_t side) { return position[only[side]] * ranks + onlyRank[side]; };
    if (singleU && singleW) {
        const TIndex xl = onlyKey(2 * u), yl = onlyKey(2 * w);
        const TIndex xr = onlyKey(2 * u + 1), yr = onlyKey(2 * w + 1);
        return {std::size_t{xl > yl} + std::size_t{xr > yr}, std::size_t{xl < yl} + std::size_t{xr < yr}};
    }
    std::size_t above = 0, below = 0;
    if (singleU || singleW) {
        // One neighbour a side against the other's many.
        const std::size_t many = singleU ? w : u;
        for (std::size_t side = 0; side < 2; ++side) {
            const TIndex one = onlyKey(2 * (singleU ? u : w) + side);
            const std::size_t end = start[2 * many + side + 1];
            // Counted in the keys' width, so that the loop runs four keys at a time.
            TIndex greater = 0, less = 0;
            for (std::size_t a = start[2 * many + side]; a != end; ++a) {
                const TIndex x = position[neighbours[a]] * ranks + otherRank[a];
                greater += LessThan(one, x);
                less += LessThan(x, one);
            }
            // u above w crosses where u's neighbour lies below w's.
            above += singleU ? less : greater;
            below += singleU ? greater : less;
        }
        return {above, below};
    }
    for (std::size_t side = 0; side < 2; ++side) {
        const std::size_t ofW = start[2 * w + side];
        const std::size_t ofWEnd = start[2 * w + side + 1];
        const std::size_t ofUEnd = start[2 * u + side + 1];
        for (std::size_t a = start[2 * u + side]; a != ofUEnd; ++a) {
            const TIndex x = position[neighbours[a]] * ranks + otherRank[a];
            for (std::size_t b = ofW; b != ofWEnd; ++b) {
                const TIndex y = position[neighbours[b]] * ranks + otherRank[b];
                above += LessThan(y, x);
                below += LessThan(x, y);
            }
        }
    }
    return {above, below};
}

// What a node's place is sought from: the places of its neighbours on one side.
enum class TCentre {
    WeightedMedian,  // the weighted median of Gansner, Koutsofios, North and Vo
    Mean,            // the barycentre
};

// The centre of a node's neighbours' places on one side, sorting them: for the weighted
// median the middle place of an odd count, the middle of two, and otherwise the two
// middle places weighed towards the side whose places lie closer together; -1 for a
// node with none there.
double CentreOf(std::span<double> places, TCentre centre)
{
    if (places.empty())
        return -1;
    InsertionSort(places, [](double a, double b) { return a < b; });
    if (centre == TCentre::Mean) {
        double mean = 0;
        for (const double place : places)
            mean += place / static_cast<double>(places.size());
        return mean;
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
    std::vector<std::uint8_t> unsettled;
    std::vector<std::uint8_t> settled;
    std::vector<double> places;
    std::vector<TIndex> tree;
    std::vector<TIndex> nodes;
    std::vector<std::size_t> slot;
    std::vector<std::size_t> above;  // above[i * n + j]: crossings of a column's i-th node lying above its j-th
};

// One step of a sweep: sorts `column` by the centre of each node's neighbours in the
// column before it in the sweep; a node without any keeps its place.
void SortByCentres(const TPieceIndex& index, std::span<TIndex> column, bool fromLeft, TCentre centre,
                   std::vector<TIndex>& position, TOrderRoom& room)
{
    // The nodes that move, movable[0] to movable[moving - 1], each with its centre.
    std::vector<std::pair<double, TIndex>>& movable = room.movable;
    movable.resize(column.size());
    std::size_t moving = 0;
    std::vector<std::uint8_t>& fixed = room.fixed;
    fixed.resize(column.size());
    std::vector<double>& places = room.places;
    // A neighbour's place, its rank there a fraction of a place below.
    const double step = 1.0 / index.ranks;
    for (std::size_t i = 0; i < column.size(); ++i) {
        const TIndex node = column[i];
        const std::size_t first = index.sideStart[2 * node + (fromLeft ? 0 : 1)];
        const std::span<const TIndex> side = index.Side(node, fromLeft);
        const auto placeOf = [&](std::size_t k) {
            return static_cast<double>(position[side[k]]) + step * index.otherRank[first + k];
        };
        double place;
        if (side.size() == 1) {
            place = placeOf(0);  // every centre of one place
        } else {
            places.resize(side.size());
            for (std::size_t k = 0; k < side.size(); ++k)
                places[k] = placeOf(k);
            place = CentreOf(places, centre);
        }
        fixed[i] = place < 0;
        if (!fixed[i])
            movable[moving++] = {place, node};
    }
    InsertionSort(std::span(movable.data(), moving),
                  [](const std::pair<double, TIndex>& a, const std::pair<double, TIndex>& b) {
                      return a.first < b.first;
                  });
    for (std::size_t i = 0, next = 0; i < column.size(); ++i) {
        if (!fixed[i])
            column[i] = movable[next++].second;
        position[column[i]] = static_cast<TIndex>(i);
    }
}

// Transposition: exchanges neighbours in a column while that removes crossings; with `evenToo` also
// where it leaves as many, once a sweep, to move out of a standstill. A pair of
// neighbours weighed and left stands settled until one of them changes or two nodes they
// join change places: weighed again it would be left again, so it is passed over, and so
// is a column with every pair settled. Each column where nodes changed places is marked
// in `moved` where one is given. Where `only` is given, every pair outside the columns it
// marks is known to be left when weighed, and only those columns' pairs are weighed at
// first: the exchanges come out as where every pair is weighed. True where the
// exchanges ended with every pair left (not at the rounds' limit).
bool Transpose(const TPieceIndex& index, TColumnOrder& order, std::vector<TIndex>& position, bool evenToo,
               TOrderRoom& room, std::vector<std::uint8_t>* moved = nullptr,
               const std::vector<std::uint8_t>* only = nullptr)
{
    const std::size_t count = order.Count();
    // settled[k]: the pair ending at order.nodes[k] (one past the end for a column's last).
    std::vector<std::uint8_t>& settled = room.settled;
    std::vector<std::uint8_t>& unsettled = room.unsettled;  // columns with a pair not settled
    if (only) {
        settled.assign(order.nodes.size() + 1, 1);
        unsettled = *only;
        for (std::size_t c = 0; c < count; ++c)
            if (unsettled[c])
                std::fill(settled.begin() + order.start[c], settled.begin() + order.start[c + 1], 0);
    } else {
        settled.assign(order.nodes.size() + 1, 0);
        unsettled.assign(count, 1);
    }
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
                    if (moved)
                        (*moved)[c] = 1;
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
    return !improved;
}

// Whether every pair of neighbours in a column is left when weighed as the exchanges
// weigh them.
bool EveryPairStands(const TPieceIndex& index, const TColumnOrder& order, const std::vector<TIndex>& position)
{
    for (std::size_t c = 0; c < order.Count(); ++c) {
        const std::span<const TIndex> column = order.Column(c);
        for (std::size_t i = 1; i < column.size(); ++i) {
            const auto [crossed, swapped] = PairCrossings(index, column[i - 1], column[i], position.data());
            if (swapped < crossed)
                return false;
        }
    }
    return true;
}

// Sifting: moves each node of each column to the place in it where its arrows cross the fewest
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
        // Every entry but the diagonal, never read, is set below.
        room.above.resize(n * n);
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

// A starting order: the nodes as a breadth-first search along the pieces meets them,
// from the current scenario on.
TColumnOrder SearchOrder(const TLayeredMap& graph, const TPieceIndex& index)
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
        // A mark stands beside its box, in no column.
        if (seen[root] || graph.nodes[root].mark)
            continue;
        pending.assign(1, static_cast<TIndex>(root));
        seen[root] = 1;
        meet(root);
        std::size_t head = 0;
        while (head < pending.size()) {
            const TIndex node = pending[head++];
            next.clear();
            for (const TIndex other : index.Side(node, false))
                next.push_back(other);
            for (const TIndex other : index.Side(node, true))
                next.push_back(other);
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

// The sides of boxes where arrows both come in and leave: those that come in may stand
// above or below those that leave. Each such side is tried the other way, neighbours
// exchanged again, and kept so where the order then crosses fewer (a greedy descent over
// the sides' two ways). Sifting after each try as well found no fewer crossings on
// campaigns shaped as published ones, for half as much time again.
void TurnSides(TLayeredMap& graph, TPieceIndex& index, TColumnOrder& order, std::vector<TIndex>& position,
               std::size_t& fewest, TOrderRoom& room)
{
    std::vector<std::size_t> sides;
    for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
        if (graph.nodes[n].kind != TNodeKind::Box || graph.nodes[n].mark)
            continue;
        for (const bool leftSide : {true, false}) {
            std::size_t leaving = 0, comingIn = 0;
            for (const TIndex p : index.PiecesOn(n, leftSide)) {
                const std::size_t a = index.pieces[p].arrow;
                const bool leaves = graph.chains[a][0] == n && (p == 0 || index.pieces[p - 1].arrow != a);
                ++(leaves ? leaving : comingIn);
            }
            if (leaving > 0 && comingIn > 0)
                sides.push_back(2 * n + (leftSide ? 0 : 1));
        }
    }
    TColumnOrder trial = order;
    std::vector<TIndex> trialPosition = position;
    // Each gap's crossings in the order kept: a try recounts only the gaps beside the
    // columns it changed and the turned side's gap, the others crossing as before.
    const std::size_t gaps = order.Count() > 0 ? order.Count() - 1 : 0;
    std::vector<std::size_t> gapCrossings(gaps), trialGapCrossings(gaps);
    for (std::size_t g = 0; g < gaps; ++g)
        gapCrossings[g] = GapCrossings(index, order, g, position.data(), room.tree);
    std::vector<std::uint8_t> moved(order.Count()), only(order.Count());
    // Where every pair stands, a turned side changes the weighing only of the pairs in
    // the columns beside its gap.
    bool stands = EveryPairStands(index, order, position);
    bool turned = true;
    for (int round = 0; turned && fewest > 0 && round < 2; ++round) {
        turned = false;
        for (const std::size_t side : sides) {
            if (fewest == 0)
                break;
            graph.comesInAbove[side] ^= 1;
            TurnSide(index, graph, side);
            trial.nodes = order.nodes;
            trialPosition = position;
            moved.assign(order.Count(), 0);
            const std::size_t node = side / 2;
            const std::size_t turnedColumn = index.column[node];
            only.assign(order.Count(), 0);
            only[turnedColumn] = 1;
            if (side % 2 == 0 && turnedColumn > 0)
                only[turnedColumn - 1] = 1;
            if (side % 2 == 1 && turnedColumn + 1 < order.Count())
                only[turnedColumn + 1] = 1;
            const bool settles = Transpose(index, trial, trialPosition, false, room, &moved, stands ? &only : nullptr);
            std::size_t now = 0;
            for (std::size_t g = 0; g < gaps; ++g) {
                const bool turnedGap = side % 2 == 0 ? g + 1 == turnedColumn : g == turnedColumn;
                trialGapCrossings[g] = turnedGap || moved[g] || moved[g + 1]
                                           ? GapCrossings(index, trial, g, trialPosition.data(), room.tree)
                                           : gapCrossings[g];
                now += trialGapCrossings[g];
            }
            if (now < fewest) {
                fewest = now;
                gapCrossings.swap(trialGapCrossings);
                stands = settles;
                order.nodes = trial.nodes;
                position = trialPosition;
                turned = true;
            } else {
                graph.comesInAbove[side] ^= 1;
                TurnSide(index, graph, side);
            }
        }
    }
}

}  // namespace

std::size_t CountOrderCrossings(const TLayeredMap& graph)
{
    const TColumnOrder order = OrderOf(graph);
    std::vector<TIndex> position(graph.nodes.size(), 0);
    PositionsOf(order, position);
    std::vector<TIndex> tree;
    return Crossings(TPieceIndex(graph), order, position, tree);
}

namespace {

// The restarts' budget: at most kMostRestarts, and kRestartPieces over the map's pieces,
// so that a map of up to 50 pieces gets all of them and one of 800 or more none. A
// restart costs some sifting rounds and a choice of sides, dearer the larger the map,
// and on the largest campaigns a restart from a random order crossed several times more
// than the sweeps' order; a budget four or twenty times as large found no fewer
// crossings on campaigns shaped as published ones.
constexpr std::size_t kMostRestarts = 16;
constexpr std::size_t kRestartPieces = 800;

// A small generator of the restarts' orders (a linear congruential generator, as Knuth's
// MMIX uses), so that a campaign always gets the same picture on every system.
struct TShuffler {
    std::uint64_t state = 0x9e3779b97f4a7c15ull;
    std::size_t Below(std::size_t n)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::size_t>((state >> 33) % n);
    }
};

// The sweeps from one start: each sorts the columns by their neighbours' centres, one
// way and then back, and exchanges neighbours; the order that crossed the fewest is kept
// in `best` where it crosses fewer than `fewest`.
void Sweep(const TPieceIndex& index, TColumnOrder& order, std::vector<TIndex>& position, TCentre centre,
           std::size_t& fewest, std::vector<TIndex>& best, TOrderRoom& room)
{
    constexpr int kMostSweeps = 24;
    constexpr int kStaleSweeps = 4;
    for (int sweep = 0, stale = 0; sweep < kMostSweeps && stale < kStaleSweeps && fewest > 0; ++sweep) {
        const bool fromLeft = sweep % 2 == 0;
        const std::size_t count = order.Count();
        for (std::size_t i = 1; i < count; ++i)
            SortByCentres(index, order.Column(fromLeft ? i : count - 1 - i), fromLeft, centre, position, room);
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

}  // namespace

void OrderColumns(TLayeredMap& graph)
{
    TPieceIndex index(graph);
    TOrderRoom room;
    TColumnOrder order = OrderOf(graph);
    std::vector<TIndex> position(graph.nodes.size(), 0);
    PositionsOf(order, position);
    std::vector<TIndex> best = order.nodes;
    std::size_t fewest = Crossings(index, order, position, room.tree);
    // A depth-first start and more sweeps found no fewer crossings on campaigns shaped
    // as published ones, for a third more time.
    const std::vector<TColumnOrder> starts = {order, SearchOrder(graph, index)};
    for (std::size_t attempt = 0; attempt <= starts.size(); ++attempt) {
        // Each start with weighted medians, then the first with barycentres.
        const TCentre centre = attempt == starts.size() ? TCentre::Mean : TCentre::WeightedMedian;
        order.nodes = starts[attempt % starts.size()].nodes;
        PositionsOf(order, position);
        Sweep(index, order, position, centre, fewest, best, room);
    }
    order.nodes = best;
    PositionsOf(order, position);
    // Sifting and these exchanges move a node only to cross fewer; a second round moved
    // none on campaigns shaped as published ones.
    if (fewest > 0) {
        Sift(index, order, position, room);
        Transpose(index, order, position, false, room);
    }
    fewest = Crossings(index, order, position, room.tree);
    const std::vector<std::uint8_t> sidesBefore = graph.comesInAbove;
    TurnSides(graph, index, order, position, fewest, room);
    // Restarts while crossings remain, as many as the budget allows, by turns from a
    // random order and from the best order yet with a few neighbours exchanged in each
    // column. Sweeps from a random order come back to the sweeps' order (the first column,
    // mostly one box, leads), so a random restart only sifts; a nudged one sweeps first.
    const std::size_t restarts =
        std::min<std::size_t>(kMostRestarts, kRestartPieces / std::max<std::size_t>(1, index.pieces.size()));
    TShuffler shuffler, nudger;
    const std::vector<TIndex> swept = order.nodes;
    std::vector<TIndex> kept = order.nodes;
    std::vector<std::uint8_t> keptSides = graph.comesInAbove;
    for (std::size_t r = 0; r < restarts && fewest > 0; ++r) {
        const bool random = r % 2 == 0;
        graph.comesInAbove = sidesBefore;
        TPieceIndex trialIndex(graph);
        order.nodes = random ? swept : kept;
        for (std::size_t c = 0; c < order.Count(); ++c) {
            const std::span<TIndex> column = order.Column(c);
            if (random) {
                for (std::size_t i = column.size(); i > 1; --i)
                    std::swap(column[i - 1], column[shuffler.Below(i)]);
            } else {
                for (int k = 0; k < 2 && column.size() > 1; ++k) {
                    const std::size_t i = nudger.Below(column.size() - 1);
                    std::swap(column[i], column[i + 1]);
                }
            }
        }
        PositionsOf(order, position);
        if (!random) {
            std::size_t reached = Crossings(trialIndex, order, position, room.tree);
            std::vector<TIndex> reachedOrder = order.nodes;
            Sweep(trialIndex, order, position, TCentre::WeightedMedian, reached, reachedOrder, room);
            order.nodes = reachedOrder;
            PositionsOf(order, position);
        }
        for (int round = 0; round < 3; ++round) {
            Sift(trialIndex, order, position, room);
            Transpose(trialIndex, order, position, false, room);
        }
        std::size_t now = Crossings(trialIndex, order, position, room.tree);
        TurnSides(graph, trialIndex, order, position, now, room);
        if (now < fewest) {
            fewest = now;
            kept = order.nodes;
            keptSides = graph.comesInAbove;
        }
    }
    graph.comesInAbove = keptSides;
    order.nodes = kept;
    PutOrder(order, graph);
}

}  // namespace tarvik
