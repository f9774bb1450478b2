// SPDX-License-Identifier: MIT
// geomark for Python: the messages the maths units show (a parse error of
// angle text, "No convergence", ...) are collected per thread while a loop
// asks for them, and dropped otherwise; they never reach a window or the
// terminal.
#pragma once

#include <string>
#include <vector>

namespace GeomarkPython {

// Installs the module's message sink; run once, at import.
void InstallMessageSink();

// Collects the messages shown on the calling thread while it lives.
class ShownMessages {
public:
    ShownMessages();
    ~ShownMessages();
    ShownMessages(const ShownMessages&) = delete;
    ShownMessages& operator=(const ShownMessages&) = delete;

    // The messages shown so far, in order; Clear forgets them.
    const std::vector<std::string>& Texts() const { return texts_; }
    void Clear() { texts_.clear(); }

private:
    std::vector<std::string> texts_;
    std::vector<std::string>* previous_;
};

} // namespace GeomarkPython
