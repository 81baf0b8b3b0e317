// The report's Windows-1252 bytes as a QString, through the core's decoding table, and
// the run's messages through the one message rule.
#include "windows1252.h"

#include <cstdint>

#include "platform/windows1252.h"
#include "run/display_text.h"

QString DecodeWindows1252(std::string_view bytes)
{
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out[i] = QChar(tarvik::platform::Windows1252ToUtf16(static_cast<std::uint8_t>(bytes[i])));
    return text;
}

QString DecodeMessage(std::string_view bytes)
{
    const std::string text = tarvik::MessageForDisplay(bytes);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
