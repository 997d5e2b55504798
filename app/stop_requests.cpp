/*
 * Connects an interrupt watch, owned by the window, to that window's closeOnStopRequest.
 */
#include "app/stop_requests.h"

#include "app/unit1.h"
#include "core/interrupt_watch.h"

void closeOnStopRequests(TForm1 &window)
{
    auto *watch = new InterruptWatch(&window);
    QObject::connect(watch, &InterruptWatch::interruptRequested, &window, &TForm1::closeOnStopRequest);
}
