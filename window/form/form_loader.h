// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <variant>

class ErrorReport;
class QMainWindow;
class QObject;

// Builds a window from its layout: creates the controls of the layout's classes inside the
// existing window, binds each event that the layout names (OnClick, OnMouseMove) to the handler
// of that name, and fits fonts and geometry to the screen. Anything in the layout that does not
// resolve raises EReadError, so no control is ever left silently dead.
class FormLoader {
public:
    using ClickHandler = std::function<void(QObject* Sender)>;
    using MouseMoveHandler =
        std::function<void(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;
    using Handler = std::variant<ClickHandler, MouseMoveHandler>;
    // The window's handlers by the names the layout gives them; every one must be bound.
    using Handlers = std::map<QString, Handler>;

    // Raises EReadError when the layout cannot be read or does not fit the window.
    static void Build(QMainWindow& form, const Handlers& handlers, ErrorReport& errors,
                      const QString& resource);

    // A value the layout must give; raises EReadError when it does not.
    static QVariant Required(const QObject& object, const char* name);

private:
    FormLoader(QMainWindow& form, const Handlers& handlers, ErrorReport& errors);

    void Load(const QString& resource);
    void BindHandlers();
    void ApplyFormProperties();

    QMainWindow& form_;
    const Handlers& handlers_;
    ErrorReport& errors_;
};
