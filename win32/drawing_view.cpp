// The drawing view: the core's drawing painted with GDI, at the view's zoom into the
// window and at its own size into the picture that is saved; its bars, wheel and keys;
// the PNG file made by the Windows Imaging Component.
#include "drawing_view.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <objbase.h>

#include <initguid.h>  // the Imaging Component's class and format ids, defined here

#include <wincodec.h>

#include "dpi.h"
#include "fonts.h"
#include "report/map_look.h"
#include "scrolling.h"
#include "text.h"

namespace tarvik::win32 {

namespace {

constexpr wchar_t kViewClass[] = L"TarvikDrawing";

COLORREF ColourOf(TColour colour)
{
    return RGB(colour.red, colour.green, colour.blue);
}

std::vector<POINT> PointsOf(const std::vector<TPoint>& points)
{
    std::vector<POINT> out;
    for (const TPoint& point : points)
        out.push_back({point.x, point.y});
    return out;
}

// A COM interface released with the object.
template <typename T>
class TCom {
public:
    // Starts out null, so that the destructor releases nothing when the call meant to fill it
    // failed or was not reached. It cannot be copied, since two holders would release one
    // reference twice.
    TCom() = default;
    ~TCom()
    {
        if (p_ != nullptr)
            p_->Release();
    }
    TCom(const TCom&) = delete;
    TCom& operator=(const TCom&) = delete;
    T* operator->() const { return p_; }
    // For calls that hand back a new interface. The pointer is overwritten without a release, so
    // use it once for each object.
    T** Out() { return &p_; }
    T* Get() const { return p_; }

private:
    T* p_ = nullptr;
};

}  // namespace

TDrawingView::~TDrawingView()
{
    if (window_ != nullptr)
        DestroyWindow(window_);
    FreeFont(font_);
    FreeFont(boldFont_);
    FreeZoomedFonts();
}

bool TDrawingView::Create(HWND parent, int id)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW type{};
    // The window class is registered by the first view only; a later one finds it here. The view
    // is created with no size and is passed along as the creation parameter. Its bars are set up
    // when it is sized, through WM_SIZE.
    if (!GetClassInfoExW(instance, kViewClass, &type)) {
        type.cbSize = sizeof type;
        type.style = CS_HREDRAW | CS_VREDRAW;
        type.lpfnWndProc = TBaseWindow<TDrawingView>::WindowProc;
        type.hInstance = instance;
        type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        type.lpszClassName = kViewClass;
        if (!RegisterClassExW(&type))
            return false;
    }
    return CreateWindowExW(WS_EX_CLIENTEDGE, kViewClass, L"",
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this) != nullptr;
}

void TDrawingView::ApplyDpi(UINT dpi)
{
    scale_ = static_cast<double>(dpi) / kDesignedDpi;
    FreeFont(font_);
    FreeFont(boldFont_);
    FreeZoomedFonts();
    font_ = MakeFont(L"Microsoft Sans Serif", -Scaled(kPictureTextPixels));
    boldFont_ = MakeFont(L"Microsoft Sans Serif", -Scaled(kPictureTextPixels), true);
    textHeight_ = TextHeight(font_);
}

int TDrawingView::Scaled(int designed) const
{
    return static_cast<int>(std::lround(designed * scale_));
}

TDrawing TDrawingView::LayOut(const std::function<TDrawing(const TMeasureText&, const TTextLine&)>& make,
                              const std::function<bool(const TStyle&, const TTextLine&)>& sized) const
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font_);
    const TMeasureText measure = [dc](std::string_view bytes) {
        const std::wstring text = DecodeWindows1252(bytes);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx) + 1;
    };
    TEXTMETRICW font{};
    GetTextMetricsW(dc, &font);
    const int inLine = (LineHeight() - font.tmAscent - font.tmDescent) / 2 + font.tmAscent;
    const TTextLine line{Scaled(kPictureTextPixels), inLine};
    TDrawing drawing = make(measure, line);
    SelectObject(dc, old);
    DeleteDC(dc);
    const auto scale = [&](TStyle& style) {
        if (style.width > 0 && !(sized && sized(style, line)))
            style.width = std::max(1, Scaled(style.width));
    };
    for (TDrawnItem& item : drawing.items)
        std::visit(
            [&](auto& drawn) {
                scale(drawn.style);
                if constexpr (std::is_same_v<std::decay_t<decltype(drawn)>, TDrawnRect>)
                    drawn.corner = Scaled(drawn.corner);
            },
            item);
    return drawing;
}

