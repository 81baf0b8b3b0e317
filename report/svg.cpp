/*
 * Writes a TDrawing as one complete SVG text, growing a single string from the XML header to the
 * closing tag. DrawingAsSvg puts down the background, then takes the items in their given order,
 * which matters because SVG paints later elements over earlier ones. Each item goes through
 * TWriter, whose overloads build an element from the attribute helpers. Groups wrap runs of items
 * and are tracked by a stack of their end positions. Short attributes are assembled in a fixed
 * buffer that throws when full, while values of free length go straight to the string.
 */
#include "report/svg.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <stdexcept>

#include "platform/windows1252.h"
#include "report/line_text.h"

namespace tarvik {

namespace {

// The escape of a character XML gives a meaning, or an empty one.
std::string_view EscapeOf(char c)
{
    // An apostrophe needs no escape, since every attribute here is written between double quotes.
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    default:
        return {};
    }
}

// `text` (UTF-8) with the characters XML gives a meaning escaped.
void AppendEscaped(std::string& svg, std::string_view text)
{
    // `plain` is the start of the run not yet written. For "a<b" the loop appends "a" and "&lt;"
    // and sets it to 2, and the append after the loop adds "b".
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view escape = EscapeOf(text[i]);
        if (escape.empty())
            continue;
        svg.append(text.substr(plain, i - plain));
        svg.append(escape);
        plain = i + 1;
    }
    svg.append(text.substr(plain));
}

// The game's single-byte text as UTF-8, shown as every display shows it (each control
// character and unassigned byte U+FFFD), with the characters XML gives a meaning escaped.
void AppendText(std::string& svg, std::string_view bytes)
{
    // Only the runs between escapes go through the conversion to UTF-8; the escapes are plain
    // ASCII and are appended as they are.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::string_view escape = EscapeOf(bytes[i]);
        if (escape.empty())
            continue;
        platform::AppendShownText(svg, bytes.substr(plain, i - plain), platform::kPictureText);
        svg.append(escape);
        plain = i + 1;
    }
    platform::AppendShownText(svg, bytes.substr(plain), platform::kPictureText);
}

// A short piece of the file, an attribute's name and number or a point, built by
// checked appends and then appended to the file at once.
class TShortText {
public:
    TShortText& operator<<(std::string_view text)
    {
        // Compared with the room left, not by adding to size_, so the test cannot overflow; a
        // piece that exactly fills the 64 bytes is accepted, as no terminator is kept.
        if (text.size() > sizeof bytes_ - size_)
            throw std::length_error("an SVG attribute too long");
        std::copy(text.begin(), text.end(), bytes_ + size_);
        size_ += text.size();
        return *this;
    }
    TShortText& operator<<(char c) { return *this << std::string_view(&c, 1); }
    TShortText& operator<<(int value)
    {
        const auto result = std::to_chars(bytes_ + size_, bytes_ + sizeof bytes_, value);
        if (result.ec != std::errc())
            throw std::length_error("an SVG attribute too long");
        size_ = static_cast<std::size_t>(result.ptr - bytes_);
        return *this;
    }
    // A whole number, or half a pixel more where `half`.
    TShortText& Place(int value, bool half)
    {
        if (!half)
            return *this << value;
        if (value >= 0)
            return *this << value << ".5";
        // Half a pixel more brings a negative number nearer zero: -3 becomes "-2.5" and -1 becomes
        // "-0.5", whose sign an integer 0 could not carry. Adding 1 before negating also keeps the
        // lowest int from overflowing.
        return *this << '-' << -(value + 1) << ".5";
    }
    void AppendTo(std::string& svg) const { svg.append(bytes_, size_); }

private:
    char bytes_[64];
    std::size_t size_ = 0;
};

void AppendAttribute(std::string& svg, const char* name, std::string_view value)
{
    (TShortText() << ' ' << name << "=\"").AppendTo(svg);
    // The value bypasses TShortText, so its length is not bound by the 64 bytes.
    AppendEscaped(svg, value);
    svg += '"';
}

