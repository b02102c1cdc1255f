// SPDX-License-Identifier: MIT
#include "form_loader.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMenuBar>
#include <QScreen>

#include <cstdlib>
#include <set>

#include "ereaderror.h"
#include "error_report.h"
#include "layout_reader.h"
#include "layout_scaling.h"
#include "tbutton.h"
#include "tedit.h"
#include "tform1.h"

namespace {

// Every handler runs behind this: an exception stops here and goes to the error report, so
// nothing unwinds through Qt's frames.
template <class Call>
void Guarded(ErrorReport& errors, Call&& call) noexcept {
    // Only handlers started from the connections made in BindHandlers run in here. Errors in the
    // loading itself are thrown on to the caller of Build.
    try {
        call();
    } catch (const std::exception& error) {
        errors.HandleException(error);
    } catch (...) {
        // A thrown value outside std::exception carries no readable text, so a fixed message is
        // reported for it. The function is noexcept, so an exception leaving HandleException
        // itself would end the program.
        errors.HandleException(Exception("Unknown exception"));
    }
}

// Checks presence only: an absent property yields an invalid QVariant and throws. Converting the
// value to a type is left to the caller.
QVariant Required(const QObject& object, const char* name) {
    QVariant value = object.property(name);
    if (!value.isValid()) {
        throw EReadError(QStringLiteral("Property %1.%2 is missing from the layout")
                             .arg(object.objectName(), QString::fromLatin1(name)));
    }
    return value;
}

// The layout's font where the desktop has it, else the desktop's general font.
QFont WindowFont(const QString& family, int pixelHeight) {
    QFont font = QFontDatabase::hasFamily(family)
                     ? QFont(family)
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Set after the choice of font, so that the fallback takes the layout's height too instead of
    // the desktop's own size.
    font.setPixelSize(pixelHeight);
    return font;
}

}  // namespace

FormLoader::FormLoader(TForm1& form, ErrorReport& errors) : form_(form), errors_(errors) {}

// The loader is a temporary that is gone when Build returns, while the connections it makes live
// on. Whatever they capture must therefore outlast it.
void FormLoader::Build(TForm1& form, ErrorReport& errors, const QString& resource) {
    FormLoader(form, errors).Load(resource);
}

// The order matters: BindHandlers searches the controls that Read has created, and
// ApplyFormProperties measures and moves those same controls.
void FormLoader::Load(const QString& resource) {
    LayoutReader(form_).Read(resource);
    BindHandlers();
    ApplyFormProperties();
}