// A new drawing starts at its top left corner, but keeps the zoom.
void TDrawingView::Show(TDrawing drawing)
{
    drawing_ = std::move(drawing);
    scrollX_ = 0;
    scrollY_ = 0;
    UpdateBars();
}

void TDrawingView::Replace(TDrawing drawing)
{
    drawing_ = std::move(drawing);
    UpdateBars();
}

void TDrawingView::SetZoom(double zoom)
{
    const double next = std::clamp(zoom, kMapLeastZoom, kMapMostZoom);
    // The point at the top left corner of the view stays there.
    const double ratio = next / zoom_;
    // Scroll positions are in zoomed pixels, so they grow with the zoom: from 1.0 to 1.5, a
    // position of 100 becomes 150. UpdateBars limits them afterwards.
    zoom_ = next;
    scrollX_ = static_cast<int>(std::lround(scrollX_ * ratio));
    scrollY_ = static_cast<int>(std::lround(scrollY_ * ratio));
    // With a callback set, neither the bars nor the picture are renewed here: the callback has to
    // bring that about, for instance by resizing the view or through SetView.
    if (onZoom_)
        onZoom_();
    else
        UpdateBars();
}

// Takes any position, as UpdateBars brings it into range; Home and SetView rely on it.
void TDrawingView::ScrollTo(int x, int y)
{
    scrollX_ = x;
    scrollY_ = y;
    UpdateBars();
}

// Unlike SetZoom it does not call onZoom_, so the callback itself may use it without starting
// over.
void TDrawingView::SetView(double zoom, int x, int y)
{
    zoom_ = std::clamp(zoom, kMapLeastZoom, kMapMostZoom);
    ScrollTo(x, y);
}

// The window height that shows the whole drawing at the present zoom with a horizontal bar below
// it. A drawing 400 high at zoom 1.5, with edges of 2 and a bar of 17, wants 600 + 4 + 17 = 621.
int TDrawingView::WantedHeight(UINT dpi) const
{
    return static_cast<int>(std::lround(drawing_.height * zoom_)) + 2 * GetSystemMetrics(SM_CYEDGE) +
           MetricForDpi(SM_CYHSCROLL, dpi);
}

// Changes of the drawing, zoom, position or window size end here: the one place that limits the
// scroll position, sets the bars and asks for a repaint. Before the window exists it does nothing,
// so a drawing can be given earlier.
void TDrawingView::UpdateBars()
{
    if (window_ == nullptr)
        return;
    const int width = static_cast<int>(std::lround(drawing_.width * zoom_));
    const int height = static_cast<int>(std::lround(drawing_.height * zoom_));
    // Showing one bar narrows the room for the other: settle in a few passes.
    for (int pass = 0; pass < 3; ++pass) {
        // The client area is read anew in each pass, since a bar set in the last one may have
        // changed it. A drawing as wide as the view but taller needs the vertical bar, which then
        // takes width and calls for the horizontal one, which in turn takes height.
        RECT client{};
        GetClientRect(window_, &client);
        scrollX_ = std::clamp(scrollX_, 0, std::max(0, width - static_cast<int>(client.right)));
        scrollY_ = std::clamp(scrollY_, 0, std::max(0, height - static_cast<int>(client.bottom)));
        SetScrollBar(window_, SB_HORZ, width, client.right, scrollX_);
        SetScrollBar(window_, SB_VERT, height, client.bottom, scrollY_);
    }
    // No erasing is asked for, because Paint covers the whole client area.
    InvalidateRect(window_, nullptr, FALSE);
}

void TDrawingView::ScrollAlong(int bar, int position)
{
    (bar == SB_HORZ ? scrollX_ : scrollY_) = position;
    UpdateBars();
}

void TDrawingView::ScrollBy(int bar, WPARAM request)
{
    if (const std::optional<int> requested = RequestedPositionOn(window_, bar, request, Scaled(20)))
        ScrollAlong(bar, *requested);
}

