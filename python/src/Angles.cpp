// SPDX-License-Identifier: MIT
// geomark for Python, angle text layer: MathsLib's angle reader and writer
// over arrays of strings.
//
// The texts arrive as the UCS-4 code points of a numpy string array (one row
// of width code points per text, padded with zeros) and are read as UTF-8,
// as the window reads its boxes.
#include "Arrays.h"
#include "Messages.h"

#include "MathsLib.h"
#include "Platform.h"

#include <cmath>
#include <limits>
#include <mutex>

namespace GeomarkPython {

namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double QuarterTurn = 90;

enum class AngleKind { Any, Latitude, Longitude };

// text := the UTF-8 form of the code points [first, last), up to the first
// zero (text keeps its memory from one call to the next).
void Utf8(const std::uint32_t* first, const std::uint32_t* last, std::string& text) {
    text.clear();
    for (; first != last && *first != 0; ++first) {
        const std::uint32_t c = *first;
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (c >> 18));
            text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

// The first text that could not be read, by index, with its message.
struct Failure {
    std::size_t index = std::numeric_limits<std::size_t>::max();
    std::string message;
};

// Reads one text; on failure sets message and gives nan.
double ReadAngle(const std::string& text, AngleKind kind, ShownMessages& shown,
                 std::string& message) {
    Extended angle = 0;
    shown.Clear();
    if (!MathsLib::ParseAngle(text, angle)) {
        message = shown.Messages().empty() ? "Empty angle text" : shown.Messages().front();
        return Nan;
    }
    if (kind == AngleKind::Latitude && std::fabs(angle) > QuarterTurn) {
        message = "Latitude beyond 90 degrees in string " + text;
        return Nan;
    }
    return static_cast<double>(angle);
}

// The angles of the n texts of width code points each; the first failure is
// raised as ValueError naming its index unless failures are nan.
py::array_t<double> ParseAngles(py::array_t<std::uint32_t, py::array::c_style> codes, std::size_t n,
                                const std::string& kindName, bool raise, int jobs) {
    const AngleKind kind = kindName == "lat"   ? AngleKind::Latitude
                           : kindName == "lon" ? AngleKind::Longitude
                           : kindName == "any"
                               ? AngleKind::Any
                               : throw py::value_error("kind must be \"lat\", \"lon\" or \"any\", "
                                                       "not \"" +
                                                       kindName + "\"");
    const std::size_t width = n == 0 ? 0 : static_cast<std::size_t>(codes.size()) / n;
    const std::uint32_t* points = codes.data();
    py::array_t<double> angles = NewArray<double>(n);
    double* out = angles.mutable_data();
    std::mutex lock;
    Failure first;
    ParallelFor(n, jobs, [&](std::size_t begin, std::size_t end) {
        ShownMessages shown;
        std::string message, text;
        for (std::size_t i = begin; i < end; ++i) {
            Utf8(points + i * width, points + (i + 1) * width, text);
            out[i] = ReadAngle(text, kind, shown, message);
            if (std::isnan(out[i]) && raise) {
                const std::lock_guard<std::mutex> guard(lock);
                if (i < first.index) first = {i, message};
                return; // the later texts of this slice cannot fail first
            }
        }
    });
    if (first.index != std::numeric_limits<std::size_t>::max())
        throw py::value_error("index " + std::to_string(first.index) + ": " + first.message);
    return angles;
}

// The texts of the degrees in values, "%3d° %2d´ %5.*f´´" as the window
// writes them with decimals places; a value that is not finite, or 2^63
// degrees or more, is raised as ValueError naming its index.
py::list FormatAngles(Doubles values, int decimals, int jobs) {
    if (decimals < 0 || decimals > 4000)
        throw py::value_error("decimals must be 0 to 4000, not " + std::to_string(decimals));
    const std::size_t n = static_cast<std::size_t>(values.size());
    const double* in = values.data();
    std::vector<std::string> texts(n);
    std::mutex lock;
    std::size_t bad = n;
    ParallelFor(n, jobs, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            try {
                texts[i] = MathsLib::FormatDMS(in[i], decimals);
            } catch (const Platform::FloatFault&) {
                const std::lock_guard<std::mutex> guard(lock);
                bad = std::min(bad, i);
                return;
            }
        }
    });
    if (bad < n)
        throw py::value_error("index " + std::to_string(bad) + ": " + std::to_string(in[bad]) +
                              " degrees have no degrees-minutes-seconds text");
    py::list list(n);
    for (std::size_t i = 0; i < n; ++i)
        list[i] = py::str(texts[i]);
    return list;
}

} // namespace

void BindAngles(py::module_& m) {
    m.def("_parse_angles", &ParseAngles, py::arg("codes"), py::arg("n"), py::arg("kind"),
          py::arg("raise_errors"), py::arg("jobs"));
    m.def("_format_angles", &FormatAngles, py::arg("values"), py::arg("decimals"), py::arg("jobs"));
}

} // namespace GeomarkPython
