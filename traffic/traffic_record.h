#pragma once
#include "link/traffic_tap.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// What a run of bytes on the line is, as the traffic decoder reads it.
enum class TrafficKind {
    Packet,          // a controller packet (request or reply) other than a remote key
    RemoteKey,       // the packet that carries a key of the remote control
    ServoFrame,      // a direct servo frame: position query, move or setting
    LeaveDirectMode, // the frame that returns the controller to packet mode
    ServoAnswer,     // a servo's two-byte answer to a position query
    Junk,            // bytes that make no frame (or a frame that never completed)
};
constexpr int TrafficKindCount = 6;

// "packet", "key", "servo", "leave-direct", "answer", "junk"
QString trafficKindName(TrafficKind kind);

// One decoded frame, packet or run of junk bytes.
struct TrafficRecord {
    double ms = 0; // when its first byte went out or came in, in ms since the port opened
    TrafficDirection direction = TrafficDirection::Sent;
    QByteArray bytes;
    TrafficKind kind = TrafficKind::Junk;
    QString what;       // its meaning in one line
    QJsonObject fields; // the decoded values (type, servo, position, values, key, ...)
};