HFONT TDrawingView::FontAt(int size, bool bold, double zoom) const
{
    // Texts are drawn in a font of their zoomed size, not scaled with the picture: the
    // font's own whole-pixel advances keep the gaps between letters even at any zoom. The
    // size is the drawing's, laid out at the view's density already.
    const int height = std::max(1, static_cast<int>(std::lround(size * zoom)));
    HFONT& font = zoomedFonts_[{height, bold}];
    if (font == nullptr)
        font = MakeFont(L"Microsoft Sans Serif", -height, bold);
    return font;
}

void TDrawingView::FreeZoomedFonts() const
{
    for (auto& [key, font] : zoomedFonts_)
        FreeFont(font);
    zoomedFonts_.clear();
}

void TDrawingView::Draw(HDC dc, const TDrawing& drawing, double zoom, int scrollX, int scrollY) const
{
    // Lines, boxes and marks through the world transform; texts placed in device pixels.
    SetGraphicsMode(dc, GM_ADVANCED);
    const XFORM transform{static_cast<FLOAT>(zoom),    0, 0, static_cast<FLOAT>(zoom), static_cast<FLOAT>(-scrollX),
                          static_cast<FLOAT>(-scrollY)};
    SetWorldTransform(dc, &transform);
    const RECT all{0, 0, drawing.width, drawing.height};
    HBRUSH background = CreateSolidBrush(ColourOf(drawing.background));
    FillRect(dc, &all, background);
    DeleteObject(background);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    HGDIOBJ oldFont = SelectObject(dc, font_);
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_BASELINE);
    // Each item with its own pen, brush and font, in order.
    const auto withStyle = [&](const TStyle& style, const auto& paint) {
        HPEN pen = nullptr;
        if (style.width > 0) {
            const LOGBRUSH line{BS_SOLID, ColourOf(style.stroke), 0};
            // A dashed stroke in its own lengths, scaled for the density as its width was
            // (the pattern itself stays as the drawing gives it).
            std::vector<DWORD> dashes;
            for (const int length : DashLengths(style))
                dashes.push_back(static_cast<DWORD>(std::max(1, Scaled(length))));
            const DWORD kind =
                PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER | (dashes.empty() ? PS_SOLID : PS_USERSTYLE);
            pen = ExtCreatePen(kind, style.width, &line, static_cast<DWORD>(dashes.size()),
                               dashes.empty() ? nullptr : dashes.data());
        }
        HBRUSH fill = style.fill ? CreateSolidBrush(ColourOf(*style.fill)) : nullptr;
        SelectObject(dc, pen != nullptr ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN));
        SelectObject(dc, fill != nullptr ? static_cast<HGDIOBJ>(fill) : GetStockObject(NULL_BRUSH));
        paint();
        SelectObject(dc, GetStockObject(NULL_PEN));
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        if (pen != nullptr)
            DeleteObject(pen);
        if (fill != nullptr)
            DeleteObject(fill);
    };
    for (const TDrawnItem& item : drawing.items) {
        if (const auto* rect = std::get_if<TDrawnRect>(&item)) {
            withStyle(rect->style, [&] {
                RoundRect(dc, rect->rect.left, rect->rect.top, rect->rect.Right(), rect->rect.Bottom(),
                          2 * rect->corner, 2 * rect->corner);
            });
        } else if (const auto* line = std::get_if<TDrawnLine>(&item)) {
            const std::vector<POINT> points = PointsOf(line->points);
            withStyle(line->style, [&] { Polyline(dc, points.data(), static_cast<int>(points.size())); });
        } else if (const auto* polygon = std::get_if<TDrawnPolygon>(&item)) {
            const std::vector<POINT> points = PointsOf(polygon->points);
            withStyle(polygon->style, [&] { Polygon(dc, points.data(), static_cast<int>(points.size())); });
        } else if (const auto* text = std::get_if<TDrawnText>(&item)) {
            const std::wstring shown = DecodeWindows1252(text->text);
            ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
            SelectObject(dc, FontAt(text->size, text->style.bold, zoom));
            SetTextColor(dc, ColourOf(text->style.stroke));
            TextOutW(dc, static_cast<int>(std::lround(text->x * zoom)) - scrollX,
                     static_cast<int>(std::lround(text->baseline * zoom)) - scrollY, shown.c_str(),
                     static_cast<int>(shown.size()));
            SetWorldTransform(dc, &transform);
        }
    }
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    SetTextAlign(dc, oldAlign);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

