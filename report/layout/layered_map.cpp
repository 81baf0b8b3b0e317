// The layered map's working parts: the arrows' pieces indexed by node, the columns'
// order as one array.
#include "report/layout/layered_map.h"

#include <algorithm>

namespace tarvik::layout {

namespace {

// Cuts every chain into pieces between neighbouring columns, turned so that `left` is the node in
// the lower column whichever way the arrow runs: a chain through columns 3, 2, 1 gives the pieces
// (2, 3), then (1, 2). The pieces of one arrow stand together in chain order. The index's
// constructor and TurnSide count on this: they take a piece as its arrow's first when the piece
// before it belongs to another arrow.
std::vector<TPiece> PiecesOf(const TLayeredMap& graph)
{
    std::size_t count = 0;
    // An upper bound, since steps within one column are skipped below. A chain must hold at least
    // one node, or the subtraction would wrap.
    for (const std::vector<std::size_t>& chain : graph.chains)
        count += chain.size() - 1;
    std::vector<TPiece> pieces;
    pieces.reserve(count);
    for (std::size_t a = 0; a < graph.chains.size(); ++a) {
        const std::vector<std::size_t>& chain = graph.chains[a];
        for (std::size_t i = 1; i < chain.size(); ++i) {
            const std::size_t p = chain[i - 1];
            const std::size_t q = chain[i];
            // An arrow into a mark beside its box crosses no column.
            if (graph.nodes[p].column == graph.nodes[q].column)
                continue;
            if (graph.nodes[p].column < graph.nodes[q].column)
                pieces.push_back({p, q, a});
            else
                pieces.push_back({q, p, a});
        }
    }
    return pieces;
}

}  // namespace

TPieceIndex::TPieceIndex(const TLayeredMap& graph) : pieces(PiecesOf(graph))
{
    const std::size_t nodes = graph.nodes.size();
    // Ranks: the arrows that leave a box on a side in their order (an arrow's first piece
    // is its first), and those that come in all at one rank, above or below them.
    std::vector<TIndex> leaving(2 * nodes, 0);
    std::vector<std::uint8_t> first(pieces.size(), 0);
    for (std::size_t p = 0; p < pieces.size(); ++p)
        first[p] = p == 0 || pieces[p - 1].arrow != pieces[p].arrow;
    // The node alone does not tell: in a chain that returns to the box it left, the last piece
    // touches that box too, yet comes in there. Hence the test of `first`.
    const auto leavesLeftNode = [&](std::size_t p) {
        return first[p] && graph.chains[pieces[p].arrow][0] == pieces[p].left;
    };
    const auto leavesRightNode = [&](std::size_t p) {
        return first[p] && graph.chains[pieces[p].arrow][0] == pieces[p].right;
    };
    // With two arrows leaving a side and others coming in, those that leave get 0 and 1 and the
    // rest 2; with comesInAbove set they get 1 and 2 and the rest 0.
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        TPiece& piece = pieces[p];
        if (leavesLeftNode(p)) {
            const std::size_t side = 2 * piece.left + 1;
            piece.leftRank = leaving[side]++ + graph.comesInAbove[side];
        } else if (leavesRightNode(p)) {
            const std::size_t side = 2 * piece.right;
            piece.rightRank = leaving[side]++ + graph.comesInAbove[side];
        }
    }
    // A second pass, since arrows that come in below take the side's full count of leaving arrows
    // as their rank, known only now.
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        TPiece& piece = pieces[p];
        const std::size_t leftSide = 2 * piece.left + 1, rightSide = 2 * piece.right;
        if (!leavesLeftNode(p))
            piece.leftRank = graph.comesInAbove[leftSide] ? 0 : leaving[leftSide];
        if (!leavesRightNode(p))
            piece.rightRank = graph.comesInAbove[rightSide] ? 0 : leaving[rightSide];
        // One more than the largest rank, so that a key never runs into the next place: with 3
        // ranks, place 1 at rank 2 gives 5 and place 2 at rank 0 gives 6.
        ranks = std::max({ranks, piece.leftRank + 1, piece.rightRank + 1});
    }
    // Each side's count goes one entry further on, so that the running sum turns counts into
    // starts: counts 2, 0, 3 become 0, 2, 2, 5, the last entry closing the last side.
    sideStart.assign(2 * nodes + 1, 0);
    for (const TPiece& piece : pieces) {
        ++sideStart[2 * piece.right + 1];
        ++sideStart[2 * piece.left + 2];
    }
    for (std::size_t k = 1; k < sideStart.size(); ++k)
        sideStart[k] += sideStart[k - 1];
    sidePieces.resize(2 * pieces.size());
    neighbours.resize(2 * pieces.size());
    ownRank.resize(2 * pieces.size());
    otherRank.resize(2 * pieces.size());
    // The next free slot of each side. Every piece is entered twice, once at each end, hence
    // arrays of twice the pieces.
    std::vector<TIndex> next(sideStart.begin(), sideStart.end() - 1);
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const TIndex onLeft = next[2 * pieces[p].right]++;
        sidePieces[onLeft] = static_cast<TIndex>(p);
        const TIndex onRight = next[2 * pieces[p].left + 1]++;
        sidePieces[onRight] = static_cast<TIndex>(p);
    }
    for (std::size_t k = 0; k + 1 < sideStart.size(); ++k) {
        const bool leftSide = k % 2 == 0;
        const std::span<TIndex> side(sidePieces.data() + sideStart[k], sideStart[k + 1] - sideStart[k]);
        const auto rankOf = [&](TIndex p) { return leftSide ? pieces[p].rightRank : pieces[p].leftRank; };
        // Pieces of equal rank stay in the order of their numbers, as they were entered.
        InsertionSort(side, [&](TIndex a, TIndex b) { return rankOf(a) < rankOf(b); });
        for (std::size_t i = sideStart[k]; i < sideStart[k + 1]; ++i) {
            const TPiece& piece = pieces[sidePieces[i]];
            neighbours[i] = static_cast<TIndex>(leftSide ? piece.left : piece.right);
            ownRank[i] = leftSide ? piece.rightRank : piece.leftRank;
            otherRank[i] = leftSide ? piece.leftRank : piece.rightRank;
        }
    }
    single.assign(nodes, 0);
    only.assign(2 * nodes, 0);
    onlyRank.assign(2 * nodes, 0);
    column.resize(nodes);
    for (std::size_t n = 0; n < nodes; ++n) {
        column[n] = static_cast<TIndex>(graph.nodes[n].column);
        // `only` and `onlyRank` are filled just for such nodes. Elsewhere they stay 0, which is
        // also a node's number, so `single` has to be looked at first.
        single[n] = sideStart[2 * n + 1] - sideStart[2 * n] == 1 && sideStart[2 * n + 2] - sideStart[2 * n + 1] == 1;
        if (single[n])
            for (std::size_t side = 0; side < 2; ++side) {
                only[2 * n + side] = neighbours[sideStart[2 * n + side]];
                onlyRank[2 * n + side] = otherRank[sideStart[2 * n + side]];
            }
    }
}

