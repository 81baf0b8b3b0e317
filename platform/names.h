// Rules about names and paths as text, with no file system call: the folder of a path,
// names compared ignoring ASCII case, and the names Windows keeps for devices. Written
// once for narrow (UTF-8 or Windows-1252) and wide (UTF-16) text.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tarvik::platform {

enum class TPathStyle { Windows, Posix };

#ifdef _WIN32
inline constexpr TPathStyle kHostPathStyle = TPathStyle::Windows;
#else
inline constexpr TPathStyle kHostPathStyle = TPathStyle::Posix;
#endif

namespace names_detail {

template <class Char>
constexpr unsigned long LowerAscii(Char c)
{
    const auto value = static_cast<unsigned long>(static_cast<std::make_unsigned_t<Char>>(c));
    return value >= 'A' && value <= 'Z' ? value - 'A' + 'a' : value;
}

template <class Char>
constexpr bool Equal(std::basic_string_view<Char> a, std::basic_string_view<Char> b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

template <class Char>
constexpr bool EqualToAscii(std::basic_string_view<Char> a, std::string_view ascii)
{
    if (a.size() != ascii.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(ascii[i]))
            return false;
    return true;
}

template <class Char>
constexpr bool IsDeviceName(std::basic_string_view<Char> name)
{
    // Windows opens a device for these names, also with an extension after them, and it
    // drops the spaces before that dot (or at the end) first: "CON ", "AUX .CAM", "NUL.".
    std::basic_string_view<Char> base = name.substr(0, name.find(Char('.')));
    while (!base.empty() && base.back() == Char(' '))
        base.remove_suffix(1);
    constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const std::string_view device : kDevices)
        if (EqualToAscii(base, device))
            return true;
    // COM0-COM9 and LPT0-LPT9, and with the superscripts 1, 2 and 3 (the same values in
    // Windows-1252 and in UTF-16).
    if (base.size() != 4)
        return false;
    const unsigned long n = LowerAscii(base[3]);
    const bool number = (n >= '0' && n <= '9') || n == 0xB9 || n == 0xB2 || n == 0xB3;
    return number && (EqualToAscii(base.substr(0, 3), "COM") || EqualToAscii(base.substr(0, 3), "LPT"));
}

}  // namespace names_detail

inline bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return names_detail::Equal(a, b);
}

inline bool EqualIgnoringAsciiCase(std::wstring_view a, std::wstring_view b)
{
    return names_detail::Equal(a, b);
}

// Whether `name` (one part of a path) is a name that Windows keeps for a device, in any
// folder: CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-COM9 and LPT0-LPT9 and COM or LPT
// with a superscript 1, 2 or 3, in any case, alone or followed by spaces, a dot and more.
inline bool IsDeviceName(std::string_view name)
{
    return names_detail::IsDeviceName(name);
}

inline bool IsDeviceName(std::wstring_view name)
{
    return names_detail::IsDeviceName(name);
}

// The folder of a path. Windows: up to and including the last backslash, slash or
// colon, less that character when it is a separator after neither a colon nor another
// separator (so C:\Game\Save\x gives C:\Game\Save and C:\x gives C:\). Posix: up to
// the last slash, less it unless it is the first character. Empty for a bare name.
std::string FolderOf(std::string_view path, TPathStyle style = kHostPathStyle);

// The last part of a path: what follows the last separator (and on Windows a drive's
// colon).
std::string_view NameOf(std::string_view path, TPathStyle style = kHostPathStyle);

}  // namespace tarvik::platform
