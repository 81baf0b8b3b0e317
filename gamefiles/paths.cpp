#include "gamefiles/paths.h"

#include <array>

#include "gamefiles/file_source.h"

namespace tarvik {

std::string FolderOf(std::string_view path, TPathStyle style)
{
    if (style == TPathStyle::Posix) {
        const std::size_t slash = path.rfind('/');
        if (slash == std::string_view::npos)
            return {};
        return std::string(path.substr(0, slash == 0 ? 1 : slash));
    }
    const auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
    const std::size_t last = path.find_last_of("\\/:");
    if (last == std::string_view::npos)
        return {};
    std::size_t length = last + 1;
    if (isSeparator(path[last]) && last > 0 && path[last - 1] != ':' && !isSeparator(path[last - 1]))
        length = last;
    return std::string(path.substr(0, length));
}

std::string_view FileNameOf(std::string_view path, TPathStyle style)
{
    const std::size_t last = path.find_last_of(style == TPathStyle::Posix ? "/" : "\\/:");
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

char FolderSeparator(TPathStyle style)
{
    return style == TPathStyle::Windows ? '\\' : '/';
}

std::string GameFolderOf(std::string_view efilePath, TPathStyle style)
{
    const char sep = FolderSeparator(style);
    std::string folder = FolderOf(efilePath, style);
    folder += sep;
    folder += "..";
    folder += sep;
    return folder;
}

std::string WhyNotPlainFileName(std::string_view name)
{
    if (name.empty())
        return "is empty";
    if (name.find_first_of("/\\:") != std::string_view::npos)
        return "holds a folder separator or a drive";
    if (name == "." || name == "..")
        return "names a folder";

    // Windows opens a device for these names, also with an extension after them, and it
    // drops the spaces before that dot (or at the end) first: "CON ", "AUX .CAM", "NUL.".
    std::string_view base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.remove_suffix(1);
    static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (std::string_view device : kDevices)
        if (EqualIgnoringAsciiCase(base, device))
            return "is the name of a device";
    // COM0-COM9 and LPT0-LPT9, and with the Windows-1252 superscripts 1, 2 and 3.
    const auto isPortNumber = [](unsigned char c) {
        return (c >= '0' && c <= '9') || c == 0xB9 || c == 0xB2 || c == 0xB3;
    };
    if (base.size() == 4 && isPortNumber(static_cast<unsigned char>(base[3])) &&
        (EqualIgnoringAsciiCase(base.substr(0, 3), "COM") || EqualIgnoringAsciiCase(base.substr(0, 3), "LPT")))
        return "is the name of a device";
    return {};
}

}  // namespace tarvik
