// tarvik: the desktop program. Creates the process's tables, shows the window and runs
// the event loop until the window is closed.
//
// Start forms (start_form.h): `tarvik`, `tarvik FILE` (a run on FILE at once, as a drop
// of it would), `tarvik --help`, `tarvik --version`. The last two, and a wrong command
// line, print and end before the application object exists: they need no display.
//
// One hidden start, used only by `make screenshot`: `tarvik --screenshot EFILE PNG` runs
// the report of EFILE as a drop of that file would, answers the question with No, saves
// a picture of the window to PNG and ends (status 0 when the report was made).
// `tarvik --map-screenshot EFILE PNG` (for `make map-screenshot`) does the same with the
// map window of EFILE's campaign map.
//
// Without a display (no platform of those Qt would try answers: display_check.h) the
// program says so in one line and ends with status 1.
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "display_check.h"
#include "gamefiles/file_source.h"
#include "main_window.h"
#include "map_window.h"
#include "platform/files.h"
#include "private_settings.h"
#include "run/run_tables.h"
#include "start_form.h"

namespace {

// Writes `text` to `stream`; 0 when all of it got there, 1 otherwise.
int Print(const QString& text, std::FILE* stream)
{
    const QByteArray bytes = text.toLocal8Bit();
    const bool written = std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream) ==
                         static_cast<std::size_t>(bytes.size());
    return written && std::fflush(stream) == 0 && !std::ferror(stream) ? 0 : 1;
}

int Screenshot(QApplication& app, TfMain& window, const QString& efile, const QString& png)
{
    window.show();
    int status = 1;
    QTimer::singleShot(0, &window, [&] {
        // Closes each box that the run shows, with No where there is one.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            if (QAbstractButton* no = box->button(QMessageBox::No))
                no->click();
            else
                box->reject();
        });
        answer.start(10);
        const tarvik::TRunEnd end = window.RunOnFile(efile);
        answer.stop();
        if (end == tarvik::TRunEnd::Reported && window.grab().save(png))
            status = 0;
        app.quit();
    });
    app.exec();
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    // The whole command line is read before anything of the GUI, so that --help,
    // --version and a wrong command line need no display. Qt is given none of it.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    const TStartForm start = ReadStartForm(arguments);
    switch (start.kind) {
    case TStartForm::TKind::Help:
        return Print(HelpText(), stdout);
    case TStartForm::TKind::Version:
        return Print(VersionText(), stdout);
    case TStartForm::TKind::Wrong:
        Print(UsageText(), stderr);
        return 2;
    default:
        break;
    }

    // Qt is told the platform that answers, so that it tries no other first.
    auto display = std::make_unique<TDisplayCheck>();
    const QString platform = display->AnsweringPlatform();
    if (platform.isEmpty()) {
        Print(QStringLiteral("tarvik: no display; set DISPLAY or WAYLAND_DISPLAY, or use tarvik-report\n"), stderr);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", platform.toLocal8Bit());

    tarvik::platform::InstallSaveCleanup();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    display.reset();  // the application holds its own connection now
    QApplication::setApplicationName(QStringLiteral("tarvik"));
    const TPrivateSettings settings;  // before the first window
    QApplication::setWindowIcon(TarvikIcon());

    // The text lists and tables of every run live as long as the process.
    auto tables = std::make_unique<tarvik::TRunTables>();
    tarvik::TDiskFileSource files;
    TfMain fMain(*tables, files);

    if (start.kind == TStartForm::TKind::Screenshot)
        return Screenshot(app, fMain, start.file, start.png);
    if (start.kind == TStartForm::TKind::MapScreenshot)
        return MapScreenshot(start.file, start.png);

    fMain.show();
    if (!start.file.isEmpty())
        fMain.RunOnFileLater(QFileInfo(start.file).absoluteFilePath());
    return app.exec();
}
