/*
 * Gives a test raw access to files in its temporary folder and builds the window on options that
 * point at the fixture's own members; a second create() replaces the window, which leaves
 * references to the first one dangling.
 */
#include "support/window_fixture.h"

#include <QFile>

void WindowFixture::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile f(dir.filePath(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray WindowFixture::readFile(const QString &name) const
{
    QFile f(dir.filePath(name));
    // A file that cannot be opened reads as empty, just like an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TForm1 &WindowFixture::create()
{
    TForm1::Options options;
    options.settingsPath = settingsPath();
    options.fallbackSettingsPath = fallbackSettingsPath();
    options.languageFilePath = languagePath();
    options.messages = &boxes;
    options.ports = ports;
    options.locale = locale;

    form = std::make_unique<TForm1>(options);
    return *form;
}
