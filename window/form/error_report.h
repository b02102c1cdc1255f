// SPDX-License-Identifier: MIT
#pragma once

#include <exception>

// Where an exception that escapes an event handler goes. The application implements it; the
// window only knows that someone shows the error and the program goes on.
class ErrorReport {
public:
    virtual ~ErrorReport() = default;
    virtual void HandleException(const std::exception& error) noexcept = 0;
};
