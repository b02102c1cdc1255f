# SPDX-License-Identifier: MIT
# The Debian packages the build and the tests need; sourced by run.sh and test.sh.
BUILD_PACKAGES=(cmake make g++ pkg-config qt6-base-dev
    fonts-dejavu-core libgtest-dev)
# The end-to-end tests run the program on Xvfb with an accessibility bus and real X input; the
# packaging tests build the Debian package and check it, its desktop files and its manual page
# as a distribution does; the benchmarks are built and run once briefly; the fuzzer needs clang;
# the leak check runs under Valgrind.
TEST_PACKAGES=(xvfb xauth xdotool dbus-daemon at-spi2-core python3-pyatspi
    python3-xlib desktop-file-utils appstream dpkg-dev file lintian man-db libbenchmark-dev
    libx11-dev clang libclang-rt-14-dev valgrind)
