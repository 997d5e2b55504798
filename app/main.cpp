#include "app/unit1.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <exception>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zeropoint"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/icon.svg")));
    try {
        TForm1 form;
        form.show();
        return app.exec();
    } catch (const std::exception &e) {
        QMessageBox::critical(nullptr, QStringLiteral("zeropoint"), QString::fromUtf8(e.what()));
    }
    return 0;
}
