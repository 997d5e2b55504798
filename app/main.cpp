#include "app/program_options.h"
#include "app/stop_requests.h"
#include "app/unit1.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <exception>

int main(int argc, char *argv[])
{
    // --help and --version answer before a QApplication needs a display.
    if (const std::optional<int> status = answerProgramRequest(argc, argv))
        return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zeropoint"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/icon.svg")));
    try {
        TForm1::Options options;
        std::string ignored; // a wrong --lang has ended the program above
        options.language = programLanguage(argc, argv, &ignored);
        TForm1 form(options);
        closeOnStopRequests(form);
        // Opens at the centre of the screen.
        if (const QScreen *screen = form.screen()) {
            const QRect area = screen->availableGeometry();
            form.move(area.center() - QPoint(form.width() / 2, form.height() / 2));
        }
        form.show();
        return app.exec();
    } catch (const std::exception &e) {
        QMessageBox::critical(nullptr, QStringLiteral("zeropoint"), QString::fromUtf8(e.what()));
    }
    return 0;
}
