// What each unit line of the report carries: the window's five check boxes, the
// command's flags.
#pragma once

namespace tarvik {

struct TReportOptions {
    bool showName = false;
    bool showNation = false;
    bool showOverstr = false;
    bool showKilled = false;
    bool ezboard = false;
};

}  // namespace tarvik
