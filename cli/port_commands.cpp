/*
 * Lists the serial ports as tab-separated text and as JSON. portRows gathers the rows from one of
 * two sources, and runPorts formats each row both ways; no port is opened.
 */
#include "cli/commands.h"

#include "cli/robot_search.h"

#include <QDir>
#include <QSerialPortInfo>
#include <QStringList>

namespace {

struct PortRow {
    QString name, device, description, maker, serialNumber;
};

QList<PortRow> portRows()
{
    QList<PortRow> rows;
    // Names from commandPortNames replace the system's list entirely. Nothing more is known of
    // them, so the name also serves as the device.
    if (const QStringList names = commandPortNames(); !names.isEmpty()) {
        for (const QString &name : names)
            rows.append({name, name, QString(), QString(), QString()});
        return rows;
    }
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &port : ports)
        rows.append({port.portName(), QDir::toNativeSeparators(port.systemLocation()), port.description(),
                     port.manufacturer(), port.serialNumber()});
    return rows;
}

// A field of the tab-separated line, with no tab or line break inside.
QString field(const QString &text)
{
    // A description holding a tab would otherwise add a column; with blanks instead, each line
    // keeps its three tabs.
    QString out = text;
    out.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

} // namespace

CommandReport runPorts(const CommandLine &)
{
    CommandReport report;
    QJsonArray ports;
    for (const PortRow &row : portRows()) {
        report.text += QStringList{field(row.name), field(row.description), field(row.maker), field(row.serialNumber)}
                           .join(QLatin1Char('\t'))
                     + QLatin1Char('\n');
        // The JSON takes the values unchanged, since it escapes tabs itself, and adds the device
        // path, which the text leaves out.
        QJsonObject port;
        port.insert(QStringLiteral("name"), row.name);
        port.insert(QStringLiteral("device"), row.device);
        port.insert(QStringLiteral("description"), row.description);
        port.insert(QStringLiteral("manufacturer"), row.maker);
        port.insert(QStringLiteral("serialNumber"), row.serialNumber);
        ports.append(port);
    }
    report.fields.insert(QStringLiteral("ports"), ports);
    return report;
}
