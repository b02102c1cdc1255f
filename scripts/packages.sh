# The Debian packages the build and the tests need; sourced by run.sh and test.sh.
# Qt's UiTools CMake package on Debian 12 needs the OpenGL development package as well.
BUILD_PACKAGES=(cmake make g++ pkg-config qt6-base-dev qt6-tools-dev libqt6opengl6-dev libgl-dev
    fonts-dejavu-core)
TEST_PACKAGES=(libgtest-dev)
