// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <string_view>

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

// The scale factors a user may set with QT_SCALE_FACTOR: from a quarter, where the window is still
// a few dozen pixels across, to ten times, where it is already larger than any screen. Qt takes
// zero, a negative factor or a huge one without a word, and shows no window or one of gigabytes.
// Threat: an absurd setting from the environment (SECURITY.md).
inline constexpr double kSmallestScaleFactor = 0.25;
inline constexpr double kLargestScaleFactor = 10;
bool IsUsableScaleFactor(std::string_view value);

// Unsets a QT_SCALE_FACTOR that is not usable, with one line on standard error that names it.
// Call before the QApplication.
void SetAsideUnusableScaleFactor();

}  // namespace ScreenPixels
