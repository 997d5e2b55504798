#pragma once
#include "traffic/traffic_record.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// "FF FF AA 55": the bytes in upper-case hex, one blank between them.
QString hexText(const QByteArray &bytes);
// "tx" or "rx".
QString directionText(TrafficDirection direction);
// "12.3": ms with 0.1 ms resolution.
QString msText(double ms);

// One object: t (ms, float), dir, hex, what, kind, then the decoded fields.
QJsonObject traceObject(const TrafficRecord &record);
// traceObject as one line of JSON, newline included.
QByteArray traceLine(const TrafficRecord &record);
// "    12.3 ms  tx  FF FF AA 55 ...  ReadZeroPoints request", newline included.
QString textLine(const TrafficRecord &record);
