// SPDX-License-Identifier: MIT
#include "layout_reader.h"

#include <QAction>
#include <QColor>
#include <QFile>
#include <QIcon>
#include <QMainWindow>
#include <QMenuBar>
#include <QMetaProperty>
#include <QRect>

#include <algorithm>
#include <map>

#include "ereaderror.h"
#include "tbevel.h"
#include "tbitbtn.h"
#include "tbutton.h"
#include "tedit.h"
#include "tmainmenu.h"

namespace {

// Names a property for messages as object.property. The readers below set an object's name before
// they read its properties, so that the message can say which control is at fault.
QString Where(const QObject& object, const QString& property) {
    return QStringLiteral("%1.%2").arg(object.objectName(), property);
}

// Gives each class a function of one and the same signature, so that pointers to them can stand in
// one table. The parent passed in owns the new widget.
template <class Control>
QWidget* Create(QWidget* parent) {
    return new Control(parent);
}

// The classes a layout may name, beside the main window it is read into.
const std::map<QString, QWidget* (*)(QWidget*)>& ControlClasses() {
    // Built on the first call and then kept: ReadChildWidget calls this function twice and
    // compares an iterator from one call with end() from the other, which holds only for one and
    // the same map.
    static const std::map<QString, QWidget* (*)(QWidget*)> classes = {
        {QStringLiteral("QWidget"), Create<QWidget>},
        {QStringLiteral("TBevel"), Create<TBevel>},
        {QStringLiteral("TBitBtn"), Create<TBitBtn>},
        {QStringLiteral("TButton"), Create<TButton>},
        {QStringLiteral("TEdit"), Create<TEdit>},
        {QStringLiteral("TMainMenu"), Create<TMainMenu>},
    };
    return classes;
}

// A declared property takes its value through its own type; an enumeration is named by its key.
void WriteDeclared(QObject& object, const QString& name, QVariant value) {
    const QMetaObject& meta = *object.metaObject();
    const int index = meta.indexOfProperty(name.toLatin1().constData());
    if (index < 0) {
        throw EReadError(QStringLiteral("Property %1 does not exist").arg(Where(object, name)));
    }
    const QMetaProperty property = meta.property(index);
    // ReadValue delivers an enumeration's key as a string, which is looked up here so that an
    // unknown key gets a message of its own. A number given for an enumeration goes straight to
    // the write below.
    if (property.isEnumType() && value.typeId() == QMetaType::QString) {
        bool known = false;
        const int key = property.enumerator().keyToValue(value.toString().toLatin1(), &known);
        if (!known) {
            throw EReadError(QStringLiteral("Property %1 has no value %2")
                                 .arg(Where(object, name), value.toString()));
        }
        value = key;
    }
    if (!property.write(&object, value)) {
        throw EReadError(QStringLiteral("Property %1 cannot take a value of type %2")
                             .arg(Where(object, name), QString::fromLatin1(value.typeName())));
    }
}

}  // namespace

LayoutReader::LayoutReader(QMainWindow& window) : window_(window) {}

void LayoutReader::Read(const QString& resource) {
    // Set before anything is parsed, because the messages of the other methods quote it.
    resource_ = resource;
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EReadError(
            QStringLiteral("Layout %1 cannot be read: %2").arg(resource, file.errorString()));
    }
    xml_.setDevice(&file);
    if (!xml_.readNextStartElement() || xml_.name() != u"ui") {
        RaiseNotTheWindow(QStringLiteral("it is not a Designer form"));
    }
    // The readers below stop quietly when the XML breaks off, since readNextStartElement returns
    // false for a fault just as for an end tag. The check after the loop turns such a fault into
    // an exception.
    ReadForm();
    // Past </ui> only white space, comments and processing instructions may follow.
    while (!xml_.atEnd()) {
        xml_.readNext();
    }
    CheckWellFormed();
    // Uses of actions are resolved only now, when the whole tree exists, so a menu bar may name an
    // action that the layout defines further down.
    AddActions();
    if (!window_.centralWidget()) {
        Fail(QStringLiteral("Layout %1 has no client area").arg(resource));
    }
}

// Accepts exactly one top-level widget, a QMainWindow. It is not created: its name, properties and
// children are applied to the window that the caller passed in.
void LayoutReader::ReadForm() {
    bool windowRead = false;
    while (xml_.readNextStartElement()) {
        if (xml_.name() != u"widget") {
            xml_.skipCurrentElement();  // the class name, custom widget headers, resource files
            continue;
        }
        const QString className = Attribute("class");
        if (windowRead || className != u"QMainWindow") {
            RaiseNotTheWindow(QStringLiteral("it holds a top-level %1").arg(className));
        }
        window_.setObjectName(Attribute("name"));
        ReadWidgetBody(window_);
        windowRead = true;
    }
    if (!windowRead) {
        RaiseNotTheWindow(QStringLiteral("it holds no window"));
    }
}

