// The forms in which tarvik is started: its command line read into what to do.
#pragma once

#include <QString>
#include <QStringList>

struct TStartForm {
    enum class TKind {
        Window,         // the window; with `file`, a run on that file at once, as a drop does
        Help,           // --help: the help text on stdout
        Version,        // --version: the name and version on stdout
        Screenshot,     // --screenshot EFILE PNG (for make screenshot; not in the help)
        MapScreenshot,  // --map-screenshot EFILE PNG (for make map-screenshot; not in the help)
        Wrong,          // anything else: the usage on stderr
    };
    TKind kind = TKind::Window;
    QString file;  // Window: the e-file to run on, if any; the screenshots: the e-file
    QString png;   // the screenshots: the picture to save
};

// `arguments` are the command line without the program's name. --help and --version count
// wherever they stand before a "--"; "--" ends the options, so that a FILE may start with
// a dash.
TStartForm ReadStartForm(const QStringList& arguments);

QString HelpText();
QString VersionText();
QString UsageText();
