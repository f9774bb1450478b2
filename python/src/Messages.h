// SPDX-License-Identifier: MIT
// geomark for Python: the messages the maths units show (a parse error of
// angle text, "No convergence", ...) are collected per thread while a loop
// asks for them, and dropped otherwise; they never reach a window or the
// terminal.
#pragma once

#include "Platform.h"

namespace GeomarkPython {

// Installs the module's message sink; run once, at import.
void InstallMessageSink();

// Collects the messages shown on the calling thread while it lives.
using ShownMessages = Platform::MessageCollector;

} // namespace GeomarkPython
