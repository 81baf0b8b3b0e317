/*
 * Builds the path of the game folder from that of the e-file, and tells why a name cannot serve as
 * a plain file name.
 */
#include "gamefiles/paths.h"

namespace tarvik {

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
    // All three characters are refused whatever the host's path style, so this test answers alike
    // on each system.
    if (name.find_first_of("/\\:") != std::string_view::npos)
        return "holds a folder separator or a drive";
    if (name == "." || name == "..")
        return "names a folder";
    if (platform::IsDeviceName(name))
        return "is the name of a device";
    return {};
}

}  // namespace tarvik