void FormLoader::BindHandlers() {
    const auto& clickHandlers = TForm1::ClickHandlers();
    const auto& moveHandlers = TForm1::MouseMoveHandlers();
    // Names of the handlers that some control has used, clicks and mouse moves together, for the
    // check at the end.
    std::set<QString> bound;
    // The lambdas below capture these two pointers and not the loader, so the error report has to
    // live as long as the controls can still send events.
    TForm1* form = &form_;
    ErrorReport* errors = &errors_;

    // The search covers descendants at every depth but not the form itself. An object without the
    // property gives an empty string and is skipped.
    for (QObject* object : form_.findChildren<QObject*>()) {
        const QString onClick = object->property("OnClick").toString();
        if (!onClick.isEmpty()) {
            const auto handler = clickHandlers.find(onClick);
            if (handler == clickHandlers.end()) {
                throw EReadError(QStringLiteral("%1.OnClick names an unknown handler %2")
                                     .arg(object->objectName(), onClick));
            }
            // The object is passed on as the handler's Sender. Its pointer stays valid in the
            // lambda because Qt drops a connection when its sender is destroyed; naming the form
            // as context drops it when the form goes as well.
            const auto call = [form, errors, object, method = handler->second] {
                Guarded(*errors, [&] { (form->*method)(object); });
            };
            if (auto* button = qobject_cast<QAbstractButton*>(object)) {
                QObject::connect(button, &QAbstractButton::clicked, form, call);
            } else if (auto* action = qobject_cast<QAction*>(object)) {
                QObject::connect(action, &QAction::triggered, form, call);
            } else {
                throw EReadError(QStringLiteral("%1 has no click event").arg(object->objectName()));
            }
            bound.insert(onClick);
        }

        const QString onMouseMove = object->property("OnMouseMove").toString();
        if (!onMouseMove.isEmpty()) {
            const auto handler = moveHandlers.find(onMouseMove);
            if (handler == moveHandlers.end()) {
                throw EReadError(QStringLiteral("%1.OnMouseMove names an unknown handler %2")
                                     .arg(object->objectName(), onMouseMove));
            }
            // mouseMoved is a signal of TButton, so another kind of control that names a
            // mouse-move handler is rejected instead of being ignored.
            auto* key = qobject_cast<TButton*>(object);
            if (!key) {
                throw EReadError(
                    QStringLiteral("%1 has no mouse-move event").arg(object->objectName()));
            }
            QObject::connect(key, &TButton::mouseMoved, form,
                             [form, errors, key, method = handler->second](
                                 Qt::KeyboardModifiers shift, QPoint position) {
                                 Guarded(*errors, [&] {
                                     (form->*method)(key, shift, position.x(), position.y());
                                 });
                             });
            bound.insert(onMouseMove);
        }
    }

    // The loop above catches layout names without a handler; this catches the reverse, a handler
    // that no control names. Several controls may share one handler, since a single use is enough.
    const auto requireAllBound = [&bound](const auto& handlers) {
        for (const auto& entry : handlers) {
            if (!bound.count(entry.first)) {
                throw EReadError(QStringLiteral("Handler %1 is bound to no event in the layout")
                                     .arg(entry.first));
            }
        }
    };
    requireAllBound(clickHandlers);
    requireAllBound(moveHandlers);
}

void FormLoader::ApplyFormProperties() {
    using namespace LayoutScaling;
    // Everything is read before the first change to the window, so a missing property throws while
    // font, sizes and colour are still untouched.
    const int designPixelsPerInch = Required(form_, "PixelsPerInch").toInt();
    const int designTextHeight = Required(form_, "TextHeight").toInt();
    const int designFontHeight = Required(form_, "FontHeight").toInt();
    const QString fontName = Required(form_, "FontName").toString();
    const QSize designClient(Required(form_, "ClientWidth").toInt(),
                             Required(form_, "ClientHeight").toInt());
    const QPoint position(Required(form_, "Left").toInt(), Required(form_, "Top").toInt());
    const QColor color = Required(form_, "Color").value<QColor>();

    const int pixelsPerInch = qRound(form_.screen()->logicalDotsPerInch());
    const QFont font = WindowFont(
        fontName, std::abs(FontHeight(designFontHeight, pixelsPerInch, designPixelsPerInch)));
    form_.setFont(font);
    // Measured from the font really chosen, so the geometry below also fits when the fallback font
    // replaced the layout's.
    const int textHeight = QFontMetrics(font).height();

    // The display's height follows its font before anything is scaled.
    const int systemFontHeight = QFontMetrics(QApplication::font()).height();
    for (TEdit* edit : form_.findChildren<TEdit*>()) {
        edit->resize(edit->width(), TEdit::AutoHeight(textHeight, systemFontHeight));
    }

    QWidget* clientArea = form_.centralWidget();
    // A child's geometry is relative to its parent, and only direct children of the client area
    // are scaled here; anything nested deeper keeps its rectangle.
    for (QWidget* control : clientArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        control->setGeometry(ScaleRect(control->geometry(), textHeight, designTextHeight));
    }
    const QSize client = ScaleSize(designClient, textHeight, designTextHeight);
    // The layout gives the size of the client area, but a main window's size includes its menu
    // bar. A client area of 400 by 300 with a 24-pixel menu needs a window of 400 by 324. A
    // negative answer counts as no height.
    const int menuHeight = form_.menuBar()->heightForWidth(client.width());
    form_.resize(client.width(), client.height() + std::max(menuHeight, 0));
    form_.move(position);
    // Packs red into the low byte: red 192, green 128 and blue 64 become 0x4080C0.
    form_.SetColor(static_cast<std::uint32_t>(color.red()) | color.green() << 8 |
                   color.blue() << 16);
}
