#!/usr/bin/python3
"""Walks the accessibility tree (AT-SPI) of a running zeropoint window and
reports every control of ours without a name and every name given twice.

The parts Qt builds inside a control (a combo box's list and edit field, a
text area's scroll bars and their fillers) belong to that control and are
left out. A caption may share its name with the control it labels.
Exit status: 0 clean, 1 findings, 2 the window was not found."""
import sys
import time

import pyatspi

INSIDE_A_CONTROL = {"combo box", "text", "scroll bar"}


def find_window(program, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == program and app.childCount > 0:
                return app
        time.sleep(0.2)
    return None


def labelled_by(node):
    """The nodes this one is the caption of."""
    targets = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR:
            targets += [relation.getTarget(i) for i in range(relation.getNTargets())]
    return targets


def walk(node, path, found):
    role = node.getRoleName()
    found.append((node, role, node.name or "", path))
    if role in INSIDE_A_CONTROL:
        return
    for child in node:
        if child is not None:
            walk(child, path + [role], found)


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "zeropoint"
    app = find_window(program, 20)
    if app is None:
        print(f"no window of {program} on the accessibility bus")
        return 2
    nodes = []
    for window in app:
        walk(window, [], nodes)
    problems = []
    for node, role, name, path in nodes:
        if role in ("filler", "unknown"):
            problems.append(f"{' > '.join(path + [role])} '{name}': no proper role")
        if not name.strip():
            problems.append(f"{' > '.join(path + [role])}: no name")
    by_name = {}
    for node, role, name, path in nodes:
        if name.strip():
            by_name.setdefault(name, []).append((node, role))
    for name, holders in by_name.items():
        if len(holders) < 2:
            continue
        captions = [n for n, r in holders if any(t in [h for h, _ in holders] for t in labelled_by(n))]
        if len(holders) - len(captions) > 1:
            problems.append(f"'{name}' names {len(holders)} controls: {', '.join(r for _, r in holders)}")
    for line in problems:
        print(line)
    print(f"{len(nodes)} accessible objects, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
