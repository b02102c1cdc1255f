# SPDX-License-Identifier: MIT
"""What a Wayland client wrote with WAYLAND_DEBUG=client, read as messages whatever the version
of libwayland that wrote it:

    [2478526.181]  -> xdg_surface@18.get_toplevel(new id xdg_toplevel@19)          (1.21)
    [2468427.217] {Default Queue}  -> xdg_surface#19.get_toplevel(new id ...#20)   (1.23)
    [16:19:44.318148] {Default Queue}  -> xdg_surface#20.get_toplevel(...)         (1.26)

The time is the client's monotonic clock in milliseconds, or from 1.26 on the wall clock; the
queue's name comes in from 1.23, and objects are named with "#" instead of "@". Events that
libwayland discarded (for an object already gone) were never delivered and are left out, as are
the other lines a client writes on its standard error."""

import collections
import re

# One message: its line's index in the log, its time in milliseconds, whether the client sent it
# (a request) or received it (an event), the object's interface and id, the message's name and
# its arguments as values (see Arguments).
Message = collections.namedtuple(
    "Message", "index time request interface object name arguments")
# An object as an argument: its interface ("[unknown]" for a new id libwayland cannot name).
Object = collections.namedtuple("Object", "interface id")

_LINE = re.compile(r"""
    ^\[\s*(?:(?P<hours>\d+):(?P<minutes>\d+):(?P<seconds>[0-9.]+)|(?P<milliseconds>[0-9.]+))\]
    \s+(?:\{[^}]*\}\s+)?
    (?P<request>->\s+)?
    (?P<interface>[\w\[\]]+)[@\#](?P<object>\d+)\.(?P<name>\w+)\((?P<arguments>.*)\)\s*$
    """, re.VERBOSE)

_ARGUMENT = re.compile(r"""
    \s*(?:
        "(?P<string>(?:[^"\\]|\\.)*)"
      | (?P<nil>nil)
      | (?:new\ id\ )?(?P<interface>[\w\[\]]+)[@\#](?P<id>\d+)
      | (?P<fixed>-?\d+\.\d+)
      | (?P<integer>-?\d+)
      | (?P<other>[^,]*)
    )\s*(?:,|$)""", re.VERBOSE)

_DAY_MS = 24 * 3600 * 1000


def is_message(line):
    """Whether a line of a client's log is one of its protocol messages."""
    return _LINE.match(line) is not None


def arguments(text):
    """A message's arguments as values: a str for a string, an int or a float for a number,
    None for nil, an Object for an object or a new id; anything else (fd 13, array[12]) as its
    text."""
    values = []
    position = 0
    while position < len(text):
        match = _ARGUMENT.match(text, position)
        if match.end() == position:  # nothing left but spaces
            break
        position = match.end()
        if match["string"] is not None:
            values.append(match["string"])
        elif match["nil"]:
            values.append(None)
        elif match["id"]:
            values.append(Object(match["interface"], int(match["id"])))
        elif match["fixed"]:
            values.append(float(match["fixed"]))
        elif match["integer"]:
            values.append(int(match["integer"]))
        else:
            values.append(match["other"].strip())
    return tuple(values)


def parse(lines, since=0):
    """The messages among lines, from index since on."""
    found = []
    midnights = 0
    last = None
    for index, line in enumerate(lines[since:], since):
        match = _LINE.match(line)
        if not match:
            continue
        if match["milliseconds"] is not None:
            time = float(match["milliseconds"])
        else:
            time = ((int(match["hours"]) * 60 + int(match["minutes"])) * 60 +
                    float(match["seconds"])) * 1000 + midnights * _DAY_MS
            if last is not None and time < last - _DAY_MS / 2:  # the wall clock passed midnight
                midnights += 1
                time += _DAY_MS
        last = time
        found.append(Message(index, time, bool(match["request"]), match["interface"],
                             int(match["object"]), match["name"],
                             arguments(match["arguments"])))
    return found