// Reads the children of the element the reader stands on, and calls itself through ReadChildWidget
// for nested widgets. Each branch must leave the reader on the end tag of its own element;
// otherwise the loop would step into the remains of that element or end too early.
void LayoutReader::ReadWidgetBody(QWidget& widget) {
    while (xml_.readNextStartElement()) {
        const QStringView element = xml_.name();
        if (element == u"property") {
            ReadProperty(widget);
        } else if (element == u"widget") {
            ReadChildWidget(widget);
        } else if (element == u"action") {
            ReadAction(widget);
        } else if (element == u"addaction") {
            // Only the name is noted here; AddActions looks it up later. The attribute has to be
            // read before the element is skipped, as the reader then moves off the start tag.
            actionUses_.emplace_back(&widget, Attribute("name"));
            xml_.skipCurrentElement();
        } else {
            Fail(QStringLiteral("%1 holds a <%2>, which this window cannot build")
                     .arg(widget.objectName(), element));
        }
    }
}

void LayoutReader::ReadChildWidget(QWidget& parent) {
    const QString className = Attribute("class");
    const auto create = ControlClasses().find(className);
    if (create == ControlClasses().end()) {
        Fail(QStringLiteral("Class %1 not found").arg(className));
    }
    // The parent owns the widget from here on, so an exception further down does not leak it.
    QWidget* widget = create->second(&parent);
    widget->setObjectName(Attribute("name"));
    ReadWidgetBody(*widget);
    // A nested widget is in place once it has its parent; only the window's direct children need a
    // role.
    if (&parent != &window_) {
        return;
    }
    // The window's own children are its menu bar and its client area.
    if (auto* menuBar = qobject_cast<QMenuBar*>(widget)) {
        window_.setMenuBar(menuBar);
    } else if (!window_.centralWidget()) {
        window_.setCentralWidget(widget);
    } else {
        Fail(QStringLiteral("Layout %1 has a second client area %2")
                 .arg(resource_, widget->objectName()));
    }
}

// Creates the action as a child of the widget that holds it. That alone puts it in no menu; an
// <addaction> naming it does so through AddActions.
void LayoutReader::ReadAction(QWidget& parent) {
    auto* action = new QAction(&parent);
    action->setObjectName(Attribute("name"));
    while (xml_.readNextStartElement()) {
        if (xml_.name() != u"property") {
            Fail(QStringLiteral("Action %1 holds a <%2>, which this window cannot build")
                     .arg(action->objectName(), xml_.name()));
        }
        ReadProperty(*action);
    }
}

// Takes both attributes before ReadValue moves the reader off the <property> tag. Without a stdset
// attribute the property counts as declared, and WriteDeclared raises an error if the class lacks
// it. A dynamic property is stored under whatever name it has; FormLoader later reads handler
// names and design measures by such names.
void LayoutReader::ReadProperty(QObject& object) {
    const QString name = Attribute("name");
    // Designer marks the properties that the class does not declare with stdset="0".
    const bool declared = Attribute("stdset") != u"0";
    const QVariant value = ReadValue(object, name);
    CheckWellFormed();  // a value cut short by a fault is not written, nor its failure reported
    if (declared) {
        WriteDeclared(object, name, value);
    } else {
        object.setProperty(name.toLatin1().constData(), value);
    }
}

// Starts on <property> and ends on its end tag. Each branch consumes the value element completely,
// so the final skip passes over only what is left of <property>.
QVariant LayoutReader::ReadValue(const QObject& object, const QString& name) {
    if (!xml_.readNextStartElement()) {
        Fail(QStringLiteral("Property %1 has no value").arg(Where(object, name)));
    }
    // The reader's name is only valid until it reads on.
    const QString type = xml_.name().toString();
    QVariant value;
    if (type == u"string" || type == u"enum") {
        value = xml_.readElementText();
    } else if (type == u"number" || type == u"bool") {
        const QString text = xml_.readElementText().trimmed();
        bool valid = false;
        if (type == u"number") {
            value = text.toInt(&valid);
        } else {
            // Only these two spellings pass; "True" or "1" is reported as malformed.
            valid = text == u"true" || text == u"false";
            value = text == u"true";
        }
        if (!valid) {
            Fail(QStringLiteral("Property %1 has a malformed %2 %3")
                     .arg(Where(object, name), type, text));
        }
    } else if (type == u"rect") {
        const auto [x, y, width, height] =
            ReadFields(object, name, {u"x", u"y", u"width", u"height"});
        value = QRect(x, y, width, height);
    } else if (type == u"color") {
        // Read first, because ReadFields moves the reader past the <color> tag that carries the
        // attribute. Without it the colour is opaque, 255.
        const QString alpha = Attribute("alpha");
        // Three fields are asked for, so the fourth value of the array stays 0 and is not used.
        const auto [red, green, blue, unused] =
            ReadFields(object, name, {u"red", u"green", u"blue"});
        value = QColor(red, green, blue, alpha.isEmpty() ? 255 : alpha.toInt());
    } else if (type == u"iconset") {
        value = QIcon(ReadIconFile());
    } else {
        Fail(QStringLiteral("Property %1 has a value of unknown type %2")
                 .arg(Where(object, name), type));
    }
    xml_.skipCurrentElement();  // the rest of <property>
    return value;
}

