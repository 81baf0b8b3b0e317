// The map window: the drawing that the core makes of the map, laid out with the window's
// font, the map's text, and the picture saved through the core's save.
#include "map_window.h"

#include <algorithm>
#include <memory>

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include "report/map_look.h"
#include "run/campaign_run.h"
#include "run/save_file.h"
#include "windows1252.h"

TMapWindow::TMapWindow(TShowError showError, QWidget* parent)
    : TPictureWindow(std::move(showError), QStringLiteral("mapWindow"), QStringLiteral("mapText"), parent)
{
    setWindowTitle(QStringLiteral("Campaign Map"));
    auto* legend = new QLabel(DecodeWindows1252(tarvik::kMapLegend), this);
    legend->setObjectName(QStringLiteral("legend"));
    legend->setWordWrap(true);  // on a narrow screen the legend takes two lines, not the buttons' room
    Buttons().insertWidget(AfterZoom(), legend, 1);
}

void TMapWindow::ShowMap(const tarvik::TCampaignMap& map, const std::string& text,
                         const tarvik::TGameFilesRead& gameFiles)
{
    map_ = map;
    gameFiles_ = gameFiles;
    tarvik::TLayoutMetrics sizes;
    sizes.lineHeight = LineHeight();
    const tarvik::TMeasureText measure = Measure();
    layout_ = tarvik::LayOutCampaignMap(map, measure, sizes);
    ShowDrawing(tarvik::DrawCampaignMap(layout_, measure, TextLine()), DecodeWindows1252(text));
}

void TMapWindow::ShowFailure(const QString& text)
{
    gameFiles_ = {};
    layout_ = {};
    ShowTextOnly(text);
}

TPictureWindow::TOpening TMapWindow::Opening(int viewWidth, int viewHeight) const
{
    // At actual size, the current scenario at the view's left edge, in the middle of its
    // height; a map that fits the view is not scrolled.
    TOpening opening;
    const auto current = std::find_if(layout_.boxes.begin(), layout_.boxes.end(),
                                      [](const tarvik::TLayoutBox& box) { return box.current; });
    if (current == layout_.boxes.end())
        return opening;
    const tarvik::TRect& box = current->rect;
    opening.scroll = tarvik::ScrollToShow({box.left, box.top, box.width, box.height}, Drawing().width, Drawing().height,
                                          viewWidth, viewHeight, kOpeningMargin);
    return opening;
}

std::string TMapWindow::PictureSvg() const
{
    return tarvik::CampaignMapSvg(map_);
}

void TMapWindow::WritePicture(const std::string& path, std::string_view bytes) const
{
    tarvik::SaveFileAtomically(path, bytes, gameFiles_);
}

int MapScreenshot(const QString& efile, const QString& png)
{
    auto tables = std::make_unique<tarvik::TRunTables>();
    tarvik::TDiskFileSource files;
    const tarvik::TCampaignMapRun run = tarvik::RunCampaignMap(*tables, files, efile.toStdString());
    if (!run.ok)
        return 1;
    TMapWindow window([](QWidget*, std::string_view, std::string_view) {});  // the picture is grabbed, never saved
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.ShowMap(run.map, run.text, run.filesRead);
    const tarvik::TMapLayout& layout = window.Layout();
    window.resize(std::min(layout.width + 40, 1240), std::min(layout.height + 320, 780));
    window.show();
    window.ShowMap(run.map, run.text, run.filesRead);  // again, now that the window has its size
    QEventLoop wait;
    QTimer::singleShot(500, &wait, &QEventLoop::quit);
    wait.exec();
    return window.grab().save(png) ? 0 : 1;
}
