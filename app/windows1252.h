// Decoding of the report's single-byte Windows-1252 text for the text box and the
// clipboard, the same on every platform.
#pragma once

#include <string_view>

#include <QString>

// Every byte becomes one character: 0x00-0x7F and 0xA0-0xFF as in Latin-1, 0x80-0x9F
// as Windows-1252 has them (0x80 is the euro sign); the five bytes that Windows-1252
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the
// same number, as Windows itself decodes them.
QString DecodeWindows1252(std::string_view bytes);
