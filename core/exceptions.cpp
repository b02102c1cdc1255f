// SPDX-License-Identifier: MIT
#include "exceptions.h"

#include <utility>

Exception::Exception(std::string message, const void* address)
    : message_(std::move(message)), address_(address) {
    // The message is UTF-8: the cut falls between characters, never inside one.
    std::size_t end = 0;
    for (std::size_t characters = 0; end < message_.size() && characters < kMaxMessageLength;
         ++characters) {
        do {
            ++end;
        } while (end < message_.size() &&
                 (static_cast<unsigned char>(message_[end]) & 0xC0) == 0x80);
    }
    message_.resize(end);
}
