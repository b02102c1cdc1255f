// SPDX-License-Identifier: MIT
#include "tform1.h"

#include <QAction>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

#include <array>

#include "entry.h"
#include "ereaderror.h"
#include "form_loader.h"
#include "hint_controller.h"
#include "key_jump.h"
#include "keyboard_navigation.h"
#include "random_source.h"
#include "tbevel.h"
#include "tbitbtn.h"
#include "tbutton.h"
#include "tedit.h"

TForm1* Form1 = nullptr;

namespace {

constexpr std::array kKeys = {
    &TForm1::Button1,  &TForm1::Button2,  &TForm1::Button3,  &TForm1::Button4,  &TForm1::Button5,
    &TForm1::Button6,  &TForm1::Button7,  &TForm1::Button8,  &TForm1::Button9,  &TForm1::Button10,
    &TForm1::Button11, &TForm1::Button12, &TForm1::Button13, &TForm1::Button14, &TForm1::Button15,
    &TForm1::Button16, &TForm1::Button17,
};

template <class Control>
Control* Require(const QObject& form, const QString& name) {
    auto* control = form.findChild<Control*>(name);
    if (!control) {
        throw EReadError(
            QStringLiteral("Control %1 of class %2 is missing from the layout")
                .arg(name, QString::fromLatin1(Control::staticMetaObject.className())));
    }
    return control;
}

}  // namespace

TForm1::TForm1(ErrorReport& errors, const QString& layout) {
    Form1 = this;
    try {
        FormLoader::Build(*this, errors, layout);
        FindControls();
    } catch (...) {
        // A window that could not be built is no window: the destructor will not run.
        Form1 = nullptr;
        throw;
    }
    navigation_ = std::make_unique<KeyboardNavigation>(*centralWidget());
    hints_ = std::make_unique<HintController>(*centralWidget());
}

TForm1::~TForm1() {
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

void TForm1::FindControls() {
    Edit1 = Require<TEdit>(*this, QStringLiteral("Edit1"));
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        this->*kKeys[i] = Require<TButton>(*this, QStringLiteral("Button%1").arg(i + 1));
    }
    BitBtn1 = Require<TBitBtn>(*this, QStringLiteral("BitBtn1"));
    MainMenu1 = Require<QMenuBar>(*this, QStringLiteral("MainMenu1"));
    Quit1 = Require<QAction>(*this, QStringLiteral("Quit1"));
    About1 = Require<QAction>(*this, QStringLiteral("About1"));
    Bevel1 = Require<TBevel>(*this, QStringLiteral("Bevel1"));
    Bevel2 = Require<TBevel>(*this, QStringLiteral("Bevel2"));
}

