// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
#include <string>

// Failures travel as exceptions; each carries one message of at most 255 characters (UTF-8, as
// every text of the core) and the code address it was raised from, for the reports that name a
// code location.
class Exception : public std::exception {
public:
    static constexpr std::size_t kMaxMessageLength = 255;

    explicit Exception(std::string message, const void* address = nullptr);

    const std::string& Message() const noexcept { return message_; }
    const void* Address() const noexcept { return address_; }
    virtual const char* ClassName() const noexcept { return "Exception"; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
    const void* address_;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EConvertError"; }
};

class EDivByZero : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EDivByZero"; }
};

// Raised to abandon an operation quietly: the error report drops it without a box.
class EAbort : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EAbort"; }
};
