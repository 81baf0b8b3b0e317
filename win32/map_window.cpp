// The map window: the core's layout drawn with GDI, at the window's zoom into the view
// and at its own size into the picture that is saved; the map's text; the PNG file made
// by the Windows Imaging Component and saved through the core's save.
#include "map_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>
#include <variant>

#include <commctrl.h>
#include <objbase.h>

#include <initguid.h>  // the Imaging Component's class and format ids, defined here

#include <wincodec.h>

#include "choose_file.h"
#include "dpi.h"
#include "fonts.h"
#include "gamefiles/run_error.h"
#include "message_box.h"
#include "report/map_look.h"
#include "run/campaign_run.h"
#include "run/report_run.h"
#include "run/save_flow.h"
#include "run/window_place.h"
#include "scrolling.h"
#include "text.h"
#include "window_class.h"

namespace tarvik::win32 {

namespace {

constexpr wchar_t kPictureClass[] = L"TarvikMapPicture";

// At 96 dots per inch: the window, the row of buttons above the picture, the texts
// other than the picture's in points.
constexpr int kWidth = 900;
constexpr int kHeight = 640;
constexpr int kGap = 8;
constexpr int kButtonHeight = 25;
constexpr int kButtonWidth = 78;
constexpr int kSaveWidth = 90;
constexpr int kControlPoints = 8;
constexpr int kTextPoints = 9;

COLORREF ColourOf(TColour colour)
{
    return RGB(colour.red, colour.green, colour.blue);
}

std::vector<POINT> PointsOf(const std::vector<TLayoutPoint>& points)
{
    std::vector<POINT> out;
    for (const TLayoutPoint& point : points)
        out.push_back({point.x, point.y});
    return out;
}

void FreeFont(HFONT& font)
{
    if (font != nullptr)
        DeleteObject(font);
    font = nullptr;
}

// A COM interface released with the object.
template <typename T>
class TCom {
public:
    TCom() = default;
    ~TCom()
    {
        if (p_ != nullptr)
            p_->Release();
    }
    TCom(const TCom&) = delete;
    TCom& operator=(const TCom&) = delete;
    T* operator->() const { return p_; }
    T** Out() { return &p_; }
    T* Get() const { return p_; }

private:
    T* p_ = nullptr;
};

struct TControl {
    TMapControlId id;
    const wchar_t* type;
    const wchar_t* caption;
    DWORD style;
};

const TControl kControls[] = {
    {kMapZoomOut, WC_BUTTONW, L"Zoom Out", BS_PUSHBUTTON | WS_TABSTOP},
    {kMapZoomIn, WC_BUTTONW, L"Zoom In", BS_PUSHBUTTON | WS_TABSTOP},
    {kMapActualSize, WC_BUTTONW, L"Actual Size", BS_PUSHBUTTON | WS_TABSTOP},
    {kMapLegend, WC_STATICW, nullptr, SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_ENDELLIPSIS},
    {kMapSavePicture, WC_BUTTONW, L"Save Picture", BS_PUSHBUTTON | WS_TABSTOP},
    {kMapPicture, kPictureClass, L"", WS_TABSTOP | WS_HSCROLL | WS_VSCROLL},
    {kMapText, WC_EDITW, L"",
     ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_NOHIDESEL | WS_HSCROLL | WS_VSCROLL |
         WS_TABSTOP},
};

}  // namespace

TMapWindow::~TMapWindow()
{
    if (window_ != nullptr)
        DestroyWindow(window_);
    FreeFont(controlFont_);
    FreeFont(pictureFont_);
    FreeFont(boldFont_);
    FreeFont(textFont_);
}

bool TMapWindow::Open(HWND owner)
{
    if (window_ != nullptr)
        return true;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterWindowClass(instance, kMapWindowClass, TBaseWindow<TMapWindow>::WindowProc))
        return false;
    WNDCLASSEXW pictureType{};
    if (!GetClassInfoExW(instance, kPictureClass, &pictureType)) {
        pictureType.cbSize = sizeof pictureType;
        pictureType.style = CS_HREDRAW | CS_VREDRAW;
        pictureType.lpfnWndProc = TBaseWindow<TPicture>::WindowProc;
        pictureType.hInstance = instance;
        pictureType.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        pictureType.lpszClassName = kPictureClass;
        if (!RegisterClassExW(&pictureType))
            return false;
    }
    window_ =
        CreateWindowExW(WS_EX_CONTROLPARENT, kMapWindowClass, L"Campaign Map", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                        CW_USEDEFAULT, CW_USEDEFAULT, kWidth, kHeight, owner, nullptr, instance, this);
    if (window_ == nullptr)
        return false;
    for (const TControl& control : kControls) {
        const DWORD edge = control.id == kMapPicture || control.id == kMapText ? WS_EX_CLIENTEDGE : 0;
        void* handler = control.id == kMapPicture ? &pictureWindow_ : nullptr;
        HWND child =
            CreateWindowExW(edge, control.type, control.caption, WS_CHILD | WS_VISIBLE | control.style, 0, 0, 0, 0,
                            window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance, handler);
        if (child == nullptr) {
            DestroyWindow(window_);
            return false;
        }
    }
    picture_ = Control(kMapPicture);
    SetWindowTextW(Control(kMapLegend), DecodeWindows1252(tarvik::kMapLegend).c_str());
    SendMessageW(Control(kMapText), EM_SETLIMITTEXT, 0, 0);
    ApplyDpi(DpiOfWindow(window_));
    PlaceBeside(owner);
    return true;
}

