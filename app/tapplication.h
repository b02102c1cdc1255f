// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QString>

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "error_report.h"

class QApplication;
class TForm1;

// The program's life: the Qt application with its title, the one main window, the event loop,
// and the reports of errors, both those that escape an event handler (the program goes on) and
// those raised outside the loop (the program ends with exit code 1).
class TApplication : public ErrorReport {
public:
    static constexpr qsizetype kMaxCaptionLength = 63;
    static constexpr std::size_t kMaxClassNameLength = 31;

    // Only the program's path is passed on to Qt: the command line is not read.
    explicit TApplication(const char* programPath);
    ~TApplication() override;

    // From the program's path, as the system's bytes: the file name read as the locale's text,
    // cut at its first ".", lower case after the first character ("/opt/SAMPLE.EXE" gives
    // "Sample").
    static QString TitleFromPath(std::string_view path);
    const QString& Title() const { return title_; }

    // Creates the main window from its layout, shows it and runs the event loop until it is
    // closed: 0. If the window cannot be created, shows the fallback report: 1. On a screen the
    // program cannot draw on, writes one line to standard error instead: 2.
    int Start(const QString& layout);

    void HandleException(const std::exception& error) noexcept override;
    void ShowFallbackReport(const std::exception& error) noexcept;

private:
    void CreateForm(const QString& layout);
    int Run();
    const QIcon& OkIcon();

    int argc_ = 1;
    char* argv_[2];
    std::string programPath_;
    std::unique_ptr<QApplication> qt_;
    QString title_;
    QString screenRefusal_;
    QIcon okIcon_;  // the one icon of every box's OK button
    std::unique_ptr<TForm1> mainForm_;
};
