/*
 * Reduces the facts about a device to a single cause, then words that cause as one line.
 * portProblem tests the causes in a fixed order and the first match wins; openFailure builds on it
 * and falls back to the error text of the failed open. portProblemLine then picks the text for the
 * cause and fills in the port name and the detail stored with it.
 */
#include "link/port_problem.h"

#include "core/interface_texts.h"

namespace {

PortProblem problemOf(PortProblem::Cause cause)
{
    PortProblem problem;
    problem.cause = cause;
    return problem;
}

QString programText(const ProcessRef &process)
{
    if (process.program.isEmpty())
        return QStringLiteral("PID %1").arg(process.pid);
    return QStringLiteral("%1 (PID %2)").arg(process.program).arg(process.pid);
}

} // namespace

PortProblem portProblem(const DeviceFacts &facts)
{
    using Access = DeviceFacts::Access;
    if (facts.access == Access::Missing)
        return problemOf(PortProblem::Cause::NoDevice);
    // A live lock file or the exclusive flag: the port is taken, even where
    // the system would let this process open it anyway.
    if (facts.lockOwner.known() || facts.exclusive || facts.access == Access::Busy) {
        PortProblem problem = problemOf(PortProblem::Cause::InUse);
        // The lock's owner goes before the holder found otherwise. Both may be unknown, and the
        // line then names no program.
        problem.holder = facts.lockOwner.known() ? facts.lockOwner : facts.holder;
        return problem;
    }
    // Without a group name there is nothing to advise, so such a denial falls through to the
    // system's text.
    if (facts.access == Access::Denied && !facts.group.isEmpty()) {
        PortProblem problem = problemOf(PortProblem::Cause::NoPermission);
        problem.group = facts.group;
        // The account already has the group but this process started without it, so a new login
        // helps, not joining again.
        problem.logInAgain = facts.accountInGroup && !facts.processInGroup;
        return problem;
    }
    // Any other failure, and a denial no group can lift: the system's text.
    if (facts.access == Access::Failed || facts.access == Access::Denied) {
        PortProblem problem = problemOf(PortProblem::Cause::Other);
        problem.systemText = facts.systemText;
        return problem;
    }
    // The default cause is None, which tests false.
    return {};
}

PortProblem openFailure(const DeviceFacts &facts, const QString &errorText)
{
    PortProblem problem = portProblem(facts);
    // True only for cause None, so errorText never replaces a cause the facts gave.
    if (!problem) {
        problem.cause = PortProblem::Cause::Other;
        problem.systemText = errorText;
    }
    return problem;
}

QString portProblemLine(const QString &portName, const PortProblem &problem, const PortProblemTexts &texts)
{
    switch (problem.cause) {
    case PortProblem::Cause::None:
        return QString();
    case PortProblem::Cause::UnknownName:
        return texts.unknownName.arg(portName);
    case PortProblem::Cause::NoPermission:
        // Both values go into one arg call, so a percent sign in the port name is not taken for a
        // place marker.
        return (problem.logInAgain ? texts.logInAgain : texts.noPermission).arg(portName, problem.group);
    case PortProblem::Cause::InUse:
        return problem.holder.known() ? texts.inUseBy.arg(portName, programText(problem.holder))
                                      : texts.inUse.arg(portName);
    case PortProblem::Cause::NoDevice:
        return texts.noDevice.arg(portName);
    case PortProblem::Cause::Other:
        return texts.other.arg(portName, problem.systemText);
    }
    return QString();
}

PortProblemTexts portProblemTexts(const UiTexts &t)
{
    // Filled by position: the order must match the fields of PortProblemTexts. All are strings, so
    // a swapped pair would still compile.
    return {t[Text::UnknownPortName], t[Text::PortNoPermission], t[Text::PortLogInAgain], t[Text::PortInUseBy],
            t[Text::PortInUse],       t[Text::PortMissing],      t[Text::PortOpenFailed]};
}
