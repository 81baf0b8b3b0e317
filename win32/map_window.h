// TMapWindow: the campaign map of a save on Windows. The core's drawing of the map is
// painted by the drawing view, which scrolls and zooms; below it the map's text in a read-only box
// that can be copied; "Save Picture" writes a PNG (through the Windows Imaging
// Component) or the core's SVG.
// The main window opens one at a time, not modal.
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

#include "drawing_view.h"
#include "gamefiles/save_rule.h"
#include "opened_window.h"
#include "report/campaign_layout.h"
#include "report/campaign_map.h"
#include "report/drawing.h"
#include "window_class.h"

namespace tarvik::win32 {

// The controls' ids, in the tab order.
enum TMapControlId : int {
    kMapZoomOut = 201,
    kMapZoomIn,
    kMapActualSize,
    kMapLegend,
    kMapSavePicture,
    kMapPicture,
    kMapText,
};

inline constexpr wchar_t kMapWindowClass[] = L"TarvikCampaignMap";

class TMapWindow final : public TBaseWindow<TMapWindow> {
public:
    TMapWindow() = default;
    ~TMapWindow();
    TMapWindow(const TMapWindow&) = delete;
    TMapWindow& operator=(const TMapWindow&) = delete;

    // Makes the window (owned by `owner`, not shown yet) when it is not open. False when
    // the system refuses it.
    bool Open(HWND owner);
    // The open window, titled `title`, shows `map` and its text (single-byte, each line
    // ended by CR LF). `gameFiles` are the files the map was read from, which Save Picture
    // never replaces.
    void ShowMap(const std::wstring& title, const TCampaignMap& map, std::string_view text,
                 const TGameFilesRead& gameFiles);
    // The open window, titled `title`, shows `text` in place of a map: no picture, and
    // no Save Picture.
    void ShowFailure(const std::wstring& title, const std::wstring& text);
    // Shows the open window, restored when minimised, in front of the others.
    void ToFront();
    void Close();

    HWND Control(TMapControlId id) const { return window_ != nullptr ? GetDlgItem(window_, id) : nullptr; }

    // Tab, Enter and Space move between and press its controls as in a dialog; true when
    // `message` was the window's.
    bool TakeDialogMessage(MSG& message);

    const TMapLayout& Layout() const { return layout_; }
    // The whole picture at its own size, as Save Picture writes it.
    TPixels Picture() const { return view_.Picture(); }
    double Zoom() const { return view_.Zoom(); }
    void SetZoom(double zoom) { view_.SetZoom(zoom); }
    // The top left corner of the part of the picture in view, in zoomed pixels.
    POINT ScrollPosition() const { return view_.ScrollPosition(); }

    // The save chooser, then the picture as a PNG or an SVG file.
    void SavePicture();

private:
    friend class TBaseWindow<TMapWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void ApplyDpi(UINT dpi);
    int Scaled(int designed) const;
    // The layout of map_ for the picture's font and density, shown in the view.
    void LayOut();
    void PlaceControls();

    TDrawingView view_;
    HWND picture_ = nullptr;
    TControlFonts fonts_;
    UINT dpi_ = 96;
    double scale_ = 1.0;
    TCampaignMap map_;
    TLayoutMetrics metrics_;
    TMapLayout layout_;
    TGameFilesRead gameFiles_;
    bool placing_ = false;
    bool showsMap_ = false;     // a map, not the text of a failed one
    HWND focus_ = nullptr;      // the control that had the focus when the window was left
    std::wstring lastPicture_;  // the chooser's last chosen path while the program runs
};

}  // namespace tarvik::win32
