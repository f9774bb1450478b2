// SPDX-License-Identifier: MIT
// Test helpers for the platform services: a sink that records the messages
// shown while it is alive, and a scope that forces the regional settings.
#pragma once

#include "Platform.h"

#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

class MessageRecorder {
public:
    MessageRecorder()
        : previous_(Platform::SetMessageSink(
              [this](const std::string& text) { messages_.push_back(text); })) {}
    ~MessageRecorder() { Platform::SetMessageSink(std::move(previous_)); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    const std::vector<std::string>& Messages() const { return messages_; }
    void Clear() { messages_.clear(); }

private:
    std::vector<std::string> messages_;
    Platform::MessageSink previous_;
};

class RegionalScope {
public:
    RegionalScope(std::string decimalSeparator, std::string thousandSeparator = ",")
        : previous_(Platform::Regional()) {
        Platform::SetRegionalSettings({std::move(decimalSeparator), std::move(thousandSeparator)});
    }
    ~RegionalScope() { Platform::SetRegionalSettings(previous_); }
    RegionalScope(const RegionalScope&) = delete;
    RegionalScope& operator=(const RegionalScope&) = delete;

private:
    Platform::RegionalSettings previous_;
};

} // namespace TestSupport
