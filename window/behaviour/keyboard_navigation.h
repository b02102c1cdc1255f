// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QObject>

class QWidget;

// The window's keyboard rules, which Qt leaves to dialogs or does otherwise: the arrow keys move
// the focus through every enabled control in tab order, tab stop or not (Right and Down forward,
// Left and Up back, wrapping round), and Enter presses the focused button. Tab and Shift+Tab are
// Qt's own and visit only the controls with a tab stop.
class KeyboardNavigation : public QObject {
    Q_OBJECT

public:
    // Takes the controls of container that carry a TabOrder property, in that order.
    explicit KeyboardNavigation(QWidget& container);

    const QList<QWidget*>& TabOrder() const { return controls_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MoveFocus(QWidget* from, bool forward);

    QList<QWidget*> controls_;
};