void AppendAttribute(std::string& svg, const char* name, int value, bool half = false)
{
    TShortText text;
    text << ' ' << name << "=\"";
    (text.Place(value, half) << '"').AppendTo(svg);
}

void AppendPoints(std::string& svg, const std::vector<TPoint>& points, bool half)
{
    svg += " points=\"";
    for (std::size_t i = 0; i < points.size(); ++i) {
        // A fresh buffer for each point, so the limit applies to one pair of coordinates and not
        // to the whole list.
        TShortText point;
        if (i > 0)
            point << ' ';
        point.Place(points[i].x, half) << ',';
        point.Place(points[i].y, half).AppendTo(svg);
    }
    svg += '"';
}

// A colour as #rrggbb.
void AppendAttribute(std::string& svg, const char* name, TColour colour)
{
    constexpr char kDigits[] = "0123456789abcdef";
    // Two digits a channel, high half first: 200 gives 12 and 8, written "c8". The array has no
    // terminator, hence the explicit size below.
    const char hex[] = {'#',
                        kDigits[colour.red >> 4],
                        kDigits[colour.red & 15],
                        kDigits[colour.green >> 4],
                        kDigits[colour.green & 15],
                        kDigits[colour.blue >> 4],
                        kDigits[colour.blue & 15]};
    (TShortText() << ' ' << name << "=\"" << std::string_view(hex, sizeof hex) << '"').AppendTo(svg);
}

void AppendStroke(std::string& svg, const TStyle& style)
{
    // Without a fill attribute SVG would paint the shape black, so an absent fill is written out
    // as "none".
    if (style.fill)
        AppendAttribute(svg, "fill", *style.fill);
    else
        AppendAttribute(svg, "fill", "none");
    if (style.width == 0) {
        AppendAttribute(svg, "stroke", "none");
        return;
    }
    AppendAttribute(svg, "stroke", style.stroke);
    AppendAttribute(svg, "stroke-width", style.width);
    if (!style.dashed)
        return;
    // A zero first length selects the default pattern; otherwise the lengths run up to the first
    // zero, so 8, 3, 0 gives "8 3".
    if (style.dashes[0] == 0) {
        AppendAttribute(svg, "stroke-dasharray", "6 4");
        return;
    }
    std::string pattern;
    for (const std::uint8_t length : style.dashes) {
        if (length == 0)
            break;
        if (!pattern.empty())
            pattern += ' ';
        AppendNumber(pattern, int{length});
    }
    AppendAttribute(svg, "stroke-dasharray", pattern);
}

void AppendData(std::string& svg, const TDataAttributes& data)
{
    for (const TDataAttribute& attribute : data) {
        svg += " data-";
        // The name is written unescaped and must already be fit for an XML attribute name; only
        // the value is escaped.
        svg += attribute.name;
        svg += "=\"";
        AppendEscaped(svg, attribute.value);
        svg += '"';
    }
}

struct TWriter {
    std::string& svg;
    // When set, strokes of odd width move by half a pixel: a line of width 1 centred on 10.5
    // covers exactly the pixel from 10 to 11, where one centred on 10 would smear over two. Even
    // widths already end on pixel edges.
    bool crisp = false;

    // Whether a stroke lies on half pixels.
    bool Half(const TStyle& style) const { return crisp && style.width % 2 == 1; }

