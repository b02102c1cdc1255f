// SPDX-License-Identifier: MIT
#include "exceptions.h"

#include <utility>

Exception::Exception(std::string message, const void* address)
    : message_(std::move(message)), address_(address) {
    if (message_.size() > kMaxMessageLength) {
        message_.resize(kMaxMessageLength);
    }
}
