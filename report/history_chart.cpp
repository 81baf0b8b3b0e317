#include "report/history_chart.h"

namespace tarvik {

// A first form: the frame and the campaign's name; the scales, lines and legend follow.
TDrawing DrawHistoryChart(const THistoryChartData& data, const TMeasureText& measure, const TTextLine& line)
{
    TDrawing drawing;
    drawing.width = 640;
    drawing.height = 400;
    TStyle frame;
    frame.width = 1;
    drawing.items.emplace_back(TDrawnRect{{0, 0, drawing.width, drawing.height}, 0, frame, "chart"});
    TDrawnText title;
    title.x = 8;
    title.baseline = 8 + line.baseline;
    title.size = line.pixels;
    title.text = data.campaign;
    title.width = measure(title.text);
    drawing.items.emplace_back(title);
    return drawing;
}

}  // namespace tarvik
