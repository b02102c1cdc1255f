// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <cstdint>

// A modal message box that belongs to the program's main window: the window system keeps it
// with that window (its transient parent), so a compositor places and stacks it there instead of
// treating it as an unrelated window. Where the platform takes the program's word, it offers no
// minimise or maximise button, and a box that the desktop minimises or hides anyway comes back
// above its main window, with the keyboard, whenever that window is activated or restored: a
// click or a key on the blocked window reaches the program only as the window's activation, so
// that is where the box takes the keyboard back. A program blocked by a box always has the box
// to answer. The box is minimised with its main window where the window manager leaves it.
// On Wayland a compositor may hide either window without a word to the program (KWin 6 takes no
// minimised box back on a click on its window, nor minimises a box with its window); the
// program sees only which of the two it still shows, and keeps the box with its window by that.
class OwnedMessageBox : public QMessageBox, private QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // owner: the main window, or nullptr when there is none yet.
    OwnedMessageBox(QWidget* owner, Icon icon, const QString& caption, const QString& text,
                    StandardButtons buttons = NoButton);
    ~OwnedMessageBox() override;

    // Runs the box until it is answered, showing it anew where the window system cannot bring
    // a minimised window back.
    int exec() override;

    // The window flags of every box: a title with a system menu and a close button only.
    static constexpr Qt::WindowFlags kFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                              Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // On X11: the box's own mapping, and the blocked window's focus and keys.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void WatchState(Qt::WindowState state);
    void WatchOwnerState(Qt::WindowState state);
    // trigger: the owner's event that calls the box back.
    void ComeBack(QEvent::Type trigger);
    // Has the box taken down for exec to show it anew.
    void ShowAgain();
    // On Qt 6.4 under Wayland: takes the box down once its last frame is done.
    void WaitForLastFrame();
    void TakeDown();
    void TakeKeyboard();
    // On Wayland: what the compositor shows of the box and its window, once it has settled.
    void CheckShown();
    static bool IsWayland();

    QPointer<QWidget> owner_;
    bool away_ = false;
    bool showAgain_ = false;     // exec shows the box again once it is down
    bool showingAgain_ = false;  // the next show is a come-back
    bool hadKeyboard_ = false;   // the box has been active since it was last shown
    bool watchingX_ = false;
    bool exposedOnce_ = false;     // on Wayland: the compositor has shown the box since its show
    bool tookAlong_ = false;       // on Wayland: the box went with its hidden window
    bool ownerMinimised_ = false;  // on Wayland: the program's own title bar minimised the window
    bool ownerLeft_ = false;       // on Wayland: and the window has lost the keyboard since
    QTimer settle_;                // on Wayland: a change of what shows, left to settle
    QTimer takeDownLate_;          // on Wayland: runs while the box waits for its last frame
    bool frameLate_ = false;       // on Wayland: Qt took the box for hidden meanwhile
    bool closeHeld_ = false;       // on Wayland: a close waits for the box's last frame
    bool closing_ = false;         // on Wayland: the close held is under way
    bool mapped_ = true;           // on X11: the box's window is on the screen
    std::uint32_t boxWindow_ = 0;  // on X11: the box's window
};
