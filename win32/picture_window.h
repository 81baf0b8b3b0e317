// TPictureWindow: what the map window and the history window share on Windows. A
// drawing that the core laid out, in the drawing view that scrolls and zooms, a
// read-only text below it, and a row of Zoom Out, Zoom In, Actual Size, Whole Picture
// and Save Picture (PNG or SVG through the core's save) with the window's own controls
// after them; the controls' fonts at the window's density, the place beside the main
// window, the front, and the keys and focus of a dialog. Not modal: the main window
// opens one of each kind and reuses it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

#include "child_controls.h"
#include "drawing_view.h"
#include "gamefiles/save_rule.h"
#include "report/drawing.h"
#include "window_class.h"

namespace tarvik::win32 {

// The controls every picture window has, in the tab order; a window's own controls
// (from kFirstOwnControl) stand after Save Picture in the row and in the tab order.
enum TPictureControlId : int {
    kZoomOut = 201,
    kZoomIn,
    kActualSize,
    kWholePicture,
    kSavePicture,
    kPicture,
    kPictureText,
    kFirstOwnControl,
};

// Where the picture opens: its zoom and the top left corner in view, in zoomed pixels.
struct TPictureView {
    double zoom = 1.0;
    int x = 0;
    int y = 0;
};

class TPictureWindow : public TBaseWindow<TPictureWindow> {
public:
    virtual ~TPictureWindow();
    TPictureWindow(const TPictureWindow&) = delete;
    TPictureWindow& operator=(const TPictureWindow&) = delete;

    // Makes the window (owned by `owner`, the main window, whose row of controls is the
    // band `rowBand` on the screen) when it is not open; it is placed as it first shows.
    // False when the system refuses it.
    bool Open(HWND owner, const TRect& rowBand);
    // Where the window wants to be, the picture at actual size and the window around it,
    // frame included; the designed size while it shows no picture.
    SIZE WantedSize();
    // The window at WantedSize(), placed by the main window as the picture windows' rule
    // says (run/window_place.h): beside it or clear of its row, never off the work area;
    // placed so again for its frame as it is once it is shown (window_frame.h).
    void Place();
    // Shows the open window, restored when minimised, in front of the others.
    void ToFront();
    void Close();

    HWND Control(int id) const { return window_ != nullptr ? GetDlgItem(window_, id) : nullptr; }
    // Tab, Enter and Space move between and press its controls as in a dialog; true when
    // `message` was the window's.
    bool TakeDialogMessage(MSG& message);

    // The drawing on show (none while the window shows only its text).
    const TDrawing& Drawing() const { return view_.Drawing(); }
    // The whole picture at its own size, as Save Picture writes it.
    TPixels Picture() const { return view_.PictureOf(SavedDrawing()); }
    double Zoom() const { return view_.Zoom(); }
    void SetZoom(double zoom) { view_.SetZoom(zoom); }
    // The zoom that shows the whole picture in the room the window gives it.
    void ShowWholePicture();
    // The top left corner of the part of the picture in view, in zoomed pixels.
    POINT ScrollPosition() const { return view_.ScrollPosition(); }
    TDrawingView& View() { return view_; }
    const TDrawingView& View() const { return view_; }

    // The save chooser, then the picture as a PNG or an SVG file.
    void SavePicture();

protected:
    // A window of the class `windowClass`, first titled `title`, designed at `width` x
    // `height` at 96 dots per inch, with `ownControls` after Save Picture: push buttons,
    // or one text (a static control) that takes the rest of the row and wraps; and
    // `besideText`, after the text in the tab order, that PlaceBesideText places.
    TPictureWindow(const wchar_t* windowClass, const wchar_t* title, std::span<const TChildControl> ownControls,
                   int width, int height, std::span<const TChildControl> besideText = {});