class ProtocolLog:
    """A client's protocol log as it grows, in a file."""

    def __init__(self, path):
        self.path = path

    def _lines(self):
        with open(self.path, errors="replace") as log:
            return log.read().splitlines()

    def messages(self, since=0):
        """The messages from line since on."""
        return parse(self._lines(), since)

    def end(self):
        return len(self._lines())

    def count(self, interface, name, since=0):
        return sum(1 for m in self.messages(since) if m.interface == interface and m.name == name)

    def toplevels(self):
        """Each top-level surface the client made: {object id: (title, parent id or None)}."""
        return toplevels(self.messages())

    def app_ids(self):
        """Each top-level surface's app_id: {object id: app_id or None}."""
        return app_ids(self.messages())

    def modal_toplevels(self):
        """The top-level surfaces that the client made modal through xdg_dialog_v1."""
        return modal_toplevels(self.messages())

    def drawn_scale(self):
        """The scale the client draws its surfaces at: the compositor's preferred one where the
        client follows wp_fractional_scale_v1, else the last whole buffer scale it set (1 if
        none); and the widths of the buffers it made."""
        messages = self.messages()
        fractional = [m.arguments[0] / 120 for m in messages
                      if m.interface == "wp_fractional_scale_v1" and m.name == "preferred_scale"]
        whole = [m.arguments[0] for m in messages
                 if m.interface == "wl_surface" and m.name == "set_buffer_scale"] or [1]
        # create_buffer(new id, offset, width, height, stride, format)
        widths = {m.arguments[2] for m in messages if m.name == "create_buffer"}
        return (fractional or whole)[-1], bool(fractional), widths

    def frames_pending(self, title):
        """The frame callbacks asked for the newest top-level of that title's surface that the
        compositor has not answered yet."""
        surfaces, xdg_surfaces, surface, pending = {}, {}, None, set()
        for m in self.messages():
            if not m.request:
                if m.interface == "wl_callback" and m.name == "done":
                    pending.discard(m.object)
            elif m.name == "get_xdg_surface":
                surfaces[m.arguments[0].id] = m.arguments[1].id
            elif m.name == "get_toplevel":
                xdg_surfaces[m.arguments[0].id] = m.object
            elif m.interface == "xdg_toplevel" and m.name == "set_title" and m.arguments[0] == title:
                surface, pending = surfaces.get(xdg_surfaces.get(m.object)), set()
            elif m.interface == "wl_surface" and m.name == "frame" and m.object == surface:
                pending.add(m.arguments[0].id)
        return pending

    def activations_pending(self):
        """The activation tokens the client asked for that the compositor has not given yet."""
        pending = set()
        for m in self.messages():
            if m.request and m.name == "get_activation_token":
                pending.add(m.arguments[0].id)
            elif not m.request and m.interface == "xdg_activation_token_v1" and m.name == "done":
                pending.discard(m.object)
        return pending

    def globals(self):
        """The interfaces the compositor offers."""
        return {m.arguments[1] for m in self.messages()
                if not m.request and m.interface == "wl_registry" and m.name == "global"}

    def xdg_surface_of(self, toplevel):
        """The xdg_surface object that a top-level was made from."""
        for m in self.messages():
            if m.request and m.name == "get_toplevel" and m.arguments[0].id == toplevel:
                return m.object
        return None


def toplevels(messages):
    """Each top-level surface made in messages: {object id: (title, parent id or None)}."""
    found = {}
    for m in messages:
        if not m.request:
            continue
        if m.interface == "xdg_surface" and m.name == "get_toplevel":
            found[m.arguments[0].id] = [None, None]
        elif m.interface == "xdg_toplevel" and m.object in found:
            if m.name == "set_title":
                found[m.object][0] = m.arguments[0]
            elif m.name == "set_parent":
                parent = m.arguments[0]
                found[m.object][1] = parent.id if parent else None
    return {number: tuple(value) for number, value in found.items()}


def app_ids(messages):
    """The app_id the client last gave each top-level surface made in messages: {object id:
    app_id or None}."""
    found = {}
    for m in messages:
        if not m.request:
            continue
        if m.interface == "xdg_surface" and m.name == "get_toplevel":
            found[m.arguments[0].id] = None
        elif m.interface == "xdg_toplevel" and m.name == "set_app_id" and m.object in found:
            found[m.object] = m.arguments[0]
    return found


def modal_toplevels(messages):
    """The top-level surfaces whose xdg_dialog_v1 was last set modal in messages."""
    dialogs, modal = {}, set()
    for m in messages:
        if not m.request:
            continue
        if m.interface == "xdg_wm_dialog_v1" and m.name == "get_xdg_dialog":
            dialogs[m.arguments[0].id] = m.arguments[1].id  # (new id, the top-level)
        elif m.interface == "xdg_dialog_v1" and m.object in dialogs:
            if m.name == "set_modal":
                modal.add(dialogs[m.object])
            elif m.name == "unset_modal":
                modal.discard(dialogs[m.object])
    return modal
