#include "report/campaign_layout.h"

#include <algorithm>
#include <map>
#include <set>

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

// a / b < c / d for counts b, d above zero.
bool MeanBelow(long long a, long long b, long long c, long long d)
{
    return a * d < c * b;
}

}  // namespace

std::vector<std::vector<std::size_t>> MapColumns(const TCampaignMap& map)
{
    std::vector<std::vector<std::size_t>> columns;
    for (std::size_t i = 0; i < map.scenarios.size(); ++i) {
        const std::size_t column = map.scenarios[i].distance;
        if (columns.size() <= column)
            columns.resize(column + 1);
        columns[column].push_back(i);
    }

    // The boxes that lead into each box, each once; a box that leads into itself is
    // not its own leader.
    std::vector<std::set<std::size_t>> leaders(map.scenarios.size());
    for (const TWayOn& way : WaysOn(map)) {
        const std::size_t to = map.IndexOf(way.destination);
        if (to < map.scenarios.size() && to != way.from)
            leaders[to].insert(way.from);
    }

    std::vector<std::size_t> rowOf(map.scenarios.size(), 0);
    const auto numberRows = [&](const std::vector<std::size_t>& column) {
        for (std::size_t row = 0; row < column.size(); ++row)
            rowOf[column[row]] = row;
    };
    for (const std::vector<std::size_t>& column : columns)
        numberRows(column);

    constexpr int kPasses = 4;
    for (int pass = 0; pass < kPasses; ++pass)
        for (std::vector<std::size_t>& column : columns) {
            // The key of a box is the sum and count of its leaders' rows; one without
            // leaders keeps its own row.
            std::map<std::size_t, std::pair<long long, long long>> key;
            for (const std::size_t box : column) {
                long long sum = 0;
                for (const std::size_t leader : leaders[box])
                    sum += static_cast<long long>(rowOf[leader]);
                key[box] = leaders[box].empty()
                               ? std::pair<long long, long long>{static_cast<long long>(rowOf[box]), 1}
                               : std::pair<long long, long long>{sum, static_cast<long long>(leaders[box].size())};
            }
            std::stable_sort(column.begin(), column.end(), [&](std::size_t a, std::size_t b) {
                return MeanBelow(key[a].first, key[a].second, key[b].first, key[b].second);
            });
            numberRows(column);
        }
    return columns;
}

std::string FitText(std::string_view text, int width, const TMeasureText& measure)
{
    if (measure(text) <= width)
        return std::string(text);
    // The longest prefix that fits with "..." after it; a prefix is never wider than a
    // longer one.
    std::size_t fits = 0;
    std::size_t tooLong = text.size();
    while (fits + 1 < tooLong) {
        const std::size_t middle = fits + (tooLong - fits) / 2;
        if (measure(std::string(text.substr(0, middle)) + "...") <= width)
            fits = middle;
        else
            tooLong = middle;
    }
    return std::string(text.substr(0, fits)) + "...";
}