namespace {

// `width` x `height` pixels that `draw` paints into a device context of a bitmap
// (white before it paints).
TPixels PixelsOf(int width, int height, const std::function<void(HDC)>& draw)
{
    TPixels picture;
    picture.width = std::max(1, width);
    picture.height = std::max(1, height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // the top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr)
        return {};
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, picture.width, picture.height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw(dc);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    picture.pixels.assign(pixels, pixels + static_cast<std::size_t>(picture.width) * picture.height);
    for (std::uint32_t& pixel : picture.pixels)
        pixel &= 0x00FFFFFF;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return picture;
}

}  // namespace

TPixels TDrawingView::Picture() const
{
    return PictureOf(drawing_);
}

TPixels TDrawingView::PictureOf(const TDrawing& drawing) const
{
    return PixelsOf(drawing.width, drawing.height, [&](HDC dc) { Draw(dc, drawing, 1.0, 0, 0); });
}

TPixels TDrawingView::InView() const
{
    RECT client{};
    if (window_ != nullptr)
        GetClientRect(window_, &client);
    return PixelsOf(client.right, client.bottom, [this](HDC dc) { Draw(dc, drawing_, zoom_, scrollX_, scrollY_); });
}

void TDrawingView::Paint()
{
    PAINTSTRUCT paint{};
    HDC target = BeginPaint(window_, &paint);
    RECT client{};
    GetClientRect(window_, &client);
    // Drawn into a bitmap of the view first, so that the view never flickers.
    HDC dc = CreateCompatibleDC(target);
    HBITMAP view = CreateCompatibleBitmap(target, std::max(1L, client.right), std::max(1L, client.bottom));
    HGDIOBJ old = SelectObject(dc, view);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    Draw(dc, drawing_, zoom_, scrollX_, scrollY_);
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteObject(view);
    DeleteDC(dc);
    EndPaint(window_, &paint);
}

LRESULT TDrawingView::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        UpdateBars();
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        ScrollBy(message == WM_HSCROLL ? SB_HORZ : SB_VERT, wParam);
        return 0;
    case WM_MOUSEWHEEL: {
        // Ctrl and the wheel zoom; the wheel alone scrolls.
        const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        if (GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) {
            const int steps = delta / WHEEL_DELTA;
            if (steps != 0)
                SetZoom(zoom_ * std::pow(kMapZoomStep, steps));
        } else {
            ScrollAlong(SB_VERT, scrollY_ - delta * Scaled(60) / WHEEL_DELTA);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (onPoint_)
            onPoint_(static_cast<int>(std::floor((static_cast<short>(LOWORD(lParam)) + scrollX_) / zoom_)),
                     static_cast<int>(std::floor((static_cast<short>(HIWORD(lParam)) + scrollY_) / zoom_)));
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(window_);
        if (onPoint_)
            onPoint_(static_cast<int>(std::floor((static_cast<short>(LOWORD(lParam)) + scrollX_) / zoom_)),
                     static_cast<int>(std::floor((static_cast<short>(HIWORD(lParam)) + scrollY_) / zoom_)));
        if (onClick_) {
            const int x = static_cast<short>(LOWORD(lParam));
            const int y = static_cast<short>(HIWORD(lParam));
            onClick_(static_cast<int>(std::floor((x + scrollX_) / zoom_)),
                     static_cast<int>(std::floor((y + scrollY_) / zoom_)));
        }
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
        const bool control = GetKeyState(VK_CONTROL) < 0;
        switch (wParam) {
        case VK_LEFT:
            ScrollBy(SB_HORZ, SB_LINEUP);
            break;
        case VK_RIGHT:
            ScrollBy(SB_HORZ, SB_LINEDOWN);
            break;
        case VK_UP:
            ScrollBy(SB_VERT, SB_LINEUP);
            break;
        case VK_DOWN:
            ScrollBy(SB_VERT, SB_LINEDOWN);
            break;
        case VK_PRIOR:
            ScrollBy(SB_VERT, SB_PAGEUP);
            break;
        case VK_NEXT:
            ScrollBy(SB_VERT, SB_PAGEDOWN);
            break;
        case VK_HOME:
            ScrollTo(0, 0);
            break;
        case VK_ADD:
        case VK_OEM_PLUS:
            SetZoom(zoom_ * kMapZoomStep);
            break;
        case VK_SUBTRACT:
        case VK_OEM_MINUS:
            SetZoom(zoom_ / kMapZoomStep);
            break;
        case '0':
        case VK_NUMPAD0:
            if (control)
                SetZoom(1.0);
            break;
        default:
            return DefWindowProcW(window_, message, wParam, lParam);
        }
        return 0;
    }
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

// Gives the bytes of a whole PNG file, or an empty string when the picture's size does not match
// its pixels or a step of the encoding fails.
std::string EncodePng(const TPixels& picture)
{
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height)
        return {};
    // The Imaging Component is a COM server of the system: the thread needs COM, which the
    // program has started already; a call of its own is balanced here.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    std::string bytes;
    {
        // The interfaces live in a block of their own, so that they are released before
        // CoUninitialize below.
        TCom<IWICImagingFactory> factory;
        TCom<IStream> stream;
        TCom<IWICBitmapEncoder> encoder;
        TCom<IWICBitmapFrameEncode> frame;
        TCom<IPropertyBag2> options;
        WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
        // Rows of blue, green and red bytes, each padded to four bytes.
        const UINT stride = (static_cast<UINT>(picture.width) * 3 + 3) & ~3u;
        // For a width of 5, a row's 15 bytes are padded to (15 + 3) & ~3 = 16. The padding stays
        // zero.
        std::vector<BYTE> rows(static_cast<std::size_t>(stride) * picture.height, 0);
        for (int y = 0; y < picture.height; ++y) {
            BYTE* row = rows.data() + static_cast<std::size_t>(y) * stride;
            for (int x = 0; x < picture.width; ++x) {
                const std::uint32_t pixel = picture.At(x, y);
                row[3 * x] = static_cast<BYTE>(pixel);
                row[3 * x + 1] = static_cast<BYTE>(pixel >> 8);
                row[3 * x + 2] = static_cast<BYTE>(pixel >> 16);
            }
        }
        HGLOBAL memory = nullptr;
        STATSTG stat{};
        // Each step needs the ones before it, and the first failure skips the rest. SetPixelFormat
        // may put another format in place of the one asked for, so it is compared: the rows fit
        // only this one. The frame is committed before the encoder, and only then is the stream
        // complete. The stream owns its memory (TRUE), so `memory` is not freed here.
        const bool encoded =
            SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                       reinterpret_cast<void**>(factory.Out()))) &&
            SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Out())) &&
            SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out())) &&
            SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
            SUCCEEDED(encoder->CreateNewFrame(frame.Out(), options.Out())) &&
            SUCCEEDED(frame->Initialize(options.Get())) &&
            SUCCEEDED(frame->SetSize(static_cast<UINT>(picture.width), static_cast<UINT>(picture.height))) &&
            SUCCEEDED(frame->SetPixelFormat(&format)) && IsEqualGUID(format, GUID_WICPixelFormat24bppBGR) &&
            SUCCEEDED(frame->WritePixels(static_cast<UINT>(picture.height), stride, static_cast<UINT>(rows.size()),
                                         rows.data())) &&
            SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit()) &&
            SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && SUCCEEDED(GetHGlobalFromStream(stream.Get(), &memory));
        // The memory block may be larger than the file in it, so the length comes from the stream,
        // and GlobalSize only bounds it.
        if (encoded && stat.cbSize.QuadPart > 0 && stat.cbSize.QuadPart <= GlobalSize(memory)) {
            if (const void* at = GlobalLock(memory)) {
                bytes.assign(static_cast<const char*>(at), static_cast<std::size_t>(stat.cbSize.QuadPart));
                GlobalUnlock(memory);
            }
        }
    }
    // A success includes S_FALSE, for COM already started on this thread, and has to be balanced
    // too; a failed call must not be.
    if (SUCCEEDED(com))
        CoUninitialize();
    return bytes;
}

}  // namespace tarvik::win32
