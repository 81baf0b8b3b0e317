#include "report/report_lines.h"

namespace tarvik {

TReportLines::TReportLines(std::size_t textBytes)
{
    text_.reserve(textBytes);
}

}  // namespace tarvik
