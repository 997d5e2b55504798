#pragma once

// What the controller at the other end of an open line has shown about the
// checksums of its replies. The handshake learns it from its version and
// platform replies; the exchanges then judge every reply by it. The port
// keeps it for one session and forgets it when it closes: the next open may
// reach another controller.
enum class ReplyChecksums {
    Unknown,     // nothing learned yet on this session
    AsSpecified, // some reply carried the right checksum: a wrong one means a corrupted reply
    Differ,      // every reply carried a wrong one, the same data on repetition: this controller
                 // computes them its own way, and its replies are taken as they come
};
