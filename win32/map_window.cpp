// The map window: the core's layout in the drawing view, its zoom buttons, the map's
// text, and Save Picture.
#include "map_window.h"

#include <algorithm>
#include <cmath>

#include <commctrl.h>

#include "dpi.h"
#include "opened_window.h"
#include "report/map_look.h"
#include "run/campaign_run.h"
#include "run/save_file.h"
#include "saving.h"
#include "text.h"
#include "window_class.h"

namespace tarvik::win32 {

namespace {

// At 96 dots per inch: the window, the row of buttons above the picture, the texts
// other than the picture's in points.
constexpr int kWidth = 900;
constexpr int kHeight = 640;
constexpr int kGap = 8;
constexpr int kButtonHeight = 25;
constexpr int kButtonWidth = 78;
constexpr int kSaveWidth = 90;

const TChildControl kControls[] = {
    {kMapZoomOut, WC_BUTTONW, L"Zoom Out", BS_PUSHBUTTON | WS_TABSTOP},
    {kMapZoomIn, WC_BUTTONW, L"Zoom In", BS_PUSHBUTTON | WS_TABSTOP},
    {kMapActualSize, WC_BUTTONW, L"Actual Size", BS_PUSHBUTTON | WS_TABSTOP},
    {kMapLegend, WC_STATICW, nullptr, SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_ENDELLIPSIS},
    {kMapSavePicture, WC_BUTTONW, L"Save Picture", BS_PUSHBUTTON | WS_TABSTOP},
    {kMapPicture, nullptr, nullptr, 0},  // the drawing view
    {kMapText, WC_EDITW, L"", kReadOnlyTextStyle},
};

}  // namespace

TMapWindow::~TMapWindow()
{
    if (window_ != nullptr)
        DestroyWindow(window_);
}

bool TMapWindow::Open(HWND owner)
{
    if (window_ != nullptr)
        return true;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterWindowClass(instance, kMapWindowClass, TBaseWindow<TMapWindow>::WindowProc))
        return false;
    window_ =
        CreateWindowExW(WS_EX_CONTROLPARENT, kMapWindowClass, L"Campaign Map", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                        CW_USEDEFAULT, CW_USEDEFAULT, kWidth, kHeight, owner, nullptr, instance, this);
    if (window_ == nullptr)
        return false;
    if (!MakeControls(window_, kControls, view_)) {
        DestroyWindow(window_);
        return false;
    }
    // The picture's height follows the zoom.
    view_.OnZoom([this] { PlaceControls(); });
    picture_ = Control(kMapPicture);
    SetWindowTextW(Control(kMapLegend), DecodeWindows1252(tarvik::kMapLegend).c_str());
    ApplyDpi(DpiOfWindow(window_));
    PlaceBesideOwner(window_, owner, Scaled(kWidth), Scaled(kHeight));
    return true;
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
    HWND box = Control(kMapText);
    ShowFromTheStart(box, DecodeWindows1252(text));
    PlaceControls();
    // The zoom that shows the whole picture where it can, the current scenario in view.
    RECT view{};
    GetClientRect(picture_, &view);
    const double zoom = OpeningZoom(layout_.width, layout_.height, view.right, view.bottom);
    const TLayoutPoint scroll = OpeningScroll(layout_, zoom, view.right, view.bottom);
    view_.SetView(zoom, scroll.x, scroll.y);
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
    view_.Show({});
    HWND box = Control(kMapText);
    SetWindowTextW(box, text.c_str());
    SendMessageW(box, EM_SETSEL, 0, 0);
    PlaceControls();
    InvalidateRect(picture_, nullptr, FALSE);
}

void TMapWindow::ToFront()
{
    BringToFront(window_);
}

void TMapWindow::Close()
{
    if (window_ != nullptr)
        DestroyWindow(window_);
}

bool TMapWindow::TakeDialogMessage(MSG& message)
{
    return TakeDialogMessageOf(window_, message);
}

void TMapWindow::ApplyDpi(UINT dpi)
{
    dpi_ = dpi;
    scale_ = static_cast<double>(dpi) / kDesignedDpi;
    fonts_.Apply(window_, kControls, dpi);

    view_.ApplyDpi(dpi);
    const TLayoutMetrics designed;
    metrics_.lineHeight = view_.LineHeight();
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
    view_.Show(view_.LayOut([this](const TMeasureText& measure, const TTextLine& line) {
        layout_ = LayOutCampaignMap(map_, measure, metrics_);
        return DrawCampaignMap(layout_, measure, line, Scaled(8));
    }));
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
    const int pictureHeight = std::min(view_.WantedHeight(dpi_), room * 3 / 4);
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
    view_.UpdateBars();
}

void TMapWindow::SavePicture()
{
    if (window_ == nullptr || !showsMap_)
        return;
    win32::SavePicture(
        window_, lastPicture_, gameFiles_, [this] { return CampaignMapSvg(map_); }, [this] { return Picture(); },
        [this](const std::string& path, std::string_view bytes) { SaveFileAtomically(path, bytes, gameFiles_); });
}

LRESULT TMapWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            switch (LOWORD(wParam)) {
            case kMapZoomOut:
                SetZoom(Zoom() / kMapZoomStep);
                break;
            case kMapZoomIn:
                SetZoom(Zoom() * kMapZoomStep);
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
        KeepFocusOnActivate(window_, wParam, focus_, picture_);
        return 0;
    case WM_DPICHANGED: {
        ApplyDpi(HIWORD(wParam));
        LayOut();
        MoveToSuggested(window_, lParam);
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

}  // namespace tarvik::win32
