// Whether there is a display for the window, asked before the application object exists
// and as Qt would look for one, so that no display ends in a message instead of Qt's
// abort.
#pragma once

#include <QString>

// The platform that answers, in the order Qt would try them: each of QT_QPA_PLATFORM's
// (offscreen and minimal need no display), or else wayland where WAYLAND_DISPLAY is set,
// then xcb. X answers when its plugin is there and a connection to DISPLAY opens;
// Wayland when WAYLAND_SOCKET is set (left untouched), or its plugin is there and the
// socket that WAYLAND_DISPLAY names (a path, or a name under XDG_RUNTIME_DIR; wayland-0
// when unset) accepts a connection; another platform when its plugin is there. Empty
// when none answers.
QString AnsweringPlatform();