// Expects the flag in the graph to be changed already and the index to be otherwise that of the
// same graph. Which pieces a side holds does not change, so sideStart stays; only ranks, and the
// order within this side, do.
void TurnSide(TPieceIndex& index, const TLayeredMap& graph, std::size_t side)
{
    const std::size_t node = side / 2;
    const bool leftSide = side % 2 == 0;
    const std::size_t begin = index.sideStart[side], end = index.sideStart[side + 1];
    // The side's pieces as the index's constructor meets them, by number.
    const std::span<TIndex> onSide(index.sidePieces.data() + begin, end - begin);
    // Ranks are dealt out in this order and ties keep it, so without the sort the result could
    // differ from a newly built index.
    std::sort(onSide.begin(), onSide.end());
    const auto leaves = [&](TIndex p) {
        const bool first = p == 0 || index.pieces[p - 1].arrow != index.pieces[p].arrow;
        return first && graph.chains[index.pieces[p].arrow][0] == node;
    };
    const TIndex leaving = static_cast<TIndex>(std::count_if(onSide.begin(), onSide.end(), leaves));
    if (leaving == 0 || leaving == onSide.size()) {
        // Turned, such a side may change the largest rank: every key changes with it.
        index = TPieceIndex(graph);
        // The new index has replaced the arrays that `onSide` points into, so nothing below may
        // run.
        return;
    }
    // With L arrows leaving and some coming in, the ranks run from 0 to L either way, so `ranks`
    // and the keys on other sides hold.
    const bool comesInAbove = graph.comesInAbove[side];
    TIndex next = comesInAbove;
    for (const TIndex p : onSide) {
        TPiece& piece = index.pieces[p];
        const TIndex rank = leaves(p) ? next++ : comesInAbove ? 0 : leaving;
        (leftSide ? piece.rightRank : piece.leftRank) = rank;
    }
    const auto rankOf = [&](TIndex p) { return leftSide ? index.pieces[p].rightRank : index.pieces[p].leftRank; };
    InsertionSort(onSide, [&](TIndex a, TIndex b) { return rankOf(a) < rankOf(b); });
    for (std::size_t i = begin; i < end; ++i) {
        const TIndex p = index.sidePieces[i];
        const TPiece& piece = index.pieces[p];
        const TIndex rank = rankOf(p);
        index.neighbours[i] = static_cast<TIndex>(leftSide ? piece.left : piece.right);
        index.ownRank[i] = rank;
        index.otherRank[i] = leftSide ? piece.leftRank : piece.rightRank;
        // The same piece seen from its other end, whose order there stays.
        const std::size_t other = leftSide ? 2 * piece.left + 1 : 2 * piece.right;
        // Only the rank seen from there is changed, not that end's own rank, by which its side is
        // sorted.
        for (std::size_t j = index.sideStart[other]; j < index.sideStart[other + 1]; ++j)
            if (index.sidePieces[j] == p)
                index.otherRank[j] = rank;
        const std::size_t otherNode = other / 2;
        // The copy kept for single nodes has to follow. The turned node needs none: with arrows
        // both leaving and coming in, it has two pieces or more on this side.
        if (index.single[otherNode])
            index.onlyRank[other] = index.otherRank[index.sideStart[other]];
    }
}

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
    // The closing entry ends the last column, and gives a graph without columns a Count() of 0.
    order.start.push_back(static_cast<TIndex>(order.nodes.size()));
    return order;
}

// The graph needs at least as many columns as the order; each is overwritten whole.
void PutOrder(const TColumnOrder& order, TLayeredMap& graph)
{
    for (std::size_t c = 0; c < order.Count(); ++c) {
        const std::span<const TIndex> column = order.Column(c);
        graph.columns[c].assign(column.begin(), column.end());
    }
}

// `position` must already have room for every node. Entries of nodes in no column, such as marks,
// are left as they were.
void PositionsOf(const TColumnOrder& order, std::vector<TIndex>& position)
{
    for (std::size_t c = 0; c < order.Count(); ++c) {
        const std::span<const TIndex> column = order.Column(c);
        for (std::size_t i = 0; i < column.size(); ++i)
            position[column[i]] = static_cast<TIndex>(i);
    }
}

// Here nodes in no column get 0, the same as a column's top node.
std::vector<std::size_t> PositionsOf(const TLayeredMap& graph)
{
    std::vector<std::size_t> position(graph.nodes.size(), 0);
    for (const std::vector<std::size_t>& column : graph.columns)
        for (std::size_t i = 0; i < column.size(); ++i)
            position[column[i]] = i;
    return position;
}

}  // namespace tarvik::layout
