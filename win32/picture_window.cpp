// The picture windows' frame: the controls from one table, the row that fits their
// captions and wraps a window's text, the split between picture and text, the zoom
// buttons, Save Picture, and the place beside the main window.
#include "picture_window.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <commctrl.h>

#include "dpi.h"
#include "fonts.h"
#include "report/map_look.h"
#include "run/window_place.h"
#include "saving.h"
#include "window_frame.h"

namespace tarvik::win32 {

namespace {

// At 96 dots per inch: the gap around the controls, a button's height and its least
// width, and the margins a caption needs inside a button.
constexpr int kGap = 8;
constexpr int kButtonHeight = 25;
constexpr int kButtonWidth = 78;
constexpr int kCaptionMargins = 16;
// A window's text in the row takes a line of its own below the buttons where less than
// this is left beside them.
constexpr int kLeastTextWidth = 200;

// Posted once the window is shown after it was placed: its frame is known.
constexpr UINT kPlaceOnceFramed = WM_APP + 1;

constexpr TChildControl kPictureButtons[] = {
    {kZoomOut, WC_BUTTONW, L"Zoom Out", BS_PUSHBUTTON | WS_TABSTOP},
    {kZoomIn, WC_BUTTONW, L"Zoom In", BS_PUSHBUTTON | WS_TABSTOP},
    {kActualSize, WC_BUTTONW, L"Actual Size", BS_PUSHBUTTON | WS_TABSTOP},
    {kWholePicture, WC_BUTTONW, L"Whole Picture", BS_PUSHBUTTON | WS_TABSTOP},
    {kSavePicture, WC_BUTTONW, L"Save Picture", BS_PUSHBUTTON | WS_TABSTOP},
};
constexpr TChildControl kPictureAndText[] = {
    {kPicture, nullptr, nullptr, 0},  // the drawing view
    {kPictureText, WC_EDITW, L"", kReadOnlyTextStyle},
};

bool IsButton(const TChildControl& control)
{
    return control.type != nullptr && lstrcmpW(control.type, WC_BUTTONW) == 0;
}

// The height that `text` takes in `control`'s font, wrapped at word breaks within `width`.
int WrappedHeight(HWND control, HFONT font, int width)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font);
    RECT room{0, 0, std::max(1, width), 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &room,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return room.bottom - room.top;
}

}  // namespace

TPictureWindow::TPictureWindow(const wchar_t* windowClass, const wchar_t* title,
                               std::span<const TChildControl> ownControls, int width, int height,
                               std::span<const TChildControl> besideText)
    : windowClass_(windowClass), title_(title), width_(width), height_(height)
{
    controls_.assign(std::begin(kPictureButtons), std::end(kPictureButtons));
    controls_.insert(controls_.end(), ownControls.begin(), ownControls.end());
    rowEnd_ = controls_.size();
    controls_.insert(controls_.end(), std::begin(kPictureAndText), std::end(kPictureAndText));
    controls_.insert(controls_.end(), besideText.begin(), besideText.end());
}

TPictureWindow::~TPictureWindow()
{
    if (window_ != nullptr)
        DestroyWindow(window_);
}

bool TPictureWindow::Open(HWND owner, const TRect& rowBand)
{
    owner_ = owner;
    rowBand_ = rowBand;
    if (window_ != nullptr)
        return true;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterWindowClass(instance, windowClass_, TBaseWindow<TPictureWindow>::WindowProc))
        return false;
    window_ = CreateWindowExW(WS_EX_CONTROLPARENT, windowClass_, title_, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              CW_USEDEFAULT, CW_USEDEFAULT, width_, height_, owner, nullptr, instance, this);
    if (window_ == nullptr)
        return false;
    if (!MakeControls(window_, controls_, &view_)) {
        DestroyWindow(window_);
        return false;
    }
    // The picture's height follows the zoom.
    view_.OnZoom([this] { PlaceControls(); });
    EnablePictureButtons(false);
    ApplyDpi(DpiOfWindow(window_));
    return true;
}