    // Titled `title`, the drawing that LayOut() makes and `text` below it, opened at
    // OpeningView(); every button enabled.
    void ShowDrawing(const std::wstring& title, const std::wstring& text);
    // Titled `title`, `text` alone: no picture, and the picture's buttons disabled.
    void ShowTextOnly(const std::wstring& title, const std::wstring& text);
    bool ShowsPicture() const { return showsPicture_; }
    // A length designed at 96 dots per inch, at the window's density.
    int Scaled(int designed) const;
    // Places the controls in the client area anew.
    void PlaceControls();

    // A press of one of the window's own buttons.
    virtual void OwnCommand(int) {}
    // Any WM_COMMAND, before the buttons' presses: true when the window took it.
    virtual bool OwnNotification(WPARAM) { return false; }
    // The width the window's controls beside the text take of `width` (0: none), and
    // their place: the rectangle at `x`, `y` right of the text, with the row's button
    // height and gap.
    virtual int BesideTextWidth(int) const { return 0; }
    virtual void PlaceBesideText(int, int, int, int, int, int) {}
    // The height those controls need at least (`least`), or to show at ease, with the
    // row's button height and gap: the text keeps room for the least, which bounds the
    // window's height, and the window asks room for the other.
    virtual int BesideTextHeight(int, int, bool) const { return 0; }
    // True for a window whose drawing is laid out for the view's width: LayOut() is called
    // again once the window is placed and whenever it is sized.
    virtual bool LaysOutForTheView() const { return false; }
    // The view's width in the drawing's pixels at the zoom on show, for a picture as tall
    // as the one on show: its room less a scroll bar down where that picture needs one;
    // 0 before the window is first placed.
    int ViewWidth() const;
    // The drawing that Save Picture writes as a PNG file: the one on show unless the
    // window draws another.
    virtual TDrawing SavedDrawing() const { return view_.Drawing(); }
    // The drawing laid out for the view's font and density (on show and at a new density).
    virtual TDrawing LayOut() = 0;
    // Where the picture opens in a view of that size (the drawing on show already).
    virtual TPictureView OpeningView(int viewWidth, int viewHeight) const = 0;
    // What Save Picture writes: the SVG file's bytes, the files it never replaces, and the
    // core's save of the picture's bytes at `path`.
    virtual std::string PictureSvg() const = 0;
    virtual const TGameFilesRead& KeptFiles() const = 0;
    virtual void WritePicture(const std::string& path, std::string_view bytes) const = 0;

private:
    friend class TBaseWindow<TPictureWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void Show(const std::wstring& title, const std::wstring& text, bool picture);
    // Where the picture windows' rule puts the window with a frame of `width` x `height`.
    TRect PlaceBesideOwner(int width, int height) const;
    void ApplyDpi(UINT dpi);
    // The row of buttons and the window's own controls in a client area `width` across:
    // the bottom of the row.
    int PlaceRow(int width);
    // The room of the picture at most: the client area's width and three quarters of the
    // height below the row, less the view's edges and scroll bars.
    // The most height the picture's view may take of the client area `client`.
    int MostPictureHeight(const RECT& client) const;
    SIZE PictureRoom() const;
    // The buttons that act on the picture, enabled or not; the focus leaves a disabled one.
    void EnablePictureButtons(bool enabled);

    HWND owner_ = nullptr;
    TRect rowBand_;
    const wchar_t* windowClass_;
    const wchar_t* title_;
    std::vector<TChildControl> controls_;  // the buttons, the window's own, the picture, the text, beside it
    std::size_t rowEnd_ = 0;               // the controls of the row: the buttons and the window's own
    int width_;
    int height_;
    TDrawingView view_;
    TControlFonts fonts_;
    UINT dpi_ = 96;
    double scale_ = 1.0;
    int pictureTop_ = 0;
    bool showsPicture_ = false;
    bool placed_ = false;        // placed since the window was made
    TRect asked_;                // where it was last placed, frame included
    bool framePending_ = false;  // placed while hidden: placed again once shown and framed
    bool placing_ = false;
    HWND focus_ = nullptr;      // the control that had the focus when the window was left
    std::wstring lastPicture_;  // the chooser's last chosen path while the program runs
};

}  // namespace tarvik::win32
