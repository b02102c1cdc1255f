// SPDX-License-Identifier: MIT
#include "fresh_form.h"

#include <QTest>

#include "entry.h"
#include "random_source.h"

// Resets the two globals before building the form; a window that fails to become active draws a
// warning and is still returned.
std::unique_ptr<TForm1> FreshForm(ErrorReport& errors) {
    RunningTotal = 0;
    RandomSource = RandomGenerator();
    auto form = std::make_unique<TForm1>(errors);
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get())) {
        qWarning("the main window did not become active");
    }
    return form;
}
