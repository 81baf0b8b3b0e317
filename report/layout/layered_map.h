// The layered map's working parts, shared by the layout's phases (report/layout/*.cpp):
// the pieces of the arrows between neighbouring columns indexed by node, the columns'
// order as one array, and the one sort the phases use. The layout's interface is
// report/campaign_layout.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "report/campaign_layout.h"

namespace tarvik::layout {

// A piece of an arrow between neighbouring columns: its node in the left column and in
// the right one, its rank on each (below), and where on each it meets them (below their
// tops).
struct TPiece {
    std::size_t left, right, arrow;
    int leftOffset = 0, rightOffset = 0;
    std::uint32_t leftRank = 0, rightRank = 0;

    bool operator==(const TPiece&) const = default;
};

// Node and piece numbers in the ordering's arrays: a map holds a few thousand at most.
using TIndex = std::uint32_t;

// The pieces by node: each node's left side, then its right side, each by its rank on
// the node, in one array (node n's left side from sideStart[2n], its right side from
// sideStart[2n + 1]); beside it the other end of each of those pieces.
//
// A rank fixes where a piece meets a box's side, as the game orders outcomes: the arrows
// that leave the box on that side rank in the order BV, V, TV, Ls (a flag's way when
// set before its way when clear), those that come in alike, after them (0, 1, ..., then
// all of those that come in) or, where the graph's comesInAbove says so, before them
// (those that come in at 0, then 1, 2, ...). Ends are compared by their keys: place in
// the column times `ranks`, plus rank.
struct TPieceIndex {
    std::vector<TPiece> pieces;
    std::vector<TIndex> sideStart;
    std::vector<TIndex> sidePieces;
    std::vector<TIndex> neighbours;
    std::vector<TIndex> ownRank;    // each piece's rank on this node
    std::vector<TIndex> otherRank;  // and on its other end
    TIndex ranks = 1;               // more than any rank
    // A node with one neighbour on either side, as most passes have, and those two.
    std::vector<std::uint8_t> single;
    std::vector<TIndex> only;      // node n's left neighbour at 2n, its right one at 2n + 1
    std::vector<TIndex> onlyRank;  // the rank of that piece on that neighbour
    std::vector<TIndex> column;    // each node's column

    explicit TPieceIndex(const TLayeredMap& graph);

    bool operator==(const TPieceIndex&) const = default;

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

// After graph.comesInAbove[side] has changed (side 2n is node n's left side, 2n + 1 its
// right one): the ranks of the pieces on that side and at their other ends set again,
// as TPieceIndex(graph) sets them, without building the index anew where arrows both
// come in and leave there (elsewhere it is built anew).
void TurnSide(TPieceIndex& index, const TLayeredMap& graph, std::size_t side);

// The columns' order while it is sought: every column from the top, one after another
// (column c from start[c] to start[c + 1]), so that an order is copied as one array.
struct TColumnOrder {
    std::vector<TIndex> nodes;
    std::vector<TIndex> start;

    std::size_t Count() const { return start.size() - 1; }
    std::span<TIndex> Column(std::size_t c) { return {nodes.data() + start[c], start[c + 1] - start[c]}; }
    std::span<const TIndex> Column(std::size_t c) const { return {nodes.data() + start[c], start[c + 1] - start[c]}; }
};

// The columns of a layered map as one order, and back.
TColumnOrder OrderOf(const TLayeredMap& graph);
void PutOrder(const TColumnOrder& order, TLayeredMap& graph);

// Each node's place in its column, from the top.
void PositionsOf(const TColumnOrder& order, std::vector<TIndex>& position);
std::vector<std::size_t> PositionsOf(const TLayeredMap& graph);

// Sorts `items` by `less`, keeping equal items in their order: an insertion sort, for
// the few items of a column or of a node's side.
template <typename T, typename TLess>
void InsertionSort(std::span<T> items, TLess less)
{
    for (std::size_t i = 1; i < items.size(); ++i) {
        const T item = items[i];
        std::size_t j = i;
        for (; j > 0 && less(item, items[j - 1]); --j)
            items[j] = items[j - 1];
        items[j] = item;
    }
}

}  // namespace tarvik::layout