void TMapWindow::PlaceBeside(HWND owner)
{
    // As designed within the work area of the owner's monitor, beside the owner where
    // there is room (run/window_place.h).
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    RECT opener{};
    if (owner == nullptr || !GetWindowRect(owner, &opener) ||
        !GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) {
        SetWindowPos(window_, nullptr, 0, 0, Scaled(kWidth), Scaled(kHeight),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    const RECT work = monitor.rcWork;
    const TPixelRect placed =
        PlaceBesideMainWindow({work.left, work.top, work.right - work.left, work.bottom - work.top},
                              {opener.left, opener.top, opener.right - opener.left, opener.bottom - opener.top},
                              Scaled(kWidth), Scaled(kHeight));
    SetWindowPos(window_, nullptr, placed.left, placed.top, placed.width, placed.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMapWindow::ShowMap(const std::wstring& title, const TCampaignMap& map, std::string_view text,
                         const TGameFilesRead& gameFiles)
{
    if (window_ == nullptr)
        return;
    SetWindowTextW(window_, title.c_str());
    showsMap_ = true;
    EnableWindow(Control(kMapSavePicture), TRUE);
    map_ = map;
    gameFiles_ = gameFiles;
    LayOut();
    scrollX_ = 0;
    scrollY_ = 0;
    HWND box = Control(kMapText);
    SetWindowTextW(box, DecodeWindows1252(text).c_str());
    SendMessageW(box, EM_SETSEL, 0, 0);
    SendMessageW(box, WM_VSCROLL, SB_TOP, 0);
    SendMessageW(box, WM_HSCROLL, SB_LEFT, 0);
    PlaceControls();
    // The zoom that shows the whole picture where it can, the current scenario in view.
    RECT view{};
    GetClientRect(picture_, &view);
    zoom_ = OpeningZoom(layout_.width, layout_.height, view.right, view.bottom);
    const TLayoutPoint scroll = OpeningScroll(layout_, zoom_, view.right, view.bottom);
    scrollX_ = scroll.x;
    scrollY_ = scroll.y;
    UpdatePictureBars();
}

void TMapWindow::ShowFailure(const std::wstring& title, const std::wstring& text)
{
    if (window_ == nullptr)
        return;
    SetWindowTextW(window_, title.c_str());
    showsMap_ = false;
    // The focus, now or when the window is next activated, leaves the button it takes away.
    HWND save = Control(kMapSavePicture);
    if (GetFocus() == save)
        SetFocus(picture_);
    if (focus_ == save)
        focus_ = picture_;
    EnableWindow(save, FALSE);
    map_ = {};
    gameFiles_ = {};
    layout_ = {};
    drawing_ = {};
    scrollX_ = 0;
    scrollY_ = 0;
    HWND box = Control(kMapText);
    SetWindowTextW(box, text.c_str());
    SendMessageW(box, EM_SETSEL, 0, 0);
    PlaceControls();
    InvalidateRect(picture_, nullptr, FALSE);
}

void TMapWindow::ToFront()
{
    if (window_ == nullptr)
        return;
    ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
    BringWindowToTop(window_);
    SetForegroundWindow(window_);
}

void TMapWindow::Close()
{
    if (window_ != nullptr)
        DestroyWindow(window_);
}

bool TMapWindow::TakeDialogMessage(MSG& message)
{
    return window_ != nullptr && (message.hwnd == window_ || IsChild(window_, message.hwnd)) &&
           (PressFocusedButtonOnEnter(window_, message) || IsDialogMessageW(window_, &message));
}

void TMapWindow::ApplyDpi(UINT dpi)
{
    dpi_ = dpi;
    scale_ = static_cast<double>(dpi) / kDesignedDpi;
    FreeFont(controlFont_);
    FreeFont(pictureFont_);
    FreeFont(boldFont_);
    FreeFont(textFont_);
    const int dpiValue = static_cast<int>(dpi);
    controlFont_ = MakeFont(L"Microsoft Sans Serif", -MulDiv(kControlPoints, dpiValue, 72));
    pictureFont_ = MakeFont(L"Microsoft Sans Serif", -Scaled(kMapTextPixels));
    boldFont_ = MakeFont(L"Microsoft Sans Serif", -Scaled(kMapTextPixels), true);
    textFont_ = MakeFont(L"Courier New", -MulDiv(kTextPoints, dpiValue, 72));
    for (const TControl& control : kControls)
        SendMessageW(Control(control.id), WM_SETFONT,
                     reinterpret_cast<WPARAM>(control.id == kMapText ? textFont_ : controlFont_), TRUE);

    textHeight_ = TextHeight(pictureFont_);
    const TLayoutMetrics designed;
    metrics_.lineHeight = textHeight_ + Scaled(2);
    metrics_.padding = Scaled(designed.padding);
    metrics_.maxBoxWidth = Scaled(designed.maxBoxWidth);
    metrics_.minBoxWidth = Scaled(designed.minBoxWidth);
    metrics_.rowGap = Scaled(designed.rowGap);
    metrics_.channelGap = Scaled(designed.channelGap);
    metrics_.slopeRoom = Scaled(designed.slopeRoom);
    metrics_.entry = Scaled(designed.entry);
    metrics_.margin = Scaled(designed.margin);
}

int TMapWindow::Scaled(int designed) const
{
    return static_cast<int>(std::lround(designed * scale_));
}

void TMapWindow::LayOut()
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, pictureFont_);
    const TMeasureText measure = [dc](std::string_view bytes) {
        const std::wstring text = DecodeWindows1252(bytes);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx) + 1;
    };
    layout_ = LayOutCampaignMap(map_, measure, metrics_);
    TEXTMETRICW font{};
    GetTextMetricsW(dc, &font);
    const int inLine = (metrics_.lineHeight - font.tmAscent - font.tmDescent) / 2 + font.tmAscent;
    drawing_ = DrawCampaignMap(layout_, measure, {Scaled(kMapTextPixels), inLine}, Scaled(8));
    SelectObject(dc, old);
    DeleteDC(dc);
}

void TMapWindow::PlaceControls()
{
    if (window_ == nullptr || placing_)
        return;
    placing_ = true;
    RECT client{};
    GetClientRect(window_, &client);
    const int gap = Scaled(kGap);
    const int height = Scaled(kButtonHeight);
    const int width = Scaled(kButtonWidth);
    const int saveWidth = Scaled(kSaveWidth);
    const int legendLeft = 3 * (width + gap) + gap;
    const int saveLeft = std::max(legendLeft, static_cast<int>(client.right) - gap - saveWidth);
    const int top = gap + height + gap;
    // The picture gets the room it needs, up to three quarters; the text the rest.
    const int room = std::max(0, static_cast<int>(client.bottom) - top - gap);
    const int edges = 2 * GetSystemMetrics(SM_CYEDGE);
    const int wanted = static_cast<int>(std::lround(layout_.height * zoom_)) + edges + MetricForDpi(SM_CYHSCROLL, dpi_);
    const int pictureHeight = std::min(wanted, room * 3 / 4);
    const int textTop = top + pictureHeight + gap / 2;

    struct TPlace {
        TMapControlId id;
        int x, y, w, h;
    };
    const TPlace places[] = {
        {kMapZoomOut, gap, gap, width, height},
        {kMapZoomIn, gap + (width + gap), gap, width, height},
        {kMapActualSize, gap + 2 * (width + gap), gap, width, height},
        {kMapLegend, legendLeft, gap, std::max(0, saveLeft - gap - legendLeft), height},
        {kMapSavePicture, saveLeft, gap, saveWidth, height},
        {kMapPicture, 0, top, static_cast<int>(client.right), pictureHeight},
        {kMapText, 0, textTop, static_cast<int>(client.right), std::max(0, static_cast<int>(client.bottom) - textTop)},
    };
    for (const TPlace& place : places)
        MoveWindow(Control(place.id), place.x, place.y, place.w, place.h, TRUE);
    placing_ = false;
    UpdatePictureBars();
}

void TMapWindow::UpdatePictureBars()
{
    if (picture_ == nullptr)
        return;
    const int width = static_cast<int>(std::lround(layout_.width * zoom_));
    const int height = static_cast<int>(std::lround(layout_.height * zoom_));
    // Showing one bar narrows the room for the other: settle in a few passes.
    for (int pass = 0; pass < 3; ++pass) {
        RECT client{};
        GetClientRect(picture_, &client);
        scrollX_ = std::clamp(scrollX_, 0, std::max(0, width - static_cast<int>(client.right)));
        scrollY_ = std::clamp(scrollY_, 0, std::max(0, height - static_cast<int>(client.bottom)));
        SetScrollBar(picture_, SB_HORZ, width, client.right, scrollX_);
        SetScrollBar(picture_, SB_VERT, height, client.bottom, scrollY_);
    }
    InvalidateRect(picture_, nullptr, FALSE);
}

void TMapWindow::ScrollPicture(int bar, int position)
{
    (bar == SB_HORZ ? scrollX_ : scrollY_) = position;
    UpdatePictureBars();
}

void TMapWindow::ScrollPictureBy(int bar, WPARAM request)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(picture_, bar, &info))
        return;
    const std::optional<int> requested = RequestedScrollPosition(info, request, Scaled(20));
    if (!requested)
        return;
    ScrollPicture(bar, *requested);
}

