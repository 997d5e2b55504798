/*
 * Turns the two flags into log lines naming the port, checksum line first; with neither set the
 * list is empty.
 */
#include "calibration/unused_replies.h"

QStringList unusedReplyLines(const UiTexts &texts, const QString &port, bool checksumWrong, bool noiseBeforeReply)
{
    QStringList lines;
    if (checksumWrong)
        lines << texts[Text::NoisyLine].arg(port);
    if (noiseBeforeReply)
        lines << texts[Text::NoiseBeforeReply].arg(port);
    return lines;
}
