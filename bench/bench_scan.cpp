/*
 * Times BtPortScanClick() on one window that is offered only the ports of n silent virtual robots;
 * the robots are declared before the window, so they outlive it and every run meets the same
 * ports.
 */
#include "bench_scan.h"

#include "sim/virtual_robot.h"
#include "support/window_fixture.h"

#include <QElapsedTimer>
#include <cstdio>
#include <memory>
#include <vector>

Series measureScanOverSilentPorts(int n, int runs)
{
    Series s;
    sim::RobotConfig silent;
    silent.silentController = true;
    std::vector<std::unique_ptr<sim::VirtualRobot>> robots;
    QStringList ports;
    for (int i = 0; i < n; ++i) {
        robots.push_back(std::make_unique<sim::VirtualRobot>(silent));
        std::string error;
        // One robot that fails to start ends the measurement: the caller gets an empty Series.
        if (!robots.back()->start(&error)) {
            std::fprintf(stderr, "virtual robot: %s\n", error.c_str());
            return s;
        }
        ports << QString::fromStdString(robots.back()->portName());
    }
    WindowFixture fx;
    TForm1 &w = fx.create();
    w.portListSource = [&ports] { return ports; };
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        w.BtPortScanClick();
        s.add(clock.nsecsElapsed() / 1e6);
    }
    return s;
}
