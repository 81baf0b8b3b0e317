// THistoryWindow: the campaign's history on Windows, a picture window
// (picture_window.h): the core's chart of the first block's saves and the history's
// text below it; Save Picture writes a PNG or the core's SVG of the chart, Save Table
// the history's CSV file.
#pragma once

#include "picture_window.h"
#include "run/history.h"

namespace tarvik::win32 {

// Save Table, after Save Picture.
inline constexpr int kSaveTable = kFirstOwnControl;

class THistoryWindow final : public TPictureWindow {
public:
    THistoryWindow();

    // The open window, titled `title`, shows `history`'s chart and `text` (UTF-8, each
    // line ended by CR LF). Without a save read, the text alone.
    void ShowHistory(const std::wstring& title, const THistory& history, std::string_view text);

    // The CSV chooser, then the history's CSV file.
    void SaveTable();

private:
    void OwnCommand(int id) override;
    TDrawing LayOut() override;
    TPictureView OpeningView(int viewWidth, int viewHeight) const override;
    std::string PictureSvg() const override;
    const TGameFilesRead& KeptFiles() const override { return history_.filesRead; }
    void WritePicture(const std::string& path, std::string_view bytes) const override;

    THistory history_;
    THistoryChartData chartData_;
    std::wstring lastTable_;  // the table chooser's last chosen path while the program runs
};

}  // namespace tarvik::win32
