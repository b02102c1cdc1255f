// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include "exceptions.h"

// A layout that cannot be read or does not fit the window: raised while the window is created.
class EReadError : public Exception {
public:
    using Exception::Exception;
    explicit EReadError(const QString& message) : Exception(message.toStdString()) {}
    const char* ClassName() const noexcept override { return "EReadError"; }
};