void TForm1::SetColor(std::uint32_t color) {
    color_ = color;
    QWidget* clientArea = centralWidget();
    QPalette colours = clientArea->palette();
    colours.setColor(QPalette::Window,
                     QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    clientArea->setPalette(colours);
}

const std::map<QString, TForm1::ClickHandler>& TForm1::ClickHandlers() {
    static const std::map<QString, ClickHandler> handlers = {
        {QStringLiteral("Button1Click"), &TForm1::Button1Click},
        {QStringLiteral("Button2Click"), &TForm1::Button2Click},
        {QStringLiteral("Button3Click"), &TForm1::Button3Click},
        {QStringLiteral("Button4Click"), &TForm1::Button4Click},
        {QStringLiteral("Button5Click"), &TForm1::Button5Click},
        {QStringLiteral("Button6Click"), &TForm1::Button6Click},
        {QStringLiteral("Button7Click"), &TForm1::Button7Click},
        {QStringLiteral("Button8Click"), &TForm1::Button8Click},
        {QStringLiteral("Button9Click"), &TForm1::Button9Click},
        {QStringLiteral("Button10Click"), &TForm1::Button10Click},
        {QStringLiteral("Button11Click"), &TForm1::Button11Click},
        {QStringLiteral("Button12Click"), &TForm1::Button12Click},
        {QStringLiteral("Button13Click"), &TForm1::Button13Click},
        {QStringLiteral("Button14Click"), &TForm1::Button14Click},
        {QStringLiteral("Button15Click"), &TForm1::Button15Click},
        {QStringLiteral("Button16Click"), &TForm1::Button16Click},
        {QStringLiteral("Button17Click"), &TForm1::Button17Click},
        {QStringLiteral("BitBtn1Click"), &TForm1::BitBtn1Click},
        {QStringLiteral("Quit1Click"), &TForm1::Quit1Click},
        {QStringLiteral("About1Click"), &TForm1::About1Click},
    };
    return handlers;
}

const std::map<QString, TForm1::MouseMoveHandler>& TForm1::MouseMoveHandlers() {
    static const std::map<QString, MouseMoveHandler> handlers = {
        {QStringLiteral("Button1MouseMove"), &TForm1::Button1MouseMove},
        {QStringLiteral("Button2MouseMove"), &TForm1::Button2MouseMove},
        {QStringLiteral("Button3MouseMove"), &TForm1::Button3MouseMove},
        {QStringLiteral("Button4MouseMove"), &TForm1::Button4MouseMove},
        {QStringLiteral("Button5MouseMove"), &TForm1::Button5MouseMove},
        {QStringLiteral("Button6MouseMove"), &TForm1::Button6MouseMove},
        {QStringLiteral("Button7MouseMove"), &TForm1::Button7MouseMove},
        {QStringLiteral("Button8MouseMove"), &TForm1::Button8MouseMove},
        {QStringLiteral("Button9MouseMove"), &TForm1::Button9MouseMove},
        {QStringLiteral("Button10MouseMove"), &TForm1::Button10MouseMove},
        {QStringLiteral("Button11MouseMove"), &TForm1::Button11MouseMove},
        {QStringLiteral("Button12MouseMove"), &TForm1::Button12MouseMove},
        {QStringLiteral("Button13MouseMove"), &TForm1::Button13MouseMove},
        {QStringLiteral("Button14MouseMove"), &TForm1::Button14MouseMove},
        {QStringLiteral("Button15MouseMove"), &TForm1::Button15MouseMove},
        {QStringLiteral("Button16MouseMove"), &TForm1::Button16MouseMove},
        {QStringLiteral("Button17MouseMove"), &TForm1::Button17MouseMove},
    };
    return handlers;
}

void TForm1::Button1Click(QObject*) {
    AppendToEntry(*Edit1, '1');
}
void TForm1::Button2Click(QObject*) {
    AppendToEntry(*Edit1, '2');
}
void TForm1::Button3Click(QObject*) {
    AppendToEntry(*Edit1, '3');
}
void TForm1::Button4Click(QObject*) {
    AppendToEntry(*Edit1, '4');
}
void TForm1::Button5Click(QObject*) {
    AppendToEntry(*Edit1, '5');
}
void TForm1::Button6Click(QObject*) {
    AppendToEntry(*Edit1, '6');
}
void TForm1::Button7Click(QObject*) {
    AppendToEntry(*Edit1, '7');
}
void TForm1::Button8Click(QObject*) {
    AppendToEntry(*Edit1, '8');
}
void TForm1::Button9Click(QObject*) {
    AppendToEntry(*Edit1, '9');
}
void TForm1::Button10Click(QObject*) {
    AppendToEntry(*Edit1, '0');
}
void TForm1::Button11Click(QObject*) {
    AppendToEntry(*Edit1, '.');
}
void TForm1::Button12Click(QObject*) {
    ApplyOperator(*Edit1, Operator::Add);
}
void TForm1::Button13Click(QObject*) {
    ApplyOperator(*Edit1, Operator::Subtract);
}
void TForm1::Button14Click(QObject*) {
    ApplyOperator(*Edit1, Operator::Multiply);
}
void TForm1::Button15Click(QObject*) {
    ApplyOperator(*Edit1, Operator::Divide);
}
void TForm1::Button16Click(QObject*) {
    ShowTotal(*Edit1);
}
void TForm1::Button17Click(QObject*) {
    ClearEntry(*Edit1);
}

void TForm1::Button1MouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
    JumpKey(*Button1);
}
void TForm1::Button2MouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
    JumpKey(*Button2);
}
void TForm1::Button3MouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
    JumpKey(*Button3);
}
void TForm1::Button4MouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
    JumpKey(*Button4);
}
void TForm1::Button5MouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
    JumpKey(*Button5);
}
void TForm1::Button6MouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
    JumpKey(*Button6);
}
void TForm1::Button7MouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
    JumpKey(*Button7);
}
void TForm1::Button8MouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
    JumpKey(*Button8);
}
void TForm1::Button9MouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
    JumpKey(*Button9);
}
void TForm1::Button10MouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
    JumpKey(*Button10);
}
void TForm1::Button11MouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
    JumpKey(*Button11);
}
void TForm1::Button12MouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
    JumpKey(*Button12);
}
void TForm1::Button13MouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
    JumpKey(*Button13);
}
void TForm1::Button14MouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
    JumpKey(*Button14);
}
void TForm1::Button15MouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
    JumpKey(*Button15);
}
void TForm1::Button16MouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
    JumpKey(*Button16);
}
void TForm1::Button17MouseMove(QObject*, Qt::KeyboardModifiers, int, int) {
    JumpKey(*Button17);
}

void TForm1::BitBtn1Click(QObject*) {
    const std::uint32_t red = RandomSource.Draw(255);
    const std::uint32_t green = RandomSource.Draw(255);
    const std::uint32_t blue = RandomSource.Draw(255);
    Form1->SetColor(red + green * 256 + blue * 65536);
}

void TForm1::Quit1Click(QObject*) {
    close();
}

void TForm1::About1Click(QObject*) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Information"),
                    QStringLiteral("Quirkforge's Premier product - tIrMo's Calculator :)"));
    QPushButton* ok = box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}
