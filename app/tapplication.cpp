// SPDX-License-Identifier: MIT
#include "tapplication.h"

#include <QApplication>
#include <QFont>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "exceptions.h"
#include "file_limit.h"
#include "heap_release.h"
#include "locale_text.h"
#include "modal_scope.h"
#include "owned_message_box.h"
#include "program_module.h"
#include "screen_depth.h"
#include "screen_pixels.h"
#include "screen_resolution.h"
#include "tform1.h"

namespace {

constexpr int kPlatformFailureExitCode = 2;

// The core writes its texts in UTF-8.
QString FromCore(const std::string& text) {
    return QString::fromStdString(text);
}

const Exception* AsException(const std::exception& error) {
    return dynamic_cast<const Exception*>(&error);
}

// A division by zero says where in the program it happened.
std::string MessageOf(const std::exception& error) {
    const Exception* exception = AsException(error);
    if (!exception) {
        return error.what();
    }
    if (dynamic_cast<const EDivByZero*>(exception)) {
        return ProgramModule::Located(exception->Message(), exception->Address());
    }
    return exception->Message();
}

// The text is shown exactly as it is: never read as markup. The box belongs to the main window
// while there is one. The OK button shows the icon given, not a fresh one of the style's: Qt's
// pixmap cache keeps a scaled copy of every new icon it paints, so a new icon per box would leave
// its copy behind after every box.
void ShowStopBox(const QString& caption, const QString& text, const QIcon& okIcon) {
    OwnedMessageBox box(Form1, QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setIcon(okIcon);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

struct StartupMessage {
    QtMsgType type;
    bool fromPlatform;
    QString text;
};

QtMessageHandler qtMessageHandler = nullptr;
QList<StartupMessage> startupMessages;

// While Qt starts its platform, a failure to reach the display comes as several lines of plugin
// detail and an abort. This holds the messages back and turns a failure into one line for the
// user and an ordinary exit code; after a start that goes well they are handed on to Qt.
void HoldStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        const QByteArray category(context.category ? context.category : "");
        startupMessages.append({type, category.startsWith("qt.qpa."), text});
        return;
    }
    // The platform's first complaint names the cause best.
    QString detail = text.section(QLatin1Char('\n'), 0, 0);
    for (const StartupMessage& message : startupMessages) {
        if (message.fromPlatform) {
            detail = message.text;
            break;
        }
    }
    std::fprintf(stderr, "jumpypad: cannot start: no display could be opened (%s%s)\n",
                 qPrintable(detail.trimmed()),
                 qEnvironmentVariableIsEmpty("DISPLAY") ? "; DISPLAY is not set" : "");
    std::_Exit(kPlatformFailureExitCode);
}

// The layout takes the standard resolution instead of an insane one by itself; Qt's own fonts
// (the menu's, the boxes') are given the pixel sizes they have at the standard resolution.
// Threat: an absurd setting from the environment (SECURITY.md).
void SetAsideInsaneResolution(const QScreen& screen) {
    const qreal reported = screen.logicalDotsPerInch();
    if (ScreenResolution::IsSane(reported)) {
        return;
    }
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    std::fprintf(stderr,
                 "jumpypad: %s %g is set aside for %d: a screen's resolution must be from %d to "
                 "%d pixels per inch\n",
                 x11 ? "Xft.dpi" : "the screen's resolution of", reported,
                 ScreenResolution::kStandardPixelsPerInch, ScreenResolution::kMinimumPixelsPerInch,
                 ScreenResolution::kMaximumPixelsPerInch);
    QFont font = QApplication::font();
    if (font.pointSizeF() > 0) {
        font.setPixelSize(
            qRound(font.pointSizeF() * ScreenResolution::kStandardPixelsPerInch / 72));
        QApplication::setFont(font);
    }
}

}  // namespace

