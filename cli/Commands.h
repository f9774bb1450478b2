// SPDX-License-Identifier: MIT
// geomark-cli, the commands: each adds itself to the program (its options,
// its help footer, and a callback that hands the program body its run), in
// the manner of CLI11's subcommands in files of their own.
//
// Invariants: a command's arguments live as long as its run (shared by the
// callback); nothing of a command runs before the whole command line is
// read, so that --man and --help see every command unrun.
#pragma once

#include "Arguments.h"

#include <CLI/CLI.hpp>

namespace GeomarkCli {

// inverse, sphere, ellipsoid, rhumb, direct, rhumb-direct and route
// (GeodesyCommand.cpp).
void AddGeodesyCommands(CLI::App& app, CommandRun& run);

// prime QUESTION N... (PrimeCommand.cpp).
void AddPrimeCommand(CLI::App& app, CommandRun& run);

// int EXPR... (IntCommand.cpp).
void AddIntCommand(CLI::App& app, CommandRun& run);

// line LAT1 LON1 AZI1 (LineCommand.cpp).
void AddLineCommand(CLI::App& app, CommandRun& run);

// area (AreaCommand.cpp).
void AddAreaCommand(CLI::App& app, CommandRun& run);

} // namespace GeomarkCli