void TMapWindow::SetZoom(double zoom)
{
    const double next = std::clamp(zoom, kMapLeastZoom, kMapMostZoom);
    // The point at the top left corner of the view stays there.
    const double ratio = next / zoom_;
    zoom_ = next;
    scrollX_ = static_cast<int>(std::lround(scrollX_ * ratio));
    scrollY_ = static_cast<int>(std::lround(scrollY_ * ratio));
    PlaceControls();
}

void TMapWindow::Draw(HDC dc) const
{
    const RECT all{0, 0, drawing_.width, drawing_.height};
    HBRUSH background = CreateSolidBrush(ColourOf(drawing_.background));
    FillRect(dc, &all, background);
    DeleteObject(background);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    HGDIOBJ oldFont = SelectObject(dc, pictureFont_);
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_BASELINE);
    // One painter for any drawing: each item with its own pen, brush and font, in order.
    const auto withStyle = [&](const TStyle& style, const auto& paint) {
        HPEN pen = nullptr;
        if (style.width > 0) {
            const LOGBRUSH line{BS_SOLID, ColourOf(style.stroke), 0};
            const DWORD kind = PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER | (style.dashed ? PS_DASH : PS_SOLID);
            pen = ExtCreatePen(kind, std::max(1, Scaled(style.width)), &line, 0, nullptr);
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
    for (const TDrawnItem& item : drawing_.items) {
        if (const auto* rect = std::get_if<TDrawnRect>(&item)) {
            withStyle(rect->style, [&] {
                RoundRect(dc, rect->rect.x, rect->rect.y, rect->rect.Right(), rect->rect.Bottom(),
                          Scaled(2 * rect->corner), Scaled(2 * rect->corner));
            });
        } else if (const auto* line = std::get_if<TDrawnLine>(&item)) {
            const std::vector<POINT> points = PointsOf(line->points);
            withStyle(line->style, [&] { Polyline(dc, points.data(), static_cast<int>(points.size())); });
        } else if (const auto* polygon = std::get_if<TDrawnPolygon>(&item)) {
            const std::vector<POINT> points = PointsOf(polygon->points);
            withStyle(polygon->style, [&] { Polygon(dc, points.data(), static_cast<int>(points.size())); });
        } else if (const auto* text = std::get_if<TDrawnText>(&item)) {
            const std::wstring shown = DecodeWindows1252(text->text);
            SelectObject(dc, text->style.bold ? boldFont_ : pictureFont_);
            SetTextColor(dc, ColourOf(text->style.stroke));
            TextOutW(dc, text->x, text->baseline, shown.c_str(), static_cast<int>(shown.size()));
        }
    }
    SetTextAlign(dc, oldAlign);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

TPixels TMapWindow::Picture() const
{
    TPixels picture;
    picture.width = std::max(1, layout_.width);
    picture.height = std::max(1, layout_.height);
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
    Draw(dc);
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

void TMapWindow::PaintPicture()
{
    PAINTSTRUCT paint{};
    HDC target = BeginPaint(picture_, &paint);
    RECT client{};
    GetClientRect(picture_, &client);
    // Drawn into a bitmap of the view first, so that the view never flickers.
    HDC dc = CreateCompatibleDC(target);
    HBITMAP view = CreateCompatibleBitmap(target, std::max(1L, client.right), std::max(1L, client.bottom));
    HGDIOBJ old = SelectObject(dc, view);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetGraphicsMode(dc, GM_ADVANCED);
    const XFORM zoom{static_cast<FLOAT>(zoom_),    0, 0, static_cast<FLOAT>(zoom_), static_cast<FLOAT>(-scrollX_),
                     static_cast<FLOAT>(-scrollY_)};
    SetWorldTransform(dc, &zoom);
    Draw(dc);
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteObject(view);
    DeleteDC(dc);
    EndPaint(picture_, &paint);
}

namespace {

// The picture's save through the map window's chooser and boxes. The filters are the
// core's, each a name and its pattern; the core adds the selected filter's extension to
// a name without ".png" or ".svg", so the chooser adds none.
class TPictureSave final : public TSaveFlowFrontEnd {
public:
    TPictureSave(HWND window, std::wstring& last) : window_(window), last_(last) {}
    std::optional<std::string> ChooseTarget() override
    {
        std::wstring filters;
        for (const TPictureFilter& filter : kPictureFilters) {
            filters += DecodeWindows1252(filter.label);
            filters += L'\0';
            filters += L"*." + DecodeWindows1252(filter.extension);
            filters += L'\0';
        }
        const TChooser chooser{true, filters.c_str(), 1, nullptr, L"Save Picture"};
        DWORD filterIndex = 1;
        if (!ChooseFile(window_, chooser, last_, &filterIndex))
            return std::nullopt;
        const TPictureFormat selected =
            kPictureFilters[std::clamp<std::size_t>(filterIndex, 1, kPictureFilters.size()) - 1].format;
        const TPictureTarget target = PictureTarget(platform::WideToUtf8(last_), selected);
        last_ = platform::Utf8ToWide(target.path);  // the next choice starts on the file saved
        format_ = target.format;
        return target.path;
    }
    bool AskToReplace(std::string_view question) override { return AskYesNo(window_, DecodeMessage(question), IDNO); }
    TPictureFormat Format() const { return format_; }

private:
    HWND window_;
    std::wstring& last_;
    TPictureFormat format_ = TPictureFormat::Png;
};

}  // namespace

void TMapWindow::SavePicture()
{
    if (window_ == nullptr || !showsMap_)
        return;
    TPictureSave save(window_, lastPicture_);
    std::string cause;
    const TSaveResult saved = RunSaveFlow(save, gameFiles_, [&](const std::string& path) {
        const std::string bytes = save.Format() == TPictureFormat::Svg ? CampaignMapSvg(map_) : EncodePng(Picture());
        if (bytes.empty())
            throw TRunError(path, "", "the picture could not be made into a PNG file");
        SaveMapPicture(path, bytes, gameFiles_);
    });
    if (saved.end != TSaveEnd::NotSaved)
        return;
    ShowMessageBox(window_, TMessageKind::Error, DecodeWindows1252(kPictureNotSaved), DecodeMessage(saved.cause));
}

LRESULT TMapWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            switch (LOWORD(wParam)) {
            case kMapZoomOut:
                SetZoom(zoom_ / kMapZoomStep);
                break;
            case kMapZoomIn:
                SetZoom(zoom_ * kMapZoomStep);
                break;
            case kMapActualSize:
                SetZoom(1.0);
                break;
            case kMapSavePicture:
                SavePicture();
                break;
            default:
                break;
            }
        }
        return 0;
    case WM_SIZE:
        PlaceControls();
        return 0;
    case WM_MOUSEWHEEL:
        // The wheel over the window's other parts still moves the picture.
        return SendMessageW(picture_, message, wParam, lParam);
    case WM_ACTIVATE:
        // The focus comes back to the control that had it.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(window_, focus))
                focus_ = focus;
        } else if (!IsIconic(window_)) {
            SetFocus(focus_ != nullptr && IsWindow(focus_) ? focus_ : picture_);
        }
        return 0;
    case WM_DPICHANGED: {
        ApplyDpi(HIWORD(wParam));
        LayOut();
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        PlaceControls();
        return 0;
    }
    case WM_NCDESTROY:
        picture_ = nullptr;
        focus_ = nullptr;
        return DefWindowProcW(window_, message, wParam, lParam);
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

LRESULT TMapWindow::TPicture::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (map_.picture_ != window_)  // still being made
        return DefWindowProcW(window_, message, wParam, lParam);
    return map_.HandlePicture(message, wParam, lParam);
}

