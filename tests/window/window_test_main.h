// SPDX-License-Identifier: MIT
#pragma once

#include <QTest>

#include "tapplication.h"

// The window tests run inside the program's own application object, so errors raised by the
// handlers reach the real error report.
#define JUMPYPAD_WINDOW_TEST_MAIN(TestClass)    \
    int main(int argc, char* argv[]) {          \
        TApplication application(argv[0]);      \
        TestClass test(application);            \
        return QTest::qExec(&test, argc, argv); \
    }
