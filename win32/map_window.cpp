// The map window: the core's layout for the view's font and density, the key to its
// lines, and the map's picture saved through the core's save.
#include "map_window.h"

#include <commctrl.h>

#include "report/map_look.h"
#include "run/campaign_run.h"
#include "run/save_file.h"
#include "text.h"

namespace tarvik::win32 {

namespace {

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
    return View().LayOut([this](const TMeasureText& measure, const TTextLine& line) {
        const TLayoutMetrics designed;
        TLayoutMetrics metrics = designed;
        metrics.lineHeight = View().LineHeight();
        for (int TLayoutMetrics::*length :
             {&TLayoutMetrics::padding, &TLayoutMetrics::maxBoxWidth, &TLayoutMetrics::minBoxWidth,
              &TLayoutMetrics::rowGap, &TLayoutMetrics::channelGap, &TLayoutMetrics::slopeRoom, &TLayoutMetrics::entry,
              &TLayoutMetrics::margin})
            metrics.*length = Scaled(designed.*length);
        layout_ = LayOutCampaignMap(map_, measure, metrics);
        return DrawCampaignMap(layout_, measure, line, Scaled(8));
    });
}

TPictureView TMapWindow::OpeningView(int viewWidth, int viewHeight) const
{
    // At actual size, the current scenario in view; the view keeps within the picture.
    const TLayoutPoint scroll = OpeningScroll(layout_, 1.0, viewWidth, viewHeight);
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
