// SPDX-License-Identifier: MIT
#pragma once

// The window as screen readers see it, where Qt's own accessibility says less than the window
// means: the main window reports itself disabled while a box is up over it, the bevels (pure
// decoration) are left out of its client area, the display can be read but not written, and the
// display's announcer is a notification.
namespace AccessibleTree {
// Idempotent; before the first window is shown.
void Install();
}  // namespace AccessibleTree
