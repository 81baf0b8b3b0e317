// tarvik: the desktop program. Creates the process's tables, shows the window and runs
// the event loop until the window is closed.
//
// One hidden start, used only by `make screenshot`: `tarvik --screenshot EFILE PNG` runs
// the report of EFILE as a drop of that file would, answers the question with No, saves
// a picture of the window to PNG and ends (status 0 when the report was made).
// `tarvik --map-screenshot EFILE PNG` (for `make map-screenshot`) does the same with the
// map window of EFILE's campaign map.
#include <memory>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "gamefiles/file_source.h"
#include "main_window.h"
#include "map_window.h"
#include "run/run_tables.h"

namespace {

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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarvik"));
    // The text lists and tables of every run live as long as the process.
    auto tables = std::make_unique<tarvik::TRunTables>();
    tarvik::TDiskFileSource files;
    TfMain fMain(*tables, files);

    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 4 && arguments.at(1) == QStringLiteral("--map-screenshot"))
        return MapScreenshot(arguments.at(2), arguments.at(3));
    if (arguments.size() == 4 && arguments.at(1) == QStringLiteral("--screenshot"))
        return Screenshot(app, fMain, arguments.at(2), arguments.at(3));

    fMain.show();
    return app.exec();
}
