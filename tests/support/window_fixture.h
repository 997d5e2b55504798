#pragma once
#include "app/unit1.h"
#include "support/recording_message_boxes.h"

#include <QTemporaryDir>
#include <memory>

// A window built on files in a temporary folder, with recorded message boxes.
// Write settings.ini or language.ini into dir before calling create().
struct WindowFixture {
    QTemporaryDir dir;
    RecordingMessageBoxes boxes;
    std::unique_ptr<TForm1> form;
    // The window's port list and device facts: no port listed (so what the
    // box starts with does not depend on the machine), the system's facts,
    // and no braille-display rule ever found. Set parts before create().
    PortEnvironment ports{[] { return QList<SerialPortEntry>(); }, {}, [] { return QString(); }};
    // The locale the window sees: none names a language unless a test sets
    // one, so the texts do not depend on the machine.
    LocaleVariables locale;

    QString settingsPath() const { return dir.filePath(QStringLiteral("zeropoint.INI")); }
    QString fallbackSettingsPath() const { return dir.filePath(QStringLiteral("config/zeropoint.INI")); }
    QString languagePath() const { return dir.filePath(QStringLiteral("language.ini")); }

    void writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &name) const;

    TForm1 &create();
};
