/*
 * Turns records into JSON objects, JSON lines and plain text lines; the line functions build on
 * the small text helpers, so both outputs show direction and bytes alike.
 */
#include "traffic/traffic_format.h"

#include <QJsonDocument>
#include <cmath>

QString hexText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString directionText(TrafficDirection direction)
{
    return direction == TrafficDirection::Sent ? QStringLiteral("tx") : QStringLiteral("rx");
}

QString msText(double ms)
{
    return QString::number(ms, 'f', 1);
}

QJsonObject traceObject(const TrafficRecord &record)
{
    // Starts from the decoded fields, so a fixed key inserted below would replace a field of the
    // same name.
    QJsonObject object = record.fields;
    // 0.1 ms resolution; the clock gives more, but no reader needs it.
    object.insert(QStringLiteral("t"), std::round(record.ms * 10.0) / 10.0);
    object.insert(QStringLiteral("dir"), directionText(record.direction));
    object.insert(QStringLiteral("hex"), hexText(record.bytes));
    object.insert(QStringLiteral("what"), record.what);
    object.insert(QStringLiteral("kind"), trafficKindName(record.kind));
    return object;
}

QByteArray traceLine(const TrafficRecord &record)
{
    // Compact JSON contains no line breaks, so the newline reliably separates records.
    return QJsonDocument(traceObject(record)).toJson(QJsonDocument::Compact) + '\n';
}

QString textLine(const TrafficRecord &record)
{
    // The time is padded to ten characters. The other three go in with a single arg() call, so a
    // percent sign inside what is not taken for a placeholder.
    return QStringLiteral("%1 ms  %2  %3  %4\n")
        .arg(msText(record.ms), 10)
        .arg(directionText(record.direction), hexText(record.bytes), record.what);
}