LRESULT TMapWindow::HandlePicture(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        PaintPicture();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        if (!placing_)
            UpdatePictureBars();
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        ScrollPictureBy(message == WM_HSCROLL ? SB_HORZ : SB_VERT, wParam);
        return 0;
    case WM_MOUSEWHEEL: {
        // Ctrl and the wheel zoom; the wheel alone scrolls.
        const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        if (GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) {
            const int steps = delta / WHEEL_DELTA;
            if (steps != 0)
                SetZoom(zoom_ * std::pow(kMapZoomStep, steps));
        } else {
            ScrollPicture(SB_VERT, scrollY_ - delta * Scaled(60) / WHEEL_DELTA);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetFocus(picture_);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
        const bool control = GetKeyState(VK_CONTROL) < 0;
        switch (wParam) {
        case VK_LEFT:
            ScrollPictureBy(SB_HORZ, SB_LINEUP);
            break;
        case VK_RIGHT:
            ScrollPictureBy(SB_HORZ, SB_LINEDOWN);
            break;
        case VK_UP:
            ScrollPictureBy(SB_VERT, SB_LINEUP);
            break;
        case VK_DOWN:
            ScrollPictureBy(SB_VERT, SB_LINEDOWN);
            break;
        case VK_PRIOR:
            ScrollPictureBy(SB_VERT, SB_PAGEUP);
            break;
        case VK_NEXT:
            ScrollPictureBy(SB_VERT, SB_PAGEDOWN);
            break;
        case VK_HOME:
            ScrollPicture(SB_HORZ, 0);
            ScrollPicture(SB_VERT, 0);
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
            return DefWindowProcW(picture_, message, wParam, lParam);
        }
        return 0;
    }
    default:
        return DefWindowProcW(picture_, message, wParam, lParam);
    }
}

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
        TCom<IWICImagingFactory> factory;
        TCom<IStream> stream;
        TCom<IWICBitmapEncoder> encoder;
        TCom<IWICBitmapFrameEncode> frame;
        TCom<IPropertyBag2> options;
        WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
        // Rows of blue, green and red bytes, each padded to four bytes.
        const UINT stride = (static_cast<UINT>(picture.width) * 3 + 3) & ~3u;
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
        if (encoded && stat.cbSize.QuadPart > 0 && stat.cbSize.QuadPart <= GlobalSize(memory)) {
            if (const void* at = GlobalLock(memory)) {
                bytes.assign(static_cast<const char*>(at), static_cast<std::size_t>(stat.cbSize.QuadPart));
                GlobalUnlock(memory);
            }
        }
    }
    if (SUCCEEDED(com))
        CoUninitialize();
    return bytes;
}

}  // namespace tarvik::win32
