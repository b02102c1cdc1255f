// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QObject>

#include <memory>

#include "modal_boxes.h"
#include "tform1.h"
#include "window_test_main.h"

class TApplication;
class TButton;

// What every window test starts from. Before each test function the main window stands as the
// program has it just after it started: total 0, the random source at its first state, shown and
// active, with the pointer away from it. Every message box that comes up is recorded and
// dismissed; one that the test never looks at fails it. The tests run on offscreen screens of
// 96, 128 and 192 pixels per inch (tests/window/CMakeLists.txt), and OnScreen picks the figure
// for the one in use.
class WindowTest : public QObject {
    Q_OBJECT

protected:
    enum class Start { WithFreshForm, WithoutForm };

    explicit WindowTest(TApplication& application, Start start = Start::WithFreshForm);
    ~WindowTest() override;

    // What a test class adds to the start of each of its test functions.
    virtual void AfterStart() {}

    // At 96 pixels per inch the window font is scaled down; at 128 it comes out at the design's
    // text height, so the layout stands as designed; at 192 everything is half as large again.
    // On any other screen the test fails.
    template <class Figure>
    static Figure OnScreen(const Figure& at96Dpi, const Figure& at128Dpi, const Figure& at192Dpi) {
        switch (ScreenDpi()) {
            case 96:
                return at96Dpi;
            case 128:
                return at128Dpi;
            case 192:
                return at192Dpi;
        }
        FailOnUnknownScreen();
        return at96Dpi;
    }

    // The boxes seen since the test function began: a test that reads them expects them.
    const QList<ModalBoxes::Box>& SeenBoxes();
    void DismissBoxesWith(Qt::Key key);
    void InspectBoxesWith(std::function<void(QMessageBox&)> inspect);

    TButton* Key(const QString& name) const;

    TApplication& application_;
    std::unique_ptr<TForm1> form_;

private slots:
    void init();
    void cleanup();

private:
    static int ScreenDpi();
    static void FailOnUnknownScreen();

    Start start_;
    std::unique_ptr<ModalBoxes> boxes_;
    bool boxesRead_ = false;
};