TApplication::TApplication(const char* programPath) : programPath_(programPath) {
    // The title is read as the locale's text, as Qt reads the rest once it has started.
    std::setlocale(LC_ALL, "");
    title_ = TitleFromPath(ProgramModule::ExecutablePath());
    // Qt captions a window whose title is empty with the file name that it was given as the
    // program's; the title, and with it the error box's caption, may be empty by its rule
    // (".hidden"), so that Qt is then given the path without its file name.
    if (title_.isEmpty()) {
        programPath_.erase(programPath_.find_last_of('/') + 1);
    }
    argv_[0] = programPath_.data();
    argv_[1] = nullptr;
    if (const std::string refusal = FileLimit::EnsureEnough(); !refusal.empty()) {
        std::fprintf(stderr, "%s\n", refusal.c_str());
        std::_Exit(kPlatformFailureExitCode);
    }
    ScreenPixels::UseScreenPixelsOnX11();
    ScreenPixels::SetAsideUnusableScaleFactor();
    qtMessageHandler = qInstallMessageHandler(HoldStartupMessage);
    qt_ = std::make_unique<QApplication>(argc_, argv_);
    qInstallMessageHandler(qtMessageHandler);
    const QScreen* screen = QGuiApplication::primaryScreen();
    screenRefusal_ =
        ScreenDepth::Refusal(QGuiApplication::platformName(), screen ? screen->depth() : 0);
    // A refused start says so in its one line, without Qt's messages of the start.
    const QList<StartupMessage> held = std::exchange(startupMessages, {});
    for (const StartupMessage& message :
         screenRefusal_.isEmpty() ? held : QList<StartupMessage>()) {
        qtMessageHandler(message.type, QMessageLogContext(), message.text);
    }
    if (screen && screenRefusal_.isEmpty()) {
        SetAsideInsaneResolution(*screen);
    }
    // Every pointer motion must reach the keys: xcb turns merging on while the application is
    // constructed, so it is switched off only now.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QCoreApplication::setApplicationName(title_);
    // The desktop entry's ID, whatever the program's file is called: a Wayland compositor finds
    // the entry, and with it the icon and the windows' group, by the app_id Qt gives from it.
    QGuiApplication::setDesktopFileName(QStringLiteral(JUMPYPAD_APP_ID));
    // Every window, the boxes too, carries the program's icon at each size it is drawn in.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/jumpypad.ico")));
}

TApplication::~TApplication() {
    mainForm_.reset();
    okIcon_ = QIcon();
    qt_.reset();
}

QString TApplication::TitleFromPath(std::string_view path) {
    const std::u32string name = LocaleText::Decode(path.substr(path.find_last_of('/') + 1));
    const QString title = QString::fromStdU32String(name.substr(0, name.find(U'.')));
    const qsizetype first = title.isEmpty() ? 0 : title.at(0).isHighSurrogate() ? 2 : 1;
    return title.left(first) + title.mid(first).toLower();
}

int TApplication::Start(const QString& layout) {
    if (!screenRefusal_.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(screenRefusal_));
        return kPlatformFailureExitCode;
    }
    try {
        CreateForm(layout);
    } catch (const std::exception& error) {
        ShowFallbackReport(error);
        return 1;
    }
    return Run();
}

void TApplication::CreateForm(const QString& layout) {
    mainForm_ = std::make_unique<TForm1>(*this, layout);
}

// Loaded at the first box, not at start-up: the window shows 2.5 ms (a tenth) sooner, and the
// idle program holds 170 kB less.
const QIcon& TApplication::OkIcon() {
    if (okIcon_.isNull()) {
        okIcon_ = QApplication::style()->standardIcon(QStyle::SP_DialogOkButton);
    }
    return okIcon_;
}

int TApplication::Run() {
    mainForm_->show();
    HeapRelease::Install();
    QApplication::exec();
    return 0;
}

void TApplication::HandleException(const std::exception& error) noexcept {
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
    if (dynamic_cast<const EAbort*>(&error)) {
        return;
    }
    const QString message = FromCore(MessageOf(error));
    const ModalScope scope(QApplication::activeWindow());
    ShowStopBox(title_.left(kMaxCaptionLength), message + QLatin1Char('.'), OkIcon());
}

void TApplication::ShowFallbackReport(const std::exception& error) noexcept {
    const Exception* exception = AsException(error);
    std::string className = exception ? exception->ClassName() : "Exception";
    className.resize(std::min(className.size(), kMaxClassNameLength));
    const std::string message = MessageOf(error);
    const bool addPoint = !message.empty() && message.back() != '.';
    const std::string text =
        "Exception " + className + " in\n" + "module " + ProgramModule::FileName() + " at " +
        ProgramModule::CodeLocation(exception ? exception->Address() : nullptr) + ".\n" + message +
        (addPoint ? "." : "") + "\n";
    ShowStopBox(QStringLiteral("Application Error"), FromCore(text), OkIcon());
}