SIZE TPictureWindow::WantedSize()
{
    if (window_ == nullptr)
        return {};
    if (!showsPicture_) {
        const SIZE designed{Scaled(width_), Scaled(height_)};
        return designed;
    }
    // The picture at actual size in its view, the row above it, and below it the text,
    // which keeps at least a third of the picture's room and room for eight lines.
    const TDrawing& drawing = view_.Drawing();
    const int edgeX = 2 * GetSystemMetrics(SM_CXEDGE) + MetricForDpi(SM_CXVSCROLL, dpi_);
    const int edgeY = 2 * GetSystemMetrics(SM_CYEDGE) + MetricForDpi(SM_CYHSCROLL, dpi_);
    const int gap = Scaled(kGap);
    int width = std::max(drawing.width + edgeX, PlaceRow(0) - gap + Scaled(kLeastTextWidth));
    const int pictureRoom = drawing.height + edgeY;
    const int besideRoom = BesideTextHeight(Scaled(kButtonHeight), gap / 2, false);
    const int textRoom = std::max(
        {pictureRoom / 3 + gap, 8 * TextHeight(fonts_.TextFont()) + edgeY, besideRoom > 0 ? besideRoom + gap : 0});
    const int height = PlaceRow(width) + gap + pictureRoom + gap / 2 + textRoom;
    return FramedSize(window_, width, height);
}

