// The map window: the core's layout for the view's font and density, the key to its
// lines, and the map's picture saved through the core's save.
#include "map_window.h"

#include <algorithm>

#include <commctrl.h>

#include "report/map_look.h"
#include "run/campaign_run.h"
#include "run/save_file.h"
#include "run/window_place.h"
#include "text.h"

namespace tarvik::win32 {

namespace {

constexpr int kOpeningMargin = 8;  // from the view's left edge to the current box, at 96 dots per inch
constexpr wchar_t kMapWindowClass[] = L"TarvikCampaignMap";
// The key wraps onto as many lines as the window's width asks for.
constexpr TChildControl kMapControls[] = {
    {kMapKey, WC_STATICW, nullptr, SS_LEFT | SS_NOPREFIX},
};

}  // namespace

TMapWindow::TMapWindow() : TPictureWindow(kMapWindowClass, L"Campaign Map", kMapControls, 900, 640) {}

void TMapWindow::ShowMap(const std::wstring& title, const TCampaignMap& map, std::string_view text,
                         const TGameFilesRead& gameFiles)
{
    if (Handle() == nullptr)
        return;
    SetWindowTextW(Control(kMapKey), DecodeWindows1252(kMapLegend).c_str());
    map_ = map;
    gameFiles_ = gameFiles;
    ShowDrawing(title, DecodeWindows1252(text));
}

void TMapWindow::ShowFailure(const std::wstring& title, const std::wstring& text)
{
    map_ = {};
    gameFiles_ = {};
    layout_ = {};
    ShowTextOnly(title, text);
}

TDrawing TMapWindow::LayOut()
{
    return View().LayOut(
        [this](const TMeasureText& measure, const TTextLine& line) {
            const TLayoutMetrics designed;
            TLayoutMetrics metrics = designed;
            metrics.lineHeight = View().LineHeight();
            for (int TLayoutMetrics::*length :
                 {&TLayoutMetrics::padding, &TLayoutMetrics::maxBoxWidth, &TLayoutMetrics::minBoxWidth,
                  &TLayoutMetrics::rowGap, &TLayoutMetrics::channelGap, &TLayoutMetrics::slopeRoom,
                  &TLayoutMetrics::entry, &TLayoutMetrics::margin, &TLayoutMetrics::labelGap,
                  &TLayoutMetrics::labelRoom})
                metrics.*length = Scaled(designed.*length);
            layout_ = LayOutCampaignMap(map_, measure, metrics);
            return DrawCampaignMap(layout_, measure, line, Scaled(8));
        },
        [](const TStyle& style, const TTextLine& line) {
            // The best way's band is as wide as the texts are tall.
            const TStyle band = BestWayStyle(line);
            return !style.fill && style.stroke == band.stroke && style.width == band.width;
        });
}

TPictureView TMapWindow::OpeningView(int viewWidth, int viewHeight) const
{
    // At actual size, the current scenario a little way from the view's left edge, in the
    // middle of its height; a map that fits the view is not scrolled.
    const auto current =
        std::find_if(layout_.boxes.begin(), layout_.boxes.end(), [](const TLayoutBox& box) { return box.current; });
    if (current == layout_.boxes.end())
        return {};
    const TRect& box = current->rect;
    const TScroll scroll = ScrollToShow({box.left, box.top, box.width, box.height}, Drawing().width, Drawing().height,
                                        viewWidth, viewHeight, Scaled(kOpeningMargin));
    return {1.0, scroll.x, scroll.y};
}

std::string TMapWindow::PictureSvg() const
{
    return CampaignMapSvg(map_);
}

void TMapWindow::WritePicture(const std::string& path, std::string_view bytes) const
{
    SaveFileAtomically(path, bytes, gameFiles_);
}

}  // namespace tarvik::win32
