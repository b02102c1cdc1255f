// SPDX-License-Identifier: MIT
#include "form_loader.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>

#include <cstdlib>
#include <set>
#include <type_traits>

#include "ereaderror.h"
#include "error_report.h"
#include "layout_reader.h"
#include "layout_scaling.h"
#include "screen_resolution.h"
#include "tbutton.h"
#include "tedit.h"

namespace {

// Every handler runs behind this: an exception stops here and goes to the error report, so
// nothing unwinds through Qt's frames. While a box is up no handler runs at all: Qt blocks the
// window's mouse and keyboard, but an assistive technology's action still reaches a control
// behind the box, and a handler run there could open a box on top of it.
// Threat: another program on the accessibility bus (SECURITY.md).
template <class Call>
void Guarded(ErrorReport& errors, Call&& call) noexcept {
    if (QApplication::activeModalWidget()) {
        return;
    }
    try {
        call();
    } catch (const std::exception& error) {
        errors.HandleException(error);
    } catch (...) {
        errors.HandleException(Exception("Unknown exception"));
    }
}

// The control events a layout can name: the property that names the handler, the event's name
// in messages, and which kind of handler it takes.
struct LayoutEvent {
    const char* property;
    const char* name;
    std::size_t handlerKind;
};
constexpr LayoutEvent kLayoutEvents[] = {
    {"OnClick", "click", 0},
    {"OnMouseMove", "mouse-move", 1},
};
static_assert(
    std::is_same_v<std::variant_alternative_t<0, FormLoader::Handler>, FormLoader::ClickHandler>);
static_assert(std::is_same_v<std::variant_alternative_t<1, FormLoader::Handler>,
                             FormLoader::MouseMoveHandler>);

// Connects a handler to its event on object; false when the object has no such event.
bool Connect(QObject& object, const FormLoader::ClickHandler& handler, ErrorReport& errors) {
    const auto call = [&errors, &object, handler] { Guarded(errors, [&] { handler(&object); }); };
    if (auto* button = qobject_cast<QAbstractButton*>(&object)) {
        QObject::connect(button, &QAbstractButton::clicked, button, call);
        return true;
    }
    if (auto* action = qobject_cast<QAction*>(&object)) {
        QObject::connect(action, &QAction::triggered, action, call);
        return true;
    }
    return false;
}

bool Connect(QObject& object, const FormLoader::MouseMoveHandler& handler, ErrorReport& errors) {
    auto* key = qobject_cast<TButton*>(&object);
    if (!key) {
        return false;
    }
    QObject::connect(key, &TButton::mouseMoved, key,
                     [&errors, key, handler](Qt::KeyboardModifiers shift, QPoint position) {
                         Guarded(errors, [&] { handler(key, shift, position.x(), position.y()); });
                     });
    return true;
}

// The layout's font where the desktop has a family of that name, else the desktop's general
// font. The names are compared, not resolved as fontconfig aliases: resolving one costs as much
// as loading a font, at every start-up.
QFont WindowFont(const QString& family) {
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive)
               ? QFont(family)
               : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

QFont WithPixelSize(QFont font, int pixelSize) {
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

FormLoader::FormLoader(QMainWindow& form, const Handlers& handlers, ErrorReport& errors)
    : form_(form), handlers_(handlers), errors_(errors) {}

void FormLoader::Build(QMainWindow& form, const Handlers& handlers, ErrorReport& errors,
                       const QString& resource) {
    FormLoader(form, handlers, errors).Load(resource);
}

void FormLoader::Load(const QString& resource) {
    LayoutReader(form_).Read(resource);
    BindHandlers();
    ApplyFormProperties();
}

void FormLoader::BindHandlers() {
    std::set<QString> bound;
    const QObjectList objects = form_.findChildren<QObject*>();
    for (QObject* object : objects) {
        for (const LayoutEvent& event : kLayoutEvents) {
            const QString name = object->property(event.property).toString();
            if (name.isEmpty()) {
                continue;
            }
            const auto handler = handlers_.find(name);
            if (handler == handlers_.end() || handler->second.index() != event.handlerKind) {
                throw EReadError(
                    QStringLiteral("%1.%2 names an unknown handler %3")
                        .arg(object->objectName(), QString::fromLatin1(event.property), name));
            }
            if (!std::visit([&](const auto& call) { return Connect(*object, call, errors_); },
                            handler->second)) {
                throw EReadError(QStringLiteral("%1 has no %2 event")
                                     .arg(object->objectName(), QString::fromLatin1(event.name)));
            }
            bound.insert(name);
        }
    }
    for (const auto& [name, handler] : handlers_) {
        if (!bound.count(name)) {
            throw EReadError(
                QStringLiteral("Handler %1 is bound to no event in the layout").arg(name));
        }
    }
}

void FormLoader::ApplyFormProperties() {
    using namespace LayoutScaling;
    const int designPixelsPerInch = Required(form_, "PixelsPerInch").toInt();
    const int designTextHeight = Required(form_, "TextHeight").toInt();
    const int designFontHeight = Required(form_, "FontHeight").toInt();
    const QString fontName = Required(form_, "FontName").toString();
    const QSize designClient(Required(form_, "ClientWidth").toInt(),
                             Required(form_, "ClientHeight").toInt());
    const QPoint position(Required(form_, "Left").toInt(), Required(form_, "Top").toInt());

    // On X11 this is the session's Xft.dpi (one logical pixel is one screen pixel there); under
    // Wayland it is what Qt reports for the surface.
    const int pixelsPerInch = ScreenResolution::PixelsPerInch(*form_.screen());
    const QFont font = WindowFont(fontName);
    const Fit fit(
        {designPixelsPerInch, designTextHeight, designFontHeight, designClient}, pixelsPerInch,
        [&font](int pixelSize) { return QFontMetrics(WithPixelSize(font, pixelSize)).height(); });
    form_.setFont(WithPixelSize(font, fit.FontPixelSize()));

    const int systemFontHeight = QFontMetrics(QApplication::font()).height();
    QWidget* clientArea = form_.centralWidget();
    for (QWidget* control : clientArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        control->setGeometry(qobject_cast<TEdit*>(control)
                                 ? fit.Display(control->geometry(), systemFontHeight)
                                 : fit.Control(control->geometry()));
    }
    const QSize client = fit.Client();
    const int menuHeight = form_.menuBar()->heightForWidth(client.width());
    form_.resize(client.width(), client.height() + std::max(menuHeight, 0));
    form_.move(position);
}

QVariant FormLoader::Required(const QObject& object, const char* name) {
    QVariant value = object.property(name);
    if (!value.isValid()) {
        throw EReadError(QStringLiteral("Property %1.%2 is missing from the layout")
                             .arg(object.objectName(), QString::fromLatin1(name)));
    }
    return value;
}
