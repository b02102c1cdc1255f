# SPDX-License-Identifier: MIT
"""The accessibility bus as a screen reader sees it: its events as they arrive."""

from gi.repository import GLib

from waiting import wait_for


class AccessibleEvents:
    """The accessibility bus's events of the given types, as a screen reader receives them. Each
    is kept as (type, role, name, detail1, source, text), read when it is taken off the bus; text
    is what an announcement says (None for other events)."""

    def __init__(self, atspi, *types):
        self._context = GLib.MainContext.default()
        self._atspi = atspi
        self._types = types
        self.seen = []
        for event_type in types:
            atspi.Registry.registerEventListener(self._record, event_type)

    def _record(self, event):
        try:
            text = event.any_data if isinstance(event.any_data, str) else None
            self.seen.append((event.type, event.source.getRole(), event.source.name,
                              event.detail1, event.source, text))
        except Exception:  # a source that is gone by now says nothing
            pass

    def take(self):
        """Everything that has arrived."""
        while self._context.pending():
            self._context.iteration(False)
        return self.seen

    def wait_for(self, condition, timeout=10.0, what="an event"):
        """Everything that has arrived, once condition holds for it."""
        wait_for(lambda: condition(self.take()), timeout=timeout, what=what)
        return self.seen

    def close(self):
        for event_type in self._types:
            self._atspi.Registry.deregisterEventListener(self._record, event_type)
