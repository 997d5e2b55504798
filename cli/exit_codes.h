#pragma once

// The program's exit status, as its help lists them.
namespace ExitCode {
constexpr int Success = 0;
constexpr int RobotFailed = 1;        // no answer, a refusal, or no backup could be made
constexpr int Differences = 1;        // diff --exit-code: the file and the robot differ
constexpr int Usage = 2;              // wrong words, or a bad input file or value
constexpr int PortUnavailable = 3;    // the port cannot be opened
constexpr int WriteNotConfirmed = 4;  // the write's echo was missing or differed
constexpr int Interrupted = 130;      // Ctrl+C, as the shell reports a program it stopped (143 SIGTERM, 129 SIGHUP)
} // namespace ExitCode
