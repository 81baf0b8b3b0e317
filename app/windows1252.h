// Decoding of the report's single-byte Windows-1252 text for the text box and the
// clipboard, the same on every platform, and of the run's other texts for the boxes.
#pragma once

#include <string_view>

#include <QString>

// Every byte becomes one character: 0x00-0x7F and 0xA0-0xFF as in Latin-1, 0x80-0x9F
// as Windows-1252 has them (0x80 is the euro sign); the five bytes that Windows-1252
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the
// same number, as Windows itself decodes them.
QString DecodeWindows1252(std::string_view bytes);

// A text of the run other than the report (a message, a question, a cause naming a path
// and the system's reason) as every front end shows it (MessageForDisplay): its UTF-8
// sequences kept, every other byte read as Windows-1252, control characters as "\x1B".
QString DecodeMessage(std::string_view bytes);
