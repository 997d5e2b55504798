#pragma once

class TForm1;

// Closes the window as a close does (direct mode left, port and its lock
// released, settings saved) when the system asks the program to stop:
// SIGTERM, SIGHUP or SIGINT on POSIX systems. Lives as long as the window.
void closeOnStopRequests(TForm1 &window);
