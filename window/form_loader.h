// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class ErrorReport;
class TForm1;

// Builds TForm1 from its layout: creates the controls of the layout's classes inside the existing
// window, binds each event that the layout names (OnClick, OnMouseMove) to the handler of that
// name, and fits fonts and geometry to the screen. Anything in the layout that does not resolve
// raises EReadError, so no control is ever left silently dead.
class FormLoader {
public:
    // Raises EReadError when the layout cannot be read or does not fit the window.
    static void Build(TForm1& form, ErrorReport& errors, const QString& resource);

private:
    FormLoader(TForm1& form, ErrorReport& errors);

    void Load(const QString& resource);
    void BindHandlers();
    void ApplyFormProperties();

    TForm1& form_;
    ErrorReport& errors_;
};