TMapLayout LayOutCampaignMap(const TCampaignMap& map, const TMeasureText& measure, const TLayoutMetrics& metrics)
{
    TMapLayout layout;
    const std::vector<std::vector<std::size_t>> columns = MapColumns(map);
    const std::vector<TWayOn> ways = WaysOn(map);
    const std::size_t scenarioColumns = columns.size();
    const std::size_t endColumn = scenarioColumns;  // Win and Loss
    const int textRoom = metrics.maxBoxWidth - 2 * metrics.padding;

    // The boxes, with their texts and widths; their places come later.
    for (std::size_t i = 0; i < map.scenarios.size(); ++i) {
        const TMapScenario& scenario = map.scenarios[i];
        TLayoutBox box;
        box.scenario = scenario.number;
        box.current = i == 0;
        box.column = scenario.distance;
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
    for (const std::vector<std::size_t>& column : columns)
        for (std::size_t row = 0; row < column.size(); ++row)
            layout.boxes[column[row]].row = row;
    const std::size_t winBox = layout.boxes.size();
    const std::size_t lossBox = winBox + 1;
    for (const TBoxKind kind : {TBoxKind::Win, TBoxKind::Loss}) {
        TLayoutBox box;
        box.kind = kind;
        box.column = endColumn;
        box.row = kind == TBoxKind::Win ? 0 : 1;
        box.lines = {{{}, kind == TBoxKind::Win ? "Win" : "Loss"}};
        layout.boxes.push_back(std::move(box));
    }
    const auto boxOf = [&](std::uint16_t destination) {
        if (destination == kWinMarker)
            return winBox;
        if (destination == kLossMarker)
            return lossBox;
        return map.IndexOf(destination);
    };

    std::vector<int> columnWidth(endColumn + 1, 0);
    for (TLayoutBox& box : layout.boxes) {
        int widest = 0;
        for (const TLayoutText& line : box.lines)
            widest = std::max(widest, measure(line.text));
        box.rect.width = std::clamp(widest + 2 * metrics.padding, metrics.minBoxWidth, metrics.maxBoxWidth);
        columnWidth[box.column] = std::max(columnWidth[box.column], box.rect.width);
    }

    // Every box is as tall as the most arrows that leave one, one line apart.
    std::vector<std::size_t> leaving(layout.boxes.size(), 0);
    for (const TWayOn& way : ways)
        ++leaving[way.from];
    std::size_t mostLeaving = 2;
    for (const std::size_t count : leaving)
        mostLeaving = std::max(mostLeaving, count);
    const int boxHeight = 2 * metrics.padding + metrics.lineHeight * static_cast<int>(mostLeaving);

    // The arrows, and the room between columns they need. Gap g lies left of column g
    // (gap 0 left of the first column, the last gap between the last scenarios and Win
    // and Loss). An arrow to the next column turns down or up in a channel of its own in
    // the gap between them; any other arrow goes down in a channel of its own right of
    // its box, along a lane below the boxes that it shares with the other such arrows to
    // the same box, and up in that box's channel left of it.
    struct TRoute {
        std::size_t from, to;
        bool around;
        std::size_t outSlot, inSlot;
        std::size_t lane;  // around
        int startY, endY;
        std::size_t outChannel;  // in gap from.column + 1
        std::size_t inChannel;   // around: in gap to.column
    };
    std::vector<int> labelRoom(endColumn + 1, 0);
    std::map<std::size_t, std::size_t> laneOf, aroundSlotOf;
    std::vector<std::size_t> outSlots(layout.boxes.size(), 0), inSlots(layout.boxes.size(), 0);
    std::vector<TRoute> routes;
    for (const TWayOn& way : ways) {
        TRoute route{};
        route.from = way.from;
        route.to = boxOf(way.destination);
        const std::size_t fromColumn = layout.boxes[route.from].column;
        const std::size_t toColumn = layout.boxes[route.to].column;
        route.around = toColumn != fromColumn + 1;
        route.outSlot = outSlots[route.from]++;
        if (!route.around) {
            route.inSlot = inSlots[route.to]++;
        } else {
            if (!laneOf.count(route.to)) {
                laneOf[route.to] = laneOf.size();
                aroundSlotOf[route.to] = inSlots[route.to]++;
            }
            route.lane = laneOf[route.to];
            route.inSlot = aroundSlotOf[route.to];
        }
        routes.push_back(route);

        TLayoutArrow arrow;
        arrow.from = route.from;
        arrow.to = route.to;
        arrow.outcome = way.outcome;
        arrow.way = way.way;
        arrow.takenNow = way.takenNow;
        arrow.around = route.around;
        arrow.label.text = LabelOf(map, way);
        labelRoom[fromColumn + 1] = std::max(labelRoom[fromColumn + 1], measure(arrow.label.text) + 8);
        layout.arrows.push_back(std::move(arrow));
    }

    // Rows first: every height is known before any width.
    int boxesBottom = 0;
    for (TLayoutBox& box : layout.boxes) {
        box.rect.y = metrics.margin + static_cast<int>(box.row) * (boxHeight + metrics.rowGap);
        box.rect.height = boxHeight;
        boxesBottom = std::max(boxesBottom, box.rect.Bottom());
    }
    layout.height = boxesBottom + metrics.margin;
    const auto laneY = [&](std::size_t lane) {
        return boxesBottom + metrics.rowGap / 2 + metrics.channelGap * static_cast<int>(lane);
    };
    for (TRoute& route : routes) {
        const TLayoutRect& from = layout.boxes[route.from].rect;
        const TLayoutRect& to = layout.boxes[route.to].rect;
        route.startY =
            from.y + metrics.padding + static_cast<int>(route.outSlot) * metrics.lineHeight + metrics.lineHeight / 2;
        route.endY = to.y + static_cast<int>(route.inSlot + 1) * to.height / static_cast<int>(inSlots[route.to] + 1);
    }

    // The channels of each gap, left to right: first the arrows that go up, the one that
    // starts highest leftmost, then those that go down, the one that starts highest
    // rightmost. Two arrows that go the same way then cross only where one's way lies
    // within the other's.
    struct TChannelUser {
        bool down;
        int startY;
        std::size_t route;
        bool in;  // the channel into a box shared by the arrows that come round to it
    };
    std::vector<std::vector<TChannelUser>> users(endColumn + 1);
    std::map<std::size_t, std::size_t> firstAroundInto;
    for (std::size_t r = 0; r < routes.size(); ++r) {
        const TRoute& route = routes[r];
        const std::size_t gap = layout.boxes[route.from].column + 1;
        users[gap].push_back({route.around || route.endY > route.startY, route.startY, r, false});
        if (route.around && !firstAroundInto.count(route.to)) {
            firstAroundInto[route.to] = r;
            users[layout.boxes[route.to].column].push_back({false, laneY(route.lane), r, true});
        }
    }
    for (std::vector<TChannelUser>& gap : users) {
        std::stable_sort(gap.begin(), gap.end(), [](const TChannelUser& a, const TChannelUser& b) {
            if (a.down != b.down)
                return !a.down;
            return a.down ? a.startY > b.startY : a.startY < b.startY;
        });
        for (std::size_t c = 0; c < gap.size(); ++c) {
            if (gap[c].in)
                for (TRoute& route : routes)
                    if (route.around && route.to == routes[gap[c].route].to)
                        route.inChannel = c;
            if (!gap[c].in)
                routes[gap[c].route].outChannel = c;
        }
    }

    // The columns' places, left to right.
    std::vector<int> gapStart(endColumn + 1, 0), columnX(endColumn + 1, 0);
    int x = metrics.margin;
    for (std::size_t column = 0; column <= endColumn; ++column) {
        gapStart[column] = x;
        if (labelRoom[column] > 0 || !users[column].empty())
            x += labelRoom[column] + metrics.channelGap * static_cast<int>(users[column].size() + 1);
        else if (column > 0)
            x += 2 * metrics.margin;
        columnX[column] = x;
        x += columnWidth[column];
    }
    layout.width = x + metrics.margin;
    for (TLayoutBox& box : layout.boxes) {
        box.rect.x = columnX[box.column];
        for (std::size_t l = 0; l < box.lines.size(); ++l)
            box.lines[l].at = {box.rect.x + metrics.padding,
                               box.rect.y + metrics.padding + static_cast<int>(l) * metrics.lineHeight};
    }

    const auto channelX = [&](std::size_t gap, std::size_t channel) {
        return gapStart[gap] + labelRoom[gap] + metrics.channelGap * static_cast<int>(channel + 1);
    };
    for (std::size_t a = 0; a < routes.size(); ++a) {
        const TRoute& route = routes[a];
        const TLayoutBox& from = layout.boxes[route.from];
        const TLayoutBox& to = layout.boxes[route.to];
        TLayoutArrow& arrow = layout.arrows[a];
        const int outX = channelX(from.column + 1, route.outChannel);
        arrow.label.at = {from.rect.Right() + 4, route.startY - metrics.lineHeight};
        if (!route.around) {
            arrow.points = {{from.rect.Right(), route.startY},
                            {outX, route.startY},
                            {outX, route.endY},
                            {to.rect.x, route.endY}};
        } else {
            const int inX = channelX(to.column, route.inChannel);
            const int lane = laneY(route.lane);
            arrow.points = {{from.rect.Right(), route.startY},
                            {outX, route.startY},
                            {outX, lane},
                            {inX, lane},
                            {inX, route.endY},
                            {to.rect.x, route.endY}};
            layout.height = std::max(layout.height, lane + metrics.margin);
        }
    }
    return layout;
}

}  // namespace tarvik
