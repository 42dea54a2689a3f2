#!/usr/bin/python3
"""What a screen reader hears of Gainscope's auto-limit check box over AT-SPI.

    accessibility_events.py WINDOW_ID

Gainscope runs on the display and accessibility bus of the environment; the
window WINDOW_ID has the keyboard focus. Alt+A moves the check box through
its three states (checked, unchecked, grayed, checked again). After each
step the box must have sent a state-changed event, and its states must say
what it shows: checked only when checked, indeterminate (and not checked)
when grayed. Exits 1 with a line on standard error otherwise."""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

window = sys.argv[1]
events = []


def fail(message):
    print(f"accessibility_events: {message}", file=sys.stderr)
    sys.exit(1)


def pump(seconds):
    """Runs the event loop for a while, so that events are delivered."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def find_check_box():
    """The check box of the application named gainscope, once it shows."""
    for _ in range(100):
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == "gainscope":
                box = find_role(app, Atspi.Role.CHECK_BOX)
                if box is not None:
                    return box
        pump(0.1)
    fail("no check box of an application named gainscope on the bus")


def find_role(node, role):
    if node.get_role() == role:
        return node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        found = child and find_role(child, role)
        if found:
            return found
    return None


def on_event(event):
    if event.source is not None and event.source.get_role() == Atspi.Role.CHECK_BOX:
        events.append((event.type, event.detail1))


listener = Atspi.EventListener.new(on_event)
listener.register("object:state-changed")
box = find_check_box()
pump(0.5)

steps = [  # (what the box shows after the step, checked, indeterminate)
    ("unchecked", False, False),
    ("grayed", False, True),
    ("checked", True, False),
]
for shown, checked, indeterminate in steps:
    events.clear()
    subprocess.run(["xdotool", "key", "alt+a"], check=True)
    for _ in range(50):
        pump(0.1)
        states = box.get_state_set()
        if (states.contains(Atspi.StateType.CHECKED) == checked
                and states.contains(Atspi.StateType.INDETERMINATE) == indeterminate
                and events):
            break
    states = box.get_state_set()
    said = {"checked": states.contains(Atspi.StateType.CHECKED),
            "indeterminate": states.contains(Atspi.StateType.INDETERMINATE)}
    if said != {"checked": checked, "indeterminate": indeterminate}:
        fail(f"{shown}: the box says {said}")
    if not events:
        fail(f"{shown}: no state-changed event from the check box")
    print(f"{shown}: {said}, events {events}")
