// TMapWindow: the campaign map of a save on Windows, a picture window
// (picture_window.h): the core's drawing of the map, the key to its lines, which wraps,
// and the map's text below it; Save Picture writes a PNG or the core's SVG.
#pragma once

#include "picture_window.h"
#include "report/campaign_layout.h"
#include "report/campaign_map.h"

namespace tarvik::win32 {

// The key to the map's lines, after Save Picture.
inline constexpr int kMapKey = kFirstOwnControl;

class TMapWindow final : public TPictureWindow {
public:
    TMapWindow();

    // The open window, titled `title`, shows `map` and its text (single-byte, each line
    // ended by CR LF), at actual size with the current scenario in view. `gameFiles` are
    // the files the map was read from, which Save Picture never replaces.
    void ShowMap(const std::wstring& title, const TCampaignMap& map, std::string_view text,
                 const TGameFilesRead& gameFiles);
    // The open window, titled `title`, shows `text` in place of a map.
    void ShowFailure(const std::wstring& title, const std::wstring& text);

    const TMapLayout& Layout() const { return layout_; }

private:
    TDrawing LayOut() override;
    TPictureView OpeningView(int viewWidth, int viewHeight) const override;
    std::string PictureSvg() const override;
    const TGameFilesRead& KeptFiles() const override { return gameFiles_; }
    void WritePicture(const std::string& path, std::string_view bytes) const override;

    TCampaignMap map_;
    TMapLayout layout_;
    TGameFilesRead gameFiles_;
};

}  // namespace tarvik::win32
