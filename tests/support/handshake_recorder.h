#pragma once
// Records the events a handshake tells, one line each: "searching",
// "version 1.7", "no version", "checksums differ", "mode 4 accepted",
// "mode 2 refused", "no mode".
#include "connection/handshake.h"

#include <QStringList>

class HandshakeRecorder : public HandshakeEvents {
public:
    explicit HandshakeRecorder(QStringList &lines) : lines_(lines) {}

    void searching() override { lines_ << QStringLiteral("searching"); }
    void versionAnswered(std::uint8_t major, std::uint8_t minor) override
    {
        lines_ << QStringLiteral("version %1.%2").arg(major).arg(minor);
    }
    void versionMissing() override { lines_ << QStringLiteral("no version"); }
    void checksumsDiffer() override { lines_ << QStringLiteral("checksums differ"); }
    void modeAccepted(std::uint8_t mode) override { lines_ << QStringLiteral("mode %1 accepted").arg(mode); }
    void modeRefused(std::uint8_t mode) override { lines_ << QStringLiteral("mode %1 refused").arg(mode); }
    void platformMissing() override { lines_ << QStringLiteral("no mode"); }

private:
    QStringList &lines_;
};