// The named fields' values, in the order named; other fields are checked and left out.
std::array<int, 4> LayoutReader::ReadFields(const QObject& object, const QString& name,
                                            std::initializer_list<QStringView> fields) {
    // The arrays hold four entries, which is the most fields a caller may name. The flags are kept
    // apart from the values because 0 is a valid value and cannot mean that a field is absent.
    std::array<int, 4> values{};
    std::array<bool, 4> read{};
    Q_ASSERT(fields.size() <= values.size());
    while (xml_.readNextStartElement()) {
        const QString field = xml_.name().toString();
        bool valid = false;
        const int value = xml_.readElementText().trimmed().toInt(&valid);
        if (!valid) {
            Fail(QStringLiteral("Property %1 has a malformed %2").arg(Where(object, name), field));
        }
        const auto named = std::find(fields.begin(), fields.end(), field);
        if (named != fields.end()) {
            // The position in the caller's list decides the slot, not the order in the file: for a
            // rect, a <height> of 30 that comes first still lands in values[3]. If a field is
            // repeated, its last value stays.
            const auto index = static_cast<std::size_t>(named - fields.begin());
            values[index] = value;
            read[index] = true;
        }
    }
    for (std::size_t index = 0; index < fields.size(); ++index) {
        if (!read[index]) {
            Fail(QStringLiteral("Property %1 lacks its %2")
                     .arg(Where(object, name), fields.begin()[index]));
        }
    }
    return values;
}

// An icon names its file in <normaloff>, or, in older layouts, as its own text.
QString LayoutReader::ReadIconFile() {
    QString file;
    QString text;
    while (!xml_.atEnd()) {
        xml_.readNext();
        if (xml_.isStartElement()) {
            if (xml_.name() == u"normaloff") {
                file = xml_.readElementText();
            } else {
                xml_.skipCurrentElement();
            }
        } else if (xml_.isCharacters()) {
            // The text can arrive in several pieces, and includes the white space around child
            // elements, which is trimmed at the end.
            text += xml_.text();
        } else if (xml_.isEndElement()) {
            break;
        }
    }
    return file.isEmpty() ? text.trimmed() : file;
}

// Runs through the uses in the order of the layout, which is therefore the order of the commands
// in each widget. The search covers the whole window at any depth, so it does not matter which
// widget holds the action.
void LayoutReader::AddActions() {
    for (const auto& [widget, name] : actionUses_) {
        auto* action = window_.findChild<QAction*>(name);
        if (!action) {
            Fail(QStringLiteral("%1 names an unknown action %2").arg(widget->objectName(), name));
        }
        widget->addAction(action);
    }
}

void LayoutReader::CheckWellFormed() {
    if (xml_.hasError()) {
        QString fault = xml_.errorString();
        if (fault.endsWith(QLatin1Char('.'))) {
            fault.chop(1);  // the line follows
        }
        throw EReadError(QStringLiteral("Layout %1 cannot be read: %2 at line %3")
                             .arg(resource_, fault)
                             .arg(xml_.lineNumber()));
    }
}

void LayoutReader::RaiseNotTheWindow(const QString& why) {
    Fail(QStringLiteral("Layout %1 does not describe the main window: %2").arg(resource_, why));
}

// Gives an empty string for an absent attribute. It must be called while the reader is still on
// the start tag, before any further reading.
QString LayoutReader::Attribute(const char* name) const {
    return xml_.attributes().value(QLatin1StringView(name)).toString();
}

void LayoutReader::Fail(const QString& message) {
    CheckWellFormed();  // a broken file is the fault to report, not what it left unread
    throw EReadError(message);
}
