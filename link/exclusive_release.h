#pragma once

// The serial layer takes each port it opens with the exclusive flag, which
// its close takes off again. A program that ends without that close (exit()
// from deep inside, an uncaught exception, a crash) would leave the flag on
// a device that stays open elsewhere, such as a pseudo-terminal, and nobody
// could open it any more. Every descriptor held with the flag is known here,
// and the flag is taken off on each way out that still runs code: a normal
// exit, std::terminate, and the fatal signals (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT), whose handling then goes on as before. SIGKILL runs no
// code. Nothing to do where the system has no such flag.
void holdExclusive(int descriptor);
void releasedExclusive(int descriptor);
// Takes the flag off every descriptor known here; async-signal-safe.
void releaseAllExclusive();
