// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QVariant>
#include <QXmlStreamReader>

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

class QMainWindow;
class QObject;
class QWidget;

// Reads a Designer layout into an existing main window: the controls of the classes this window
// knows, their properties (dynamic ones as dynamic properties), its actions, its menu bar and its
// client area. Only what the layout says is built; anything it says that cannot be built, from a
// misspelt class to a property of the wrong type, raises EReadError.
class LayoutReader {
public:
    explicit LayoutReader(QMainWindow& window);

    // Raises EReadError when the layout cannot be read or does not describe the window.
    void Read(const QString& resource);

private:
    void ReadForm();
    void ReadWidgetBody(QWidget& widget);
    void ReadChildWidget(QWidget& parent);
    void ReadAction(QWidget& parent);
    void ReadProperty(QObject& object);
    QVariant ReadValue(const QObject& object, const QString& name);
    std::array<int, 4> ReadFields(const QObject& object, const QString& name,
                                  std::initializer_list<QStringView> fields);
    QString ReadIconFile();
    void AddActions();
    QString Attribute(const char* name) const;
    void CheckWellFormed();
    [[noreturn]] void RaiseNotTheWindow(const QString& why);
    [[noreturn]] void Fail(const QString& message);

    QMainWindow& window_;
    QString resource_;
    QXmlStreamReader xml_;  // reads the layout's file while Read runs
    std::vector<std::pair<QWidget*, QString>> actionUses_;
};
