// Whether there is a display for the window, asked before the application object exists
// and as Qt would look for one, so that no display ends in a message instead of Qt's
// abort.
#pragma once

#include <QString>

// Finds the platform that answers, in the order Qt would try them: each of QT_QPA_PLATFORM's
// (offscreen and minimal need no display), or else wayland where WAYLAND_DISPLAY is set,
// then xcb. X answers when its plugin is there and a connection to DISPLAY opens;
// Wayland when WAYLAND_SOCKET is set (left untouched), or its plugin is there and the
// socket that WAYLAND_DISPLAY names (a path, or a name under XDG_RUNTIME_DIR; wayland-0
// when unset) accepts a connection; another platform when its plugin is there. None
// when none answers.
//
// An X connection that answered stays open as long as the check lives: an X server with
// no other client (a bare Xvfb) resets when its last client goes, and would then refuse
// Qt's own connection for a moment. Keep the check until the application is made.
class TDisplayCheck {
public:
    TDisplayCheck();
    ~TDisplayCheck();
    TDisplayCheck(const TDisplayCheck&) = delete;
    TDisplayCheck& operator=(const TDisplayCheck&) = delete;

    const QString& AnsweringPlatform() const { return platform_; }

private:
    bool XServerAnswers();
    bool Answers(const QString& platform);

    QString platform_;
    void* xcb_ = nullptr;         // the xcb library, while it holds the connection
    void* connection_ = nullptr;  // an X connection that answered
};
