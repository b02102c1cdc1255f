// SPDX-License-Identifier: MIT
#pragma once

#include <QMainWindow>

#include <cstdint>
#include <memory>

#include "form_loader.h"

class DisplayAnnouncer;
class ErrorReport;
class HintController;
class KeyboardNavigation;
class QAction;
class TBevel;
class TBitBtn;
class TButton;
class TEdit;
class TMainMenu;
struct KeypadKey;

// The calculator's one window. Its controls are built from the layout resource when it is
// created, and each control event named in the layout runs the handler of that name below.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // The layout resource is named after the class.
    static inline const QString DefaultLayout = QStringLiteral(":/TFORM1");

    // Raises EReadError when the layout cannot be read or does not fit this class.
    explicit TForm1(ErrorReport& errors, const QString& layout = DefaultLayout);
    ~TForm1() override;

    TEdit* Edit1 = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TButton* Button3 = nullptr;
    TButton* Button4 = nullptr;
    TButton* Button5 = nullptr;
    TButton* Button6 = nullptr;
    TButton* Button7 = nullptr;
    TButton* Button8 = nullptr;
    TButton* Button9 = nullptr;
    TButton* Button10 = nullptr;
    TButton* Button11 = nullptr;
    TButton* Button12 = nullptr;
    TButton* Button13 = nullptr;
    TButton* Button14 = nullptr;
    TButton* Button15 = nullptr;
    TButton* Button16 = nullptr;
    TButton* Button17 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TMainMenu* MainMenu1 = nullptr;
    QAction* Quit1 = nullptr;
    QAction* About1 = nullptr;
    TBevel* Bevel1 = nullptr;
    TBevel* Bevel2 = nullptr;

    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void Button3Click(QObject* Sender);
    void Button4Click(QObject* Sender);
    void Button5Click(QObject* Sender);
    void Button6Click(QObject* Sender);
    void Button7Click(QObject* Sender);
    void Button8Click(QObject* Sender);
    void Button9Click(QObject* Sender);
    void Button10Click(QObject* Sender);
    void Button11Click(QObject* Sender);
    void Button12Click(QObject* Sender);
    void Button13Click(QObject* Sender);
    void Button14Click(QObject* Sender);
    void Button15Click(QObject* Sender);
    void Button16Click(QObject* Sender);
    void Button17Click(QObject* Sender);
    void Button1MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Button2MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Button3MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Button4MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Button5MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Button6MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Button7MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Button8MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Button9MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Button10MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Button11MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Button12MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Button13MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Button14MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Button15MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Button16MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void Button17MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void BitBtn1Click(QObject* Sender);
    void Quit1Click(QObject* Sender);
    void About1Click(QObject* Sender);

    // The control of this key of the keypad (found by its name, so a copy of the entry will do);
    // nullptr for a key that is not on the keypad.
    TButton* Key(const KeypadKey& key) const;

    // The background colour: red in the low byte, green in the next, blue in the third.
    std::uint32_t Color() const { return color_; }
    void SetColor(std::uint32_t color);

    const KeyboardNavigation& Navigation() const { return *navigation_; }
    const HintController& Hints() const { return *hints_; }

private:
    FormLoader::Handlers Handlers();
    void FindControls();
    void DescribeControls();
    // Runs the key's operation and announces what the display then shows.
    void Press(const KeypadKey& key);

    std::uint32_t color_ = 0;
    std::unique_ptr<KeyboardNavigation> navigation_;
    std::unique_ptr<HintController> hints_;
    std::unique_ptr<DisplayAnnouncer> announcer_;
};

// The one main window, from its creation to the end of the program.
extern TForm1* Form1;
