// SPDX-License-Identifier: MIT
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <map>
#include <set>
#include <string>

#include "screen_pixels.h"
#include "window_test_main.h"

using ScreenPixels::Platform;

// Lets the enumeration be stored in a test data column and fetched from it again.
Q_DECLARE_METATYPE(Platform)

// Which platform Qt starts decides whether the program turns Qt's scaling off: only a Wayland
// compositor owns the scale.
class ScreenPixelsTest : public QObject {
    Q_OBJECT

public:
    explicit ScreenPixelsTest(ErrorReport&) {}

private slots:
    // The environment is a list of NAME=value entries and the sockets are a list of existing
    // paths, both separated by spaces, so no value or path in the rows may contain a space.
    void platform_data() {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("sockets");
        QTest::addColumn<Platform>("platform");
        const QString none;
        QTest::newRow("X11 session") << "DISPLAY=:0 XDG_SESSION_TYPE=x11" << none << Platform::X11;
        QTest::newRow("bare X server") << "DISPLAY=:3" << none << Platform::X11;
        QTest::newRow("Wayland session")
            << "DISPLAY=:0 WAYLAND_DISPLAY=wayland-0 XDG_RUNTIME_DIR=/run/user/1000 "
               "XDG_SESSION_TYPE=wayland"
            << "/run/user/1000/wayland-0" << Platform::Wayland;
        QTest::newRow("Wayland display alone") << "WAYLAND_DISPLAY=w1 XDG_RUNTIME_DIR=/r"
                                               << "/r/w1" << Platform::Wayland;
        // Without WAYLAND_DISPLAY the session type is enough to try the default name, wayland-0,
        // in the runtime folder.
        QTest::newRow("Wayland session type alone finds wayland-0")
            << "DISPLAY=:0 XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR=/r"
            << "/r/wayland-0" << Platform::Wayland;
        // An absolute path is used as it stands, so no runtime folder is needed.
        QTest::newRow("Wayland display as a path") << "DISPLAY=:0 WAYLAND_DISPLAY=/tmp/w/socket"
                                                   << "/tmp/w/socket" << Platform::Wayland;
        // Another compositor's socket exists, but the one the environment names does not, and only
        // the named one counts.
        QTest::newRow("compositor gone: Qt falls back to X11")
            << "DISPLAY=:0 WAYLAND_DISPLAY=wayland-1 XDG_RUNTIME_DIR=/r XDG_SESSION_TYPE=wayland"
            << "/r/wayland-0" << Platform::X11;
        // A bare name cannot be resolved without XDG_RUNTIME_DIR; the socket listed under that
        // same bare name must not be taken for a match.
        QTest::newRow("Wayland socket without a runtime folder")
            << "DISPLAY=:0 WAYLAND_DISPLAY=wayland-0"
            << "wayland-0" << Platform::X11;
        // An existing socket is not enough by itself: neither a Wayland display nor the session
        // type points to it.
        QTest::newRow("a socket nobody asked for") << "DISPLAY=:0 XDG_RUNTIME_DIR=/r"
                                                   << "/r/wayland-0" << Platform::X11;
        QTest::newRow("user picks X11 in a Wayland session")
            << "QT_QPA_PLATFORM=xcb DISPLAY=:0 WAYLAND_DISPLAY=wayland-0 XDG_RUNTIME_DIR=/r"
            << "/r/wayland-0" << Platform::X11;
        QTest::newRow("user picks Wayland")
            << "QT_QPA_PLATFORM=wayland DISPLAY=:0 WAYLAND_DISPLAY=w XDG_RUNTIME_DIR=/r"
            << "/r/w" << Platform::Wayland;
        // Wayland comes first in the list but has no socket to reach, so the choice passes to xcb.
        QTest::newRow("user's list, first reachable wins")
            << "QT_QPA_PLATFORM=wayland;xcb DISPLAY=:0 XDG_RUNTIME_DIR=/r" << none << Platform::X11;
        // The options after the colon are not part of the name, and wayland-egl counts as Wayland.
        // WAYLAND_SOCKET hands over a connection that is already open, so no socket path has to
        // exist.
        QTest::newRow("plugin options")
            << "QT_QPA_PLATFORM=wayland-egl:x=1 WAYLAND_SOCKET=5" << none << Platform::Wayland;
        QTest::newRow("X11 plugin with options")
            << "QT_QPA_PLATFORM=xcb:foo DISPLAY=:1" << none << Platform::X11;
        QTest::newRow("offscreen")
            << "QT_QPA_PLATFORM=offscreen DISPLAY=:0" << none << Platform::Other;
        // xcb is skipped because DISPLAY is not set, which leaves the offscreen plugin.
        QTest::newRow("X11 server missing, next in the list")
            << "QT_QPA_PLATFORM=xcb;offscreen" << none << Platform::Other;
    }
    void platform() {
        QFETCH(QString, environment);
        QFETCH(QString, sockets);
        std::map<std::string, std::string> variables;
        for (const QString& entry : environment.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Only the first equals sign separates name and value, so
            // "QT_QPA_PLATFORM=wayland-egl:x=1" keeps "wayland-egl:x=1" whole.
            const qsizetype equals = entry.indexOf(QLatin1Char('='));
            variables[entry.left(equals).toStdString()] = entry.mid(equals + 1).toStdString();
        }
        std::set<std::string> existing;
        for (const QString& socket : sockets.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            existing.insert(socket.toStdString());
        }
        // The environment and the file system are passed in as functions, so the rows do not
        // depend on the session the test runs in.
        const Platform platform = ScreenPixels::PlatformQtWillStart(
            [&variables](const char* name) -> const char* {
                const auto found = variables.find(name);
                // An unset variable gives null, as getenv does. The returned pointers stay valid
                // because the map is not changed during the call.
                return found == variables.end() ? nullptr : found->second.c_str();
            },
            [&existing](const std::string& path) { return existing.count(path) > 0; });
        QTEST(platform, "platform");
    }

    // This process runs on an offscreen screen of 192 pixels per inch, in a session that asks
    // for scaling twice over: the program still gets one logical pixel per screen pixel.
    void oneLogicalPixelPerScreenPixel() {
        QCOMPARE(qgetenv("QT_ENABLE_HIGHDPI_SCALING"), QByteArray("0"));
        // Each of these two could change the scale or the font resolution by itself, even with the
        // switch above turned off, so they must be gone as well.
        QVERIFY(!qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS"));
        QVERIFY(!qEnvironmentVariableIsSet("QT_FONT_DPI"));
        const QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->devicePixelRatio(), 1.0);
        // The resolution is still reported in full although the pixel ratio is 1, so a layout can
        // be scaled by it.
        QCOMPARE(screen->logicalDotsPerInch(), 192.0);
        // The geometry is in logical pixels: at a ratio of 2 the same screen would report 1280 by
        // 800.
        QCOMPARE(screen->geometry().size(), QSize(2560, 1600));
    }
};

JUMPYPAD_WINDOW_TEST_MAIN(ScreenPixelsTest)
#include "screen_pixels_test.moc"
