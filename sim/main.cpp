// virtual-robot: serves an emulated robot on a pseudo-terminal until SIGINT or SIGTERM.
#include "sim/frame_text.h"
#include "sim/program_options.h"
#include "sim/virtual_robot.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <pthread.h>

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    sim::ProgramOptions options;
    std::string error;
    if (!sim::parseProgramOptions(args, options, error)) {
        std::fprintf(stderr, "virtual-robot: %s\nTry 'virtual-robot --help'.\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(sim::programUsage().c_str(), stdout);
        return 0;
    }

    // Block the stop signals before the robot's thread exists, so only
    // sigwait() below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    options.config.logToStderr = true;
    sim::VirtualRobot robot(options.config);
    // Nobody knows the port before the line below prints it, so frame lines
    // always come after it.
    robot.setFrameListener([](const sim::ReceivedFrame &frame, const std::string &) {
        std::printf("%s\n", sim::frameLine(frame).c_str());
        std::fflush(stdout);
    });
    if (!robot.start(&error)) {
        std::fprintf(stderr, "virtual-robot: %s\n", error.c_str());
        return 1;
    }
    std::printf("port: %s\n", robot.portName().c_str());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    robot.stop();
    std::fprintf(stderr, "virtual-robot: stopped by signal %d\n", signal);
    return 0;
}
