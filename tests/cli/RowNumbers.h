// SPDX-License-Identifier: MIT
// Test helper: the numbers of one output row of geomark-cli, as the
// in-process and the process tests of line and area read them.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace CliTest {

// The numbers of row from its start, separated by white space, up to the
// first word that is not one.
inline std::vector<double> Numbers(const std::string& row) {
    std::istringstream in(row);
    std::vector<double> values;
    for (double x; in >> x;)
        values.push_back(x);
    return values;
}

} // namespace CliTest
