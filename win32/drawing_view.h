// TDrawingView: the one painter of the core's drawings (report/drawing.h) on Windows, in
// a child window that scrolls and zooms them, and the drawing at its own size as pixels
// for a saved picture. The map window and the history window each hold one.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include "report/campaign_layout.h"
#include "report/drawing.h"
#include "window_class.h"

namespace tarvik::win32 {

// A picture in memory: one 32-bit pixel each, 0x00RRGGBB, the top row first.
struct TPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class TDrawingView final : public TBaseWindow<TDrawingView> {
public:
    TDrawingView() = default;
    ~TDrawingView();
    TDrawingView(const TDrawingView&) = delete;
    TDrawingView& operator=(const TDrawingView&) = delete;

    // Makes the view as the control `id` of `parent`: a tab stop with a sunken edge and
    // both scroll bars. False when the system refuses it.
    bool Create(HWND parent, int id);

    // The texts' fonts (Microsoft Sans Serif at kPictureTextPixels, plain and bold) and the
    // strokes' scale for `dpi`; a drawing laid out before must be laid out again.
    void ApplyDpi(UINT dpi);
    // A line of the drawing's texts: the font's height and a pixel above and below.
    int LineHeight() const { return textHeight_ + Scaled(2); }
    // `make` given the width of a text in the view's font and how its texts sit in a
    // line of LineHeight(): the drawing laid out for this view. Its strokes' widths and
    // corners are designed at 96 dots per inch and scaled here for the density, once;
    // those of a style that `sized` tells are sized from the text line already stay.
    // The view paints every length of a drawing as it stands.
    TDrawing LayOut(const std::function<TDrawing(const TMeasureText&, const TTextLine&)>& make,
                    const std::function<bool(const TStyle&, const TTextLine&)>& sized = {}) const;

    // Shows `drawing` (none: an empty view), scrolled to its top left corner.
    void Show(TDrawing drawing);
    // Shows `drawing` in place of the one on show, at the same zoom and scroll as far as
    // it reaches.
    void Replace(TDrawing drawing);
    const TDrawing& Drawing() const { return drawing_; }

    double Zoom() const { return zoom_; }
    // The zoom, within kMapLeastZoom and kMapMostZoom, the point at the view's top left
    // corner staying there; then `onZoom` (given by the window, which may resize the
    // view) or the bars set anew.
    void SetZoom(double zoom);
    void OnZoom(std::function<void()> onZoom) { onZoom_ = std::move(onZoom); }
    // `onClick` hears of each press of the left button, at `x`, `y` in the drawing's own
    // pixels.
    void OnClick(std::function<void(int x, int y)> onClick) { onClick_ = std::move(onClick); }
    // `onPoint` hears where the mouse points as it moves over the view and as it presses
    // the left button, in the drawing's own pixels.
    void OnPoint(std::function<void(int x, int y)> onPoint) { onPoint_ = std::move(onPoint); }
    // The top left corner of the part of the drawing in view, in zoomed pixels.
    POINT ScrollPosition() const { return {scrollX_, scrollY_}; }
    void ScrollTo(int x, int y);
    // The zoom and the scroll at once, as a window opens on a drawing.
    void SetView(double zoom, int x, int y);
    // The height that shows the drawing whole at the zoom, its edge and a scroll bar across
    // included.
    int WantedHeight(UINT dpi) const;
    // The bars for the view's size, the scroll kept within the drawing.
    void UpdateBars();

    // The whole drawing at its own size.
    TPixels Picture() const;
    // Another drawing laid out for the view, whole at its own size, as a saved PNG holds it.
    TPixels PictureOf(const TDrawing& drawing) const;
    // What the view shows now, as it paints it.
    TPixels InView() const;

private:
    friend class TBaseWindow<TDrawingView>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    int Scaled(int designed) const;
    // `drawing` at `zoom`, scrolled by `scrollX`, `scrollY` zoomed pixels.
    void Draw(HDC dc, const TDrawing& drawing, double zoom, int scrollX, int scrollY) const;
    // The texts' font of `size` pixels of the drawing (laid out for the density) at `zoom`.
    HFONT FontAt(int size, bool bold, double zoom) const;
    void FreeZoomedFonts() const;
    void Paint();
    void ScrollAlong(int bar, int position);
    void ScrollBy(int bar, WPARAM request);

    HFONT font_ = nullptr;
    HFONT boldFont_ = nullptr;
    double scale_ = 1.0;
    int textHeight_ = 0;
    TDrawing drawing_;
    double zoom_ = 1.0;
    int scrollX_ = 0;
    int scrollY_ = 0;
    std::function<void()> onZoom_;
    mutable std::map<std::pair<int, bool>, HFONT> zoomedFonts_;  // by pixel height and weight
    std::function<void(int, int)> onClick_;
    std::function<void(int, int)> onPoint_;
};

// `picture` as the bytes of a PNG file, encoded by the Windows Imaging Component; empty
// when the system cannot encode it.
std::string EncodePng(const TPixels& picture);

}  // namespace tarvik::win32
