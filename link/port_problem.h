#pragma once
#include "link/device_access.h"

#include <QString>

// Why a port cannot be opened, and the one log line that tells the user.
struct PortProblem {
    enum class Cause {
        None,         // nothing stands in the way
        UnknownName,  // the name selects no device the tool can open
        NoPermission, // the user may not open the device, and joining its group would let them
        InUse,        // another program holds it
        NoDevice,     // no such device: unplugged, or the name is wrong
        Other,        // the system's own error text says why
    };
    Cause cause = Cause::None;
    QString group;           // NoPermission: the group that owns the device
    bool logInAgain = false; // NoPermission: the account has the group, this login not yet
    ProcessRef holder;       // InUse: the program holding it, when found
    QString systemText;      // Other

    explicit operator bool() const { return cause != Cause::None; }
};

// What stands in the way of opening the device, as far as the facts tell.
PortProblem portProblem(const DeviceFacts &facts);

// Why an open failed: what the facts tell, else the serial layer's own text.
PortProblem openFailure(const DeviceFacts &facts, const QString &errorText);

// The interface texts of the lines; %1 is the port name, %2 what the text names.
struct PortProblemTexts {
    QString unknownName;  // %1
    QString noPermission; // %1, %2 the group
    QString logInAgain;   // %1, %2 the group
    QString inUseBy;      // %1, %2 the program
    QString inUse;        // %1
    QString noDevice;     // %1
    QString other;        // %1, %2 the system's text
};

class UiTexts;
// Those texts from the interface texts.
PortProblemTexts portProblemTexts(const UiTexts &texts);

// The log line for a port that cannot be opened; empty when there is no problem.
QString portProblemLine(const QString &portName, const PortProblem &problem, const PortProblemTexts &texts);
