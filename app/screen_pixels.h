// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

// On X11 the program's pixels are the screen's pixels: Qt's device-pixel-ratio scaling is
// switched off before the application exists, and the session's resolution (Xft.dpi) reaches the
// layout as the screen's pixels per inch instead. Under Wayland the compositor owns the scale and
// Qt's scaling stays as it is.
namespace ScreenPixels {

enum class Platform { Wayland, X11, Other };

// The value of an environment variable, or nullptr when it is not set.
using Environment = std::function<const char*(const char* name)>;
using FileExists = std::function<bool(const std::string& path)>;

// The platform plugin Qt will start, worked out from the same environment Qt reads: the plugins
// it tries in turn, each skipped when its display server cannot be reached.
Platform PlatformQtWillStart(const Environment& environment, const FileExists& socketExists);

// Sets the process's environment for the platform Qt will start. Call before the QApplication.
void UseScreenPixelsOnX11();

}  // namespace ScreenPixels
