#pragma once
#include <QString>

// The stable codes of the "warnings" list in every robot command's JSON: what
// went unused or deserves a second look, while the command may still have
// succeeded. Scripts match on them, so they never change.
namespace WarningCode {
// A reply's checksum did not fit its data, from a controller that computes
// them right: that reply was corrupted and not used.
inline const QString ChecksumDiffers = QStringLiteral("checksum-differs");
// Bytes that start no reply came before a reply: it was not used.
inline const QString NoiseBeforeReply = QStringLiteral("noise-before-reply");
// This controller computes reply checksums its own way: its replies are
// taken without that check.
inline const QString ChecksumsOwnWay = QStringLiteral("checksums-own-way");
// The robot's values before a write held 0 (unset) somewhere.
inline const QString OldValuesContainUnset = QStringLiteral("old-values-contain-unset");
// The write was made without a backup (--no-backup).
inline const QString NoBackup = QStringLiteral("no-backup");
} // namespace WarningCode
