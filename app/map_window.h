// TMapWindow: the campaign map of a save as a picture that scrolls and zooms, with the
// map's text below it and "Save Picture". The main window opens one at a time, not modal.
#pragma once

#include <string>
#include <string_view>

#include <QString>

#include "gamefiles/save_rule.h"
#include "picture_window.h"
#include "report/campaign_layout.h"
#include "report/campaign_map.h"

class TMapWindow final : public TPictureWindow {
    Q_OBJECT

public:
    explicit TMapWindow(TShowError showError, QWidget* parent = nullptr);

    // Shows `map`, laid out with this window's font, and its text (single-byte, each
    // line ended by CR LF); `gameFiles` are the files the map was read from, which Save
    // Picture never replaces.
    void ShowMap(const tarvik::TCampaignMap& map, const std::string& text, const tarvik::TGameFilesRead& gameFiles);
    // Shows `text` in place of a map: no picture, and no Save Picture.
    void ShowFailure(const QString& text);

    const tarvik::TMapLayout& Layout() const { return layout_; }

private:
    // At actual size with the current scenario in view.
    TOpening Opening(int viewWidth, int viewHeight) const override;
    static constexpr int kOpeningMargin = 8;  // from the view's left edge to the current box
    std::string PictureSvg() const override;
    const tarvik::TGameFilesRead& KeptFiles() const override { return gameFiles_; }
    void WritePicture(const std::string& path, std::string_view bytes) const override;

    tarvik::TCampaignMap map_;
    tarvik::TMapLayout layout_;
    tarvik::TGameFilesRead gameFiles_;
};

// `tarvik --map-screenshot EFILE PNG`, used only by `make map-screenshot`: the map of
// EFILE in its window, grabbed into PNG. Status 0 when the map was made and saved.
int MapScreenshot(const QString& efile, const QString& png);
