/*
 * Reads the stored handshake outcome for callers, turning a missing handshake or a missing reply
 * into an empty result.
 */
#include "connection/controller_session.h"

#include "core/firmware_version.h"

QString ControllerSession::firmware() const
{
    if (!handshake || !handshake->version)
        return QString();
    return firmwareText(handshake->version->major, handshake->version->minor);
}

std::optional<std::uint8_t> ControllerSession::platformMode() const
{
    return handshake ? handshake->platformMode : std::nullopt;
}
