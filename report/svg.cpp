#include "report/svg.h"

#include <cstdio>

#include "platform/files.h"
#include "report/line_text.h"

namespace tarvik {

namespace {

std::string Hex(TColour colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

// `text` (UTF-8) with the characters XML gives a meaning escaped.
void AppendEscaped(std::string& svg, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&':
            svg += "&amp;";
            break;
        case '<':
            svg += "&lt;";
            break;
        case '>':
            svg += "&gt;";
            break;
        case '"':
            svg += "&quot;";
            break;
        default:
            svg += c;
        }
    }
}

void AppendText(std::string& svg, std::string_view bytes)
{
    std::string utf8;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            utf8 += "\xEF\xBF\xBD";
        else
            utf8 += platform::Windows1252ToUtf8(std::string_view(&c, 1));
    }
    AppendEscaped(svg, utf8);
}

void AppendAttribute(std::string& svg, const char* name, std::string_view value)
{
    svg += ' ';
    svg += name;
    svg += "=\"";
    AppendEscaped(svg, value);
    svg += '"';
}

void AppendAttribute(std::string& svg, const char* name, int value)
{
    svg += ' ';
    svg += name;
    svg += "=\"";
    AppendNumber(svg, value);
    svg += '"';
}

void AppendPoints(std::string& svg, const std::vector<TLayoutPoint>& points)
{
    svg += " points=\"";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0)
            svg += ' ';
        AppendNumber(svg, points[i].x);
        svg += ',';
        AppendNumber(svg, points[i].y);
    }
    svg += '"';
}

void AppendStroke(std::string& svg, const TStyle& style)
{
    AppendAttribute(svg, "fill", style.fill ? Hex(*style.fill) : "none");
    if (style.width == 0) {
        AppendAttribute(svg, "stroke", "none");
        return;
    }
    AppendAttribute(svg, "stroke", Hex(style.stroke));
    AppendAttribute(svg, "stroke-width", style.width);
    if (style.dashed)
        AppendAttribute(svg, "stroke-dasharray", "6 4");
}

struct TWriter {
    std::string& svg;

    void operator()(const TDrawnRect& rect) const
    {
        svg += "<rect";
        if (!rect.name.empty())
            AppendAttribute(svg, "data-box", rect.name);
        AppendAttribute(svg, "x", rect.rect.x);
        AppendAttribute(svg, "y", rect.rect.y);
        AppendAttribute(svg, "width", rect.rect.width);
        AppendAttribute(svg, "height", rect.rect.height);
        if (rect.corner > 0)
            AppendAttribute(svg, "rx", rect.corner);
        AppendStroke(svg, rect.style);
        svg += "/>\n";
    }
    void operator()(const TDrawnLine& line) const
    {
        svg += "<polyline";
        if (!line.name.empty())
            AppendAttribute(svg, "id", line.name);
        if (!line.from.empty())
            AppendAttribute(svg, "data-from", line.from);
        if (!line.to.empty())
            AppendAttribute(svg, "data-to", line.to);
        AppendPoints(svg, line.points);
        TStyle style = line.style;
        style.fill.reset();
        AppendStroke(svg, style);
        svg += "/>\n";
    }
    void operator()(const TDrawnPolygon& polygon) const
    {
        svg += "<polygon";
        AppendPoints(svg, polygon.points);
        AppendStroke(svg, polygon.style);
        svg += "/>\n";
    }
    void operator()(const TDrawnText& text) const
    {
        svg += "<text";
        AppendAttribute(svg, "x", text.x);
        AppendAttribute(svg, "y", text.baseline);
        AppendAttribute(svg, "font-size", text.size);
        AppendAttribute(svg, "textLength", text.width);
        if (text.style.bold)
            AppendAttribute(svg, "font-weight", "bold");
        if (!text.in.empty())
            AppendAttribute(svg, "data-in", text.in);
        if (!text.of.empty())
            AppendAttribute(svg, "data-of", text.of);
        AppendAttribute(svg, "fill", Hex(text.style.stroke));
        svg += '>';
        AppendText(svg, text.text);
        svg += "</text>\n";
    }
};

}  // namespace

std::string DrawingAsSvg(const TDrawing& drawing)
{
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
    AppendAttribute(svg, "width", drawing.width);
    AppendAttribute(svg, "height", drawing.height);
    std::string box = "0 0 ";
    AppendNumber(box, drawing.width);
    box += ' ';
    AppendNumber(box, drawing.height);
    AppendAttribute(svg, "viewBox", box);
    AppendAttribute(svg, "font-family", "DejaVu Sans, sans-serif");
    svg += ">\n";
    for (const TDrawnItem& item : drawing.items)
        std::visit(TWriter{svg}, item);
    svg += "</svg>\n";
    return svg;
}

}  // namespace tarvik
