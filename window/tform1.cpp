// SPDX-License-Identifier: MIT
#include "tform1.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <functional>

#include "about_box_placement.h"
#include "accessible_tree.h"
#include "display_announcer.h"
#include "ereaderror.h"
#include "hint_controller.h"
#include "key_jump.h"
#include "keyboard_navigation.h"
#include "keypad.h"
#include "modal_scope.h"
#include "owned_message_box.h"
#include "random_source.h"
#include "screen_keeper.h"
#include "tbevel.h"
#include "tbitbtn.h"
#include "tbutton.h"
#include "tedit.h"
#include "tmainmenu.h"

// Builds the calculator's window from a layout and turns control events into key operations, key
// jumps, a random background and the about box. Construction has a fixed order: the layout is
// built with a set of named handlers, the member pointers are then filled by name, and the colour
// and the helpers that work on those controls follow. One table in the order of Keypad ties each
// key to its field and its two handlers. Form1 points to the window from the start of construction
// and returns to null if the layout cannot be built.
TForm1* Form1 = nullptr;

namespace {

// The fields and handlers of each key, in the keypad's order.
struct KeyMembers {
    TButton* TForm1::*field;
    void (TForm1::*click)(QObject* Sender);
    void (TForm1::*mouseMove)(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
};

// Rows are matched to Keypad by position alone, so reordering one means reordering the other. A
// surplus row does not compile, but a missing one does: it leaves null member pointers at the end.
constexpr std::array<KeyMembers, Keypad.size()> kKeyMembers = {{
    {&TForm1::Button1, &TForm1::Button1Click, &TForm1::Button1MouseMove},
    {&TForm1::Button2, &TForm1::Button2Click, &TForm1::Button2MouseMove},
    {&TForm1::Button3, &TForm1::Button3Click, &TForm1::Button3MouseMove},
    {&TForm1::Button4, &TForm1::Button4Click, &TForm1::Button4MouseMove},
    {&TForm1::Button5, &TForm1::Button5Click, &TForm1::Button5MouseMove},
    {&TForm1::Button6, &TForm1::Button6Click, &TForm1::Button6MouseMove},
    {&TForm1::Button7, &TForm1::Button7Click, &TForm1::Button7MouseMove},
    {&TForm1::Button8, &TForm1::Button8Click, &TForm1::Button8MouseMove},
    {&TForm1::Button9, &TForm1::Button9Click, &TForm1::Button9MouseMove},
    {&TForm1::Button10, &TForm1::Button10Click, &TForm1::Button10MouseMove},
    {&TForm1::Button11, &TForm1::Button11Click, &TForm1::Button11MouseMove},
    {&TForm1::Button12, &TForm1::Button12Click, &TForm1::Button12MouseMove},
    {&TForm1::Button13, &TForm1::Button13Click, &TForm1::Button13MouseMove},
    {&TForm1::Button14, &TForm1::Button14Click, &TForm1::Button14MouseMove},
    {&TForm1::Button15, &TForm1::Button15Click, &TForm1::Button15MouseMove},
    {&TForm1::Button16, &TForm1::Button16Click, &TForm1::Button16MouseMove},
    {&TForm1::Button17, &TForm1::Button17Click, &TForm1::Button17MouseMove},
}};

// A string_view need not end in a null character, so the length is passed along with the data.
QString Name(std::string_view name) {
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

[[noreturn]] void RaiseMissingControl(const QString& name, const QMetaObject& controlClass) {
    throw EReadError(QStringLiteral("Control %1 of class %2 is missing from the layout")
                         .arg(name, QString::fromLatin1(controlClass.className())));
}

// The message is built out of line: one copy of it, not one per class.
template <class Control>
Control* Require(const QObject& form, const QString& name) {
    // The search covers all descendants and matches the class as well as the name, so a control
    // with the right name but another class is reported as missing too.
    auto* control = form.findChild<Control*>(name);
    if (!control) {
        RaiseMissingControl(name, Control::staticMetaObject);
    }
    return control;
}

}  // namespace

TForm1::TForm1(ErrorReport& errors, const QString& layout) {
    AccessibleTree::Install();
    Form1 = this;
    try {
        FormLoader::Build(*this, Handlers(), errors, layout);
        // Needs the controls that Build has just created, and throws at the first one it cannot
        // find.
        FindControls();
        const QColor color = FormLoader::Required(*this, "Color").value<QColor>();
        // Packs the colour with red lowest, as SetColor expects: red 1, green 2 and blue 3 give
        // 0x030201.
        SetColor(static_cast<std::uint32_t>(color.red()) | color.green() << 8 | color.blue() << 16);
    } catch (...) {
        // A window that could not be built is no window: the destructor will not run.
        Form1 = nullptr;
        throw;
    }
    // The helpers come after the try block because they dereference the central widget and Edit1,
    // which are set only once the layout has been built and searched.
    navigation_ = std::make_unique<KeyboardNavigation>(*centralWidget());
    hints_ = std::make_unique<HintController>(*centralWidget());
    announcer_ = std::make_unique<DisplayAnnouncer>(*Edit1);
    new ScreenKeeper(*this);
    DescribeControls();
}

TForm1::~TForm1() {
    // Clears the global only if it still names this window, so destroying an older window leaves a
    // newer one registered.
    if (Form1 == this) {
        Form1 = nullptr;
    }
}

void TForm1::FindControls() {
    Edit1 = Require<TEdit>(*this, QStringLiteral("Edit1"));
    for (std::size_t i = 0; i < Keypad.size(); ++i) {
        // Stores the control through the member pointer of the same row, so the first keypad entry
        // fills Button1, the second Button2, and so on.
        this->*kKeyMembers[i].field = Require<TButton>(*this, Name(Keypad[i].name));
    }
    BitBtn1 = Require<TBitBtn>(*this, QStringLiteral("BitBtn1"));
    MainMenu1 = Require<TMainMenu>(*this, QStringLiteral("MainMenu1"));
    Quit1 = Require<QAction>(*this, QStringLiteral("Quit1"));
    About1 = Require<QAction>(*this, QStringLiteral("About1"));
    Bevel1 = Require<TBevel>(*this, QStringLiteral("Bevel1"));
    Bevel2 = Require<TBevel>(*this, QStringLiteral("Bevel2"));
}

void TForm1::DescribeControls() {
    for (const KeypadKey& key : Keypad) {
        // Key cannot return null here: the entry comes from Keypad itself, and FindControls has
        // filled every field or thrown.
        Key(key)->setAccessibleDescription(Name(key.description));
    }
    // A hint says what its control does.
    for (QWidget* control : centralWidget()->findChildren<QWidget*>()) {
        // A control without this property yields an invalid QVariant, whose string is empty, so
        // its description stays as it was. Running after the keypad loop, a hint replaces the
        // description a key got there.
        const QString hint = control->property("Hint").toString();
        if (!hint.isEmpty()) {
            control->setAccessibleDescription(hint);
        }
    }
}

// Keeps the value as given for Color(), while painting uses only the low three bytes: 0x0000FF is
// pure red and 0xFF0000 pure blue. The palette is changed on the central widget, so that widget
// must exist before the first call.
void TForm1::SetColor(std::uint32_t color) {
    color_ = color;
    QWidget* clientArea = centralWidget();
    QPalette colours = clientArea->palette();
    colours.setColor(QPalette::Window,
                     QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    clientArea->setPalette(colours);
}

TButton* TForm1::Key(const KeypadKey& key) const {
    const auto* entry = std::find_if(Keypad.begin(), Keypad.end(),
                                     [&key](const KeypadKey& k) { return k.name == key.name; });
    // The position found in Keypad also selects the row of kKeyMembers. Before FindControls has
    // run, a known key gives nullptr as well, because its field is still empty.
    return entry == Keypad.end() ? nullptr : this->*kKeyMembers[entry - Keypad.begin()].field;
}

// Runs before any control exists, so it binds only this and member functions. The key handlers
// read their Button fields when an event arrives, by which time FindControls has filled them. The
// bound pointer is raw: no handler may be called after the window is gone.
FormLoader::Handlers TForm1::Handlers() {
    FormLoader::Handlers handlers;
    for (std::size_t i = 0; i < Keypad.size(); ++i) {
        const KeyMembers& key = kKeyMembers[i];
        // A handler is named by its control and its event.
        const QString control = Name(Keypad[i].name);
        // A key named Button1 gets its handlers under Button1Click and Button1MouseMove; the
        // layout must use exactly these names to reach them.
        handlers.emplace(control + QStringLiteral("Click"),
                         FormLoader::ClickHandler(std::bind_front(key.click, this)));
        handlers.emplace(control + QStringLiteral("MouseMove"),
                         FormLoader::MouseMoveHandler(std::bind_front(key.mouseMove, this)));
    }
    handlers.emplace(QStringLiteral("BitBtn1Click"),
                     FormLoader::ClickHandler(std::bind_front(&TForm1::BitBtn1Click, this)));
    handlers.emplace(QStringLiteral("Quit1Click"),
                     FormLoader::ClickHandler(std::bind_front(&TForm1::Quit1Click, this)));
    handlers.emplace(QStringLiteral("About1Click"),
                     FormLoader::ClickHandler(std::bind_front(&TForm1::About1Click, this)));
    return handlers;
}

// The order matters: the announcement reads the display after the key has changed it. The
// announcer is created late in the constructor, so no key may be pressed before that.
void TForm1::Press(const KeypadKey& key) {
    PressKey(*Edit1, key);
    announcer_->Announce(Edit1->text());
}

// Each click handler passes the keypad entry one below its own number, from Button1 with entry 0
// to Button17 with entry 16. This must agree with the rows of kKeyMembers, or a button would run
// another key's operation.
void TForm1::Button1Click(QObject*) {
    Press(Keypad[0]);
}
void TForm1::Button2Click(QObject*) {
    Press(Keypad[1]);
}
void TForm1::Button3Click(QObject*) {
    Press(Keypad[2]);
}
void TForm1::Button4Click(QObject*) {
    Press(Keypad[3]);
}
void TForm1::Button5Click(QObject*) {
    Press(Keypad[4]);
}
void TForm1::Button6Click(QObject*) {
    Press(Keypad[5]);
}
void TForm1::Button7Click(QObject*) {
    Press(Keypad[6]);
}
void TForm1::Button8Click(QObject*) {
    Press(Keypad[7]);
}
void TForm1::Button9Click(QObject*) {
    Press(Keypad[8]);
}
void TForm1::Button10Click(QObject*) {
    Press(Keypad[9]);
}
void TForm1::Button11Click(QObject*) {
    Press(Keypad[10]);
}
void TForm1::Button12Click(QObject*) {
    Press(Keypad[11]);
}
void TForm1::Button13Click(QObject*) {
    Press(Keypad[12]);
}
void TForm1::Button14Click(QObject*) {
    Press(Keypad[13]);
}
void TForm1::Button15Click(QObject*) {
    Press(Keypad[14]);
}
void TForm1::Button16Click(QObject*) {
    Press(Keypad[15]);
}
void TForm1::Button17Click(QObject*) {
    Press(Keypad[16]);
}

// The mouse-move handlers ignore the modifiers and the position: any move reported over a key
// makes that key jump.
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
    // Separate statements fix the order of the draws as red, green, blue; as operands of one
    // expression they could be evaluated in any order.
    const std::uint32_t red = RandomSource.Draw(255);
    const std::uint32_t green = RandomSource.Draw(255);
    const std::uint32_t blue = RandomSource.Draw(255);
    // The factors place each part in its own byte, as shifts by 8 and 16 would: 10, 20 and 30 give
    // 10 + 5120 + 1966080 = 1971210, or 0x1E140A.
    Form1->SetColor(red + green * 256 + blue * 65536);
}

void TForm1::Quit1Click(QObject*) {
    close();
}

void TForm1::About1Click(QObject*) {
    OwnedMessageBox box(this, QMessageBox::Information, QStringLiteral("Information"),
                        QStringLiteral("Quirkforge's Premier product - tIrMo's Calculator :)"));
    QPushButton* ok = box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    // With one button serving as both default and escape button, Enter and Esc close the box
    // alike.
    box.setEscapeButton(ok);
    // Arranged before exec, which does not return until the box is closed.
    AboutBoxPlacement::PlaceWhenShown(box);
    // Must be a named object so that it lasts through exec. Declared after the box, it is
    // destroyed before it.
    const ModalScope scope(this);
    box.exec();
}
