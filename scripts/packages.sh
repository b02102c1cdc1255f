# SPDX-License-Identifier: MIT
# The Debian packages the build and the tests need; sourced by run.sh and test.sh. Every name
# exists on Debian 12, 13 and testing: where Debian versions a package per toolchain, the
# unversioned name follows each release's default.
BUILD_PACKAGES=(cmake make g++ pkg-config qt6-base-dev fonts-dejavu-core libgtest-dev
    # X11's event layouts, for a box that sees the input its blocked window gets
    libxcb1-dev)
# Running natively in a Wayland session takes Qt's Wayland platform.
WAYLAND_PACKAGES=(qt6-wayland)
# The normal build's whole suite.
TEST_PACKAGES=(
    # the end-to-end tests: the program on Xvfb with an accessibility bus and real X input
    xvfb xauth xdotool dbus-daemon at-spi2-core python3-pyatspi python3-xlib
    # the session's resolution set with xrdb while xprop keeps the server from resetting
    x11-xserver-utils x11-utils
    # a real screen reader, its speech written down instead of played (libao's null driver)
    orca speech-dispatcher speech-dispatcher-audio-plugins procps
    # the window and its boxes under real window managers
    icewm openbox
    # the program as a Wayland client of weston nested in Xvfb; Qt draws its own title bar there
    # only with a working EGL, which Mesa's software renderer gives
    weston "${WAYLAND_PACKAGES[@]}" libegl-mesa0 libgl1-mesa-dri
    # and of sway on its headless backend, run as another user (setpriv): its screen read with
    # grim, its keyboard a virtual one of wtype's
    sway grim wtype util-linux
    # and of KDE's compositor, on its virtual output, with Plasma's own window frames: without
    # them KWin offers no server-side frames and Qt draws its own
    kwin-wayland kwin-style-breeze
    # and of GNOME's compositor, headless, driven through its remote-desktop input (PyGObject
    # calls it over D-Bus)
    mutter python3-gi
    # the package built by Debian's tools, its desktop files and its manual page checked as a
    # distribution does
    build-essential dpkg-dev debhelper desktop-file-utils appstream file lintian man-db
    # the benchmarks, built and run once briefly (XDamage and XTest for the desktop probes)
    libbenchmark-dev libx11-dev libxdamage-dev libxtst-dev
    # the leak check
    valgrind
)
# The fuzzers: clang with its libFuzzer runtime (the sanitizer build uses g++'s own runtimes).
FUZZ_PACKAGES=(clang libclang-rt-dev)
# The suite on the other Debian releases and architectures, each in a fresh chroot.
RELEASE_PACKAGES=(debootstrap debian-archive-keyring
    # the other architectures: qemu-user, which binfmt_misc runs for their programs
    qemu-user-static binfmt-support)
