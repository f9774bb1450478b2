// SPDX-License-Identifier: MIT
// geomark-cli, batch layer: input lines split into fields, answered by
// workers on several threads, written out in input order.
//
// Invariants: every input line gives its output text and its error messages
// in the order of the input, whatever the number of jobs; a line's errors go
// to the error stream as "geomark-cli: line N: message", one line each; a
// worker belongs to one thread for the whole run.
#pragma once

#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace GeomarkCli {

// Splits one input line into trimmed fields: at every tab and semicolon when
// the line holds either, otherwise at runs of blanks. A blank line has none.
std::vector<std::string_view> SplitFields(std::string_view line);

// The failure of one input line; message is the text shown after the
// messages the maths units have shown for the line (it may be empty when
// those say everything).
class LineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text that follows a line's output, made piece by piece while it is
// written (on the writing thread, or with independent pieces on up to
// BatchOptions::jobs threads at once), so that a long answer is never held
// whole: make(k, text) appends piece k (0 to count - 1, whole lines) to
// text. It may throw as a worker does: the line's error then follows the
// pieces before.
struct OutputPieces {
    std::size_t count = 0;
    bool independent = false; // pieces may be made at the same time, in any order
    std::function<void(std::size_t piece, std::string& text)> make;
};

// What one line gives: output text (whole lines, each ending in '\n'), the
// pieces that follow it, if any, and error messages.
struct LineOutcome {
    std::string output;
    OutputPieces rest;
    std::vector<std::string> errors;
    // The worker left the line to the in-order pass (BatchOptions::inOrder).
    bool deferred = false;
};

// Answers line number (counted from 1). It may throw LineError, Platform::FloatFault or any
// std::exception: the line then fails with no output.
using LineWorker = std::function<void(long number, std::string_view line, LineOutcome& outcome)>;
// Makes the worker of one thread (called once per job).
using WorkerFactory = std::function<LineWorker()>;

// Where the lines come from: standard input, a file, or the problems of the
// command's arguments (each given as one line).
class LineSource {
public:
    explicit LineSource(std::istream& in) : in_(&in) {}
    explicit LineSource(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    // The next line without its end of line (and without a '\r' before it);
    // false at the end.
    bool Next(std::string& line);

private:
    // Reads the next block of the stream behind what is left of buffer_;
    // false at the end of the stream.
    bool Refill();

    std::istream* in_ = nullptr;
    std::string buffer_; // read from in_, not yet handed out from start_ on
    std::size_t start_ = 0;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

struct BatchOptions {
    int jobs = 1;          // threads, at least 1
    std::string separator; // written between the outputs of successive lines
    bool skipBlankLines = true;
    std::size_t linesPerJob = 8192; // lines each job answers in one round
    // For a command whose lines share state (int's variables): called on the
    // calling thread for every line of a round, in input order, once the jobs
    // have answered the round and before it is written. A line its worker
    // marked deferred is answered there as a worker answers one (a failure
    // becomes its errors); it sees the other lines' outcomes as they are.
    LineWorker inOrder;
};

// Runs every line of source through workers made by makeWorker, writing the
// outputs to out and the errors to err, in input order. Returns the number
// of lines that had an error.
long RunBatch(LineSource& source, const WorkerFactory& makeWorker, const BatchOptions& options,
              std::ostream& out, std::ostream& err);

// While it lives, what the maths units show on this thread (once
// CaptureUnitMessages is installed) is kept here, not written, so that the
// failure of a line or an argument can carry it: RunBatch's lines, and
// commands that read outside RunBatch. Scopes nest.
class ShownMessages {
public:
    ShownMessages();
    ~ShownMessages();
    ShownMessages(const ShownMessages&) = delete;
    ShownMessages& operator=(const ShownMessages&) = delete;

    const std::vector<std::string>& Messages() const { return messages_; }
    // The messages shown and then failure, joined by "; " ("Failed" when
    // there is none).
    std::string With(const std::string& failure) const;

private:
    std::vector<std::string> messages_;
    std::vector<std::string>* outer_;
};

// Installs the message sink that collects what the maths units show into the
// outcome of the line being answered on the calling thread.
void CaptureUnitMessages();

// Runs a command's body, reporting a bad argument of its own (a LineError,
// std::invalid_argument or Platform::FloatFault from reading an angle, an
// ellipsoid or a distance) on the error stream as "geomark-cli: command:
// message"; returns body's status, or usageStatus for such an argument.
int RunReportingArguments(const std::string& command, int usageStatus,
                          const std::function<int()>& body);

// The default number of jobs: the machine's cores.
int DefaultJobs();

} // namespace GeomarkCli
