#pragma once
#include "core/interface_texts.h"

#include <QString>
#include <QStringList>

// The log lines both front ends write when replies on `port` went unused:
// one for replies corrupted three times (the line may be noisy), one for
// replies that came behind bytes starting no reply.
QStringList unusedReplyLines(const UiTexts &texts, const QString &port, bool checksumWrong, bool noiseBeforeReply);