void TPictureWindow::Place()
{
    if (window_ == nullptr)
        return;
    const SIZE wanted = WantedSize();
    if (owner_ == nullptr) {
        SetWindowPos(window_, nullptr, 0, 0, wanted.cx, wanted.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        asked_ = PlaceBesideOwner(wanted.cx, wanted.cy);
        MoveToPlace(window_, asked_);
        framePending_ = !IsWindowVisible(window_);
    }
    placed_ = true;
    PlaceControls();
}

TRect TPictureWindow::PlaceBesideOwner(int width, int height) const
{
    return PlacePictureWindow(MonitorWorkArea(owner_), SeenFrameOf(owner_), rowBand_, width, height);
}

void TPictureWindow::ToFront()
{
    if (window_ == nullptr)
        return;
    ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
    BringWindowToTop(window_);
    SetForegroundWindow(window_);
}

void TPictureWindow::Close()
{
    if (window_ != nullptr)
        DestroyWindow(window_);
}

bool TPictureWindow::TakeDialogMessage(MSG& message)
{
    return TakeDialogMessageOf(window_, message);
}

void TPictureWindow::ShowDrawing(const std::wstring& title, const std::wstring& text)
{
    Show(title, text, true);
}

void TPictureWindow::ShowTextOnly(const std::wstring& title, const std::wstring& text)
{
    Show(title, text, false);
}

void TPictureWindow::Show(const std::wstring& title, const std::wstring& text, bool picture)
{
    if (window_ == nullptr)
        return;
    SetWindowTextW(window_, title.c_str());
    showsPicture_ = picture;
    EnablePictureButtons(picture);
    ShowWindow(view_.Handle(), picture ? SW_SHOWNA : SW_HIDE);
    view_.Show(picture ? LayOut() : TDrawing{});
    ShowFromTheStart(Control(kPictureText), text);
    if (!IsWindowVisible(window_))  // placed as it first shows
        Place();
    // The view's size at actual size first, then the window's opening view in it; the
    // view's height follows that zoom.
    view_.SetView(1.0, 0, 0);
    PlaceControls();
    if (!picture)
        return;
    if (LaysOutForTheView()) {
        view_.Show(LayOut());
        PlaceControls();
    }
    RECT view{};
    GetClientRect(view_.Handle(), &view);
    const TPictureView opening = OpeningView(view.right, view.bottom);
    view_.SetView(opening.zoom, opening.x, opening.y);
    PlaceControls();
}

void TPictureWindow::EnablePictureButtons(bool enabled)
{
    // The focus, now or when the window is next activated, leaves the controls taken away.
    HWND text = Control(kPictureText);
    for (const int id : {kZoomOut, kZoomIn, kActualSize, kWholePicture, kSavePicture, kPicture}) {
        HWND control = Control(id);
        if (!enabled && GetFocus() == control)
            SetFocus(text);
        if (!enabled && focus_ == control)
            focus_ = text;
        if (id != kPicture)
            EnableWindow(control, enabled);
    }
}

void TPictureWindow::ShowWholePicture()
{
    const TDrawing& drawing = view_.Drawing();
    const SIZE room = PictureRoom();
    view_.SetView(WholePictureZoom(drawing.width, drawing.height, room.cx, room.cy), 0, 0);
    PlaceControls();
}

int TPictureWindow::ViewWidth() const
{
    RECT view{};
    if (!placed_ || view_.Handle() == nullptr || !GetClientRect(view_.Handle(), &view))
        return 0;
    // The room without the view's bars; a picture that fits across needs no bar there.
    const LONG style = GetWindowLongW(view_.Handle(), GWL_STYLE);
    const int barWidth = MetricForDpi(SM_CXVSCROLL, dpi_);
    const int width = static_cast<int>(view.right) + ((style & WS_VSCROLL) ? barWidth : 0);
    const int height = static_cast<int>(view.bottom) + ((style & WS_HSCROLL) ? MetricForDpi(SM_CYHSCROLL, dpi_) : 0);
    const bool down = std::lround(view_.Drawing().height * view_.Zoom()) > height;
    const int room = width - (down ? barWidth : 0);
    return room > 0 ? static_cast<int>(room / view_.Zoom()) : 0;
}

int TPictureWindow::Scaled(int designed) const
{
    return static_cast<int>(std::lround(designed * scale_));
}

void TPictureWindow::ApplyDpi(UINT dpi)
{
    dpi_ = dpi;
    scale_ = static_cast<double>(dpi) / kDesignedDpi;
    fonts_.Apply(window_, controls_, dpi);
    view_.ApplyDpi(dpi);
}

int TPictureWindow::MostPictureHeight(const RECT& client) const
{
    // Up to three quarters of the room below the row; the controls beside the text keep
    // the room they need at least.
    const int gap = Scaled(kGap);
    const int room = std::max(0, static_cast<int>(client.bottom) - pictureTop_ - gap);
    const int besideLeast =
        BesideTextWidth(client.right) > 0 ? BesideTextHeight(Scaled(kButtonHeight), gap / 2, true) : 0;
    return std::clamp(room - gap / 2 - besideLeast, 0, room * 3 / 4);
}

SIZE TPictureWindow::PictureRoom() const
{
    RECT client{};
    GetClientRect(window_, &client);
    const int edgeX = 2 * GetSystemMetrics(SM_CXEDGE) + MetricForDpi(SM_CXVSCROLL, dpi_);
    const int edgeY = 2 * GetSystemMetrics(SM_CYEDGE) + MetricForDpi(SM_CYHSCROLL, dpi_);
    return {std::max(1, static_cast<int>(client.right) - edgeX), std::max(1, MostPictureHeight(client) - edgeY)};
}

int TPictureWindow::PlaceRow(int clientWidth)
{
    const int gap = Scaled(kGap);
    const int height = Scaled(kButtonHeight);
    HFONT font = fonts_.ControlFont();
    // Each button as wide as its caption needs, then a text in the rest of the row, or on
    // a line of its own below the buttons, as many lines as it takes. A width of 0
    // measures the buttons alone.
    int x = gap;
    int rowBottom = gap + height;
    for (std::size_t c = 0; c < rowEnd_; ++c) {
        const TChildControl& control = controls_[c];
        HWND child = Control(control.id);
        if (IsButton(control)) {
            const int width = std::max(Scaled(kButtonWidth), ButtonWidth(child, font, Scaled(kCaptionMargins)));
            if (clientWidth > 0)
                MoveWindow(child, x, gap, width, height, TRUE);
            x += width + gap;
        } else if (clientWidth > 0 && control.type != nullptr && lstrcmpW(control.type, WC_STATICW) == 0) {
            const bool beside = clientWidth - gap - x >= Scaled(kLeastTextWidth);
            const int left = beside ? x : gap;
            const int top = beside ? gap : gap + height + gap;
            const int width = std::max(0, clientWidth - gap - left);
            const int textHeight = WrappedHeight(child, font, width);
            const int y = beside ? top + std::max(0, (height - textHeight) / 2) : top;
            MoveWindow(child, left, y, width, textHeight, TRUE);
            rowBottom = std::max(rowBottom, y + textHeight);
        }
    }
    return clientWidth > 0 ? rowBottom : x;
}

void TPictureWindow::PlaceControls()
{
    if (window_ == nullptr || placing_)
        return;
    placing_ = true;
    RECT client{};
    GetClientRect(window_, &client);
    const int gap = Scaled(kGap);
    pictureTop_ = PlaceRow(client.right) + gap;

    // The picture gets the room it needs, up to its most; the text the rest.
    const int pictureHeight = showsPicture_ ? std::min(view_.WantedHeight(dpi_), MostPictureHeight(client)) : 0;
    const int textTop = showsPicture_ ? pictureTop_ + pictureHeight + gap / 2 : pictureTop_;
    MoveWindow(view_.Handle(), 0, pictureTop_, client.right, pictureHeight, TRUE);
    const int beside = BesideTextWidth(client.right);
    const int textWidth = std::max(0, static_cast<int>(client.right) - (beside > 0 ? beside + gap : 0));
    MoveWindow(Control(kPictureText), 0, textTop, textWidth, std::max(0, static_cast<int>(client.bottom) - textTop),
               TRUE);
    if (beside > 0)
        PlaceBesideText(textWidth + gap, textTop, std::max(0, beside - gap),
                        std::max(0, static_cast<int>(client.bottom) - textTop - gap), Scaled(kButtonHeight), gap / 2);
    placing_ = false;
    view_.UpdateBars();
}

void TPictureWindow::SavePicture()
{
    if (window_ == nullptr || !showsPicture_)
        return;
    win32::SavePicture(
        window_, lastPicture_, KeptFiles(), [this] { return PictureSvg(); }, [this] { return Picture(); },
        [this](const std::string& path, std::string_view bytes) { WritePicture(path, bytes); });
}

LRESULT TPictureWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (OwnNotification(wParam) || HIWORD(wParam) != BN_CLICKED)
            return 0;
        switch (LOWORD(wParam)) {
        case kZoomOut:
            SetZoom(Zoom() / kMapZoomStep);
            break;
        case kZoomIn:
            SetZoom(Zoom() * kMapZoomStep);
            break;
        case kActualSize:
            SetZoom(1.0);
            break;
        case kWholePicture:
            ShowWholePicture();
            break;
        case kSavePicture:
            SavePicture();
            break;
        default:
            OwnCommand(LOWORD(wParam));
            break;
        }
        return 0;
    case WM_SIZE:
        PlaceControls();
        if (showsPicture_ && LaysOutForTheView()) {
            view_.Replace(LayOut());  // the part in view stays there as far as it can
            PlaceControls();
        }
        return 0;
    case WM_SHOWWINDOW:
        if (wParam != FALSE && std::exchange(framePending_, false))
            PostMessageW(window_, kPlaceOnceFramed, 0, 0);
        return DefWindowProcW(window_, message, wParam, lParam);
    case kPlaceOnceFramed:
        // The frame the system or a window manager gave the window may not be the one
        // assumed: the same rule again for the frame as it is.
        if (owner_ != nullptr)
            PlaceAgainOnceFramed(window_, asked_,
                                 [this](int width, int height) { return PlaceBesideOwner(width, height); });
        return 0;
    case WM_MOUSEWHEEL:
        // The wheel over the window's other parts still moves the picture.
        return showsPicture_ ? SendMessageW(view_.Handle(), message, wParam, lParam) : 0;
    case WM_ACTIVATE:
        // The focus comes back to the control that had it.
        KeepFocusOnActivate(window_, wParam, focus_, showsPicture_ ? view_.Handle() : Control(kPictureText));
        return 0;
    case WM_GETMINMAXINFO: {
        // No shorter than the row, the picture's least and the controls beside the text
        // need: they never overlap.
        RECT client{};
        GetClientRect(window_, &client);
        const int least =
            BesideTextWidth(client.right) > 0 ? BesideTextHeight(Scaled(kButtonHeight), Scaled(kGap) / 2, true) : 0;
        if (least > 0 && placed_) {
            const SIZE framed =
                FramedSize(window_, client.right, pictureTop_ + Scaled(kGap) / 2 + least + Scaled(kGap));
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize.y = std::max(limits->ptMinTrackSize.y, framed.cy);
        }
        return DefWindowProcW(window_, message, wParam, lParam);
    }
    case WM_DPICHANGED:
        ApplyDpi(HIWORD(wParam));
        view_.Show(showsPicture_ ? LayOut() : TDrawing{});
        MoveToSuggested(window_, lParam);
        PlaceControls();
        return 0;
    case WM_NCDESTROY:
        focus_ = nullptr;
        showsPicture_ = false;
        placed_ = false;
        framePending_ = false;
        return DefWindowProcW(window_, message, wParam, lParam);
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

}  // namespace tarvik::win32
