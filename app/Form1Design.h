// SPDX-License-Identifier: MIT
// The stored layout of the main window Form1: one row per control, parents
// before their children and siblings in creation order (the backmost first).
// Both the control model and every front end are built from it.
#pragma once

#include "Controls.h"

#include <span>
#include <string>

namespace Form1Layout {

// Every control of Form1, the form itself first.
std::span<const Controls::ControlDesign> Design();

// The web address that the credit line names and opens. It is the build's
// GEOMARK_WEB_ADDRESS (a CMake cache variable), unless the environment
// variable GEOMARK_WEB_ADDRESS holds an http or https address at start-up.
std::string WebAddress();

// The caption of the credit line, ending with WebAddress().
std::string CreditLine();

} // namespace Form1Layout