    void operator()(const TDrawnRect& rect) const
    {
        svg += "<rect";
        if (!rect.name.empty())
            AppendAttribute(svg, "data-box", rect.name);
        AppendData(svg, rect.data);
        AppendAttribute(svg, "x", rect.rect.left, Half(rect.style));
        AppendAttribute(svg, "y", rect.rect.top, Half(rect.style));
        // The size takes no half pixel, as both edges have moved together with x and y.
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
        AppendData(svg, line.data);
        AppendPoints(svg, line.points, Half(line.style));
        // SVG fills even an open polyline, as if its ends were joined, so the fill is dropped from
        // a copy of the style.
        TStyle style = line.style;
        style.fill.reset();
        AppendStroke(svg, style);
        svg += "/>\n";
    }
    void operator()(const TDrawnPolygon& polygon) const
    {
        svg += "<polygon";
        AppendData(svg, polygon.data);
        AppendPoints(svg, polygon.points, Half(polygon.style));
        AppendStroke(svg, polygon.style);
        svg += "/>\n";
    }
    void operator()(const TDrawnText& text) const
    {
        svg += "<text";
        AppendAttribute(svg, "x", text.x);
        AppendAttribute(svg, "y", text.baseline);
        AppendAttribute(svg, "font-size", text.size);
        // Has the viewer fit the text to the width it was laid out with, even when it falls back
        // to another font.
        AppendAttribute(svg, "textLength", text.width);
        if (text.style.bold)
            AppendAttribute(svg, "font-weight", "bold");
        if (!text.in.empty())
            AppendAttribute(svg, "data-in", text.in);
        if (!text.of.empty())
            AppendAttribute(svg, "data-of", text.of);
        AppendData(svg, text.data);
        // Glyphs are painted by the fill, so the style's stroke colour goes there and no outline
        // is written.
        AppendAttribute(svg, "fill", text.style.stroke);
        svg += '>';
        AppendText(svg, text.text);
        svg += "</text>\n";
    }
};

}  // namespace

std::string DrawingAsSvg(const TDrawing& drawing)
{
    // About a hundred and fifty bytes an item, written once into room enough.
    std::string svg;
    svg.reserve(256 + 160 * drawing.items.size());
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
    AppendAttribute(svg, "width", drawing.width);
    AppendAttribute(svg, "height", drawing.height);
    // The same size as width and height, so one drawing unit is one pixel until a viewer scales
    // the picture.
    std::string box = "0 0 ";
    AppendNumber(box, drawing.width);
    box += ' ';
    AppendNumber(box, drawing.height);
    AppendAttribute(svg, "viewBox", box);
    AppendAttribute(svg, "font-family", "DejaVu Sans, sans-serif");
    svg += ">\n";
    // The background first, so that the picture reads the same on any viewer's ground.
    svg += "<rect x=\"0\" y=\"0\"";
    AppendAttribute(svg, "width", drawing.width);
    AppendAttribute(svg, "height", drawing.height);
    AppendAttribute(svg, "fill", drawing.background);
    svg += "/>\n";
    // Groups open before their first item and close after their last, the inner first.
    std::vector<std::size_t> ends;
    // The next group to open. It only moves forward and a group opens only when its `first` equals
    // the item, so the groups must be sorted by `first`, the outer before the inner where they
    // start together.
    std::size_t group = 0;
    const auto openGroupsAt = [&](std::size_t item) {
        for (; group < drawing.groups.size() && drawing.groups[group].first == item; ++group) {
            svg += "<g";
            AppendData(svg, drawing.groups[group].data);
            svg += ">\n";
            ends.push_back(drawing.groups[group].end);
            // An empty group, such as first 3 and end 3, closes at once, before it can take in an
            // item.
            for (; !ends.empty() && ends.back() <= item; ends.pop_back())
                svg += "</g>\n";
        }
    };
    for (std::size_t item = 0; item < drawing.items.size(); ++item) {
        // `end` is one past a group's last item. Closing comes before opening, so groups 0 to 2
        // and 2 to 4 become neighbours rather than nested.
        for (; !ends.empty() && ends.back() <= item; ends.pop_back())
            svg += "</g>\n";
        openGroupsAt(item);
        std::visit(TWriter{svg, drawing.crispStrokes}, drawing.items[item]);
    }
    for (; !ends.empty(); ends.pop_back())
        svg += "</g>\n";
    // Groups that start after the last item hold nothing but are still written, once the others
    // have closed; the loop below closes those whose end lies past the item count.
    openGroupsAt(drawing.items.size());
    for (; !ends.empty(); ends.pop_back())
        svg += "</g>\n";
    svg += "</svg>\n";
    return svg;
}

}  // namespace tarvik
