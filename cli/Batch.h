// SPDX-License-Identifier: MIT
// geomark-cli, batch layer: input lines split into fields, answered by
// workers on several threads, written out in input order.
//
// Invariants: every input line gives its output text and its error messages
// in the order of the input, whatever the number of jobs; a line's errors go
// to the error stream as "geomark-cli: line N: message", one line each; a
// worker serves one thread at a time (job 0's is the calling thread's for
// the whole run); what is held at once is bounded per job (BatchOptions).
#pragma once

#include "Platform.h"

#include <cstddef>
#include <cstdint>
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

// The longest input line read by default, in bytes (--max-line changes it).
inline constexpr std::size_t DefaultMaxLine = std::size_t{1} << 20;
// The largest bound --max-line takes: 1 TiB, or 1 GiB where a size has 32
// bits.
inline constexpr std::size_t LongestMaxLine =
    sizeof(std::size_t) >= 8 ? std::size_t{1} << 40 : std::size_t{1} << 30;
// A refused line is skipped up to its end of line; when none comes within
// EndlessFactor times the bound, the input is read no further.
inline constexpr std::uint64_t EndlessFactor = 1024;

// Where the lines come from: standard input, a file, or the problems of the
// command's arguments (each given as one line). A stream is read in blocks:
// what is held at a time is a block and at most maxLine bytes of a line.
class LineSource {
public:
    explicit LineSource(std::istream& in, std::size_t maxLine = DefaultMaxLine)
        : in_(&in), maxLine_(maxLine) {}
    explicit LineSource(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    // The next line without its end of line (and without a '\r' before it);
    // false at the end of the input and after a read error. A line longer
    // than maxLine bytes comes as an empty line with Overflow() its length.
    bool Next(std::string& line);

    // The bytes of the line Next gave last when it was refused for its
    // length (counted up to its end of line, or to where reading stopped),
    // else 0.
    std::uint64_t Overflow() const { return overflow_; }
    // True when the refused line had no end of line within EndlessFactor
    // times maxLine: Next gives no more lines.
    bool Endless() const { return endless_; }
    std::size_t MaxLine() const { return maxLine_; }
    // The reason of the read error that ended the input, or "".
    const std::string& Error() const { return error_; }

private:
    // Reads the next block of the stream behind what is left of buffer_;
    // false at the end of the stream or on a read error.
    bool Refill();
    // Skips the line that begins at start_, which is longer than maxLine_.
    void Refuse();

    std::istream* in_ = nullptr;
    std::size_t maxLine_ = DefaultMaxLine;
    std::string buffer_; // read from in_, not yet handed out from start_ on
    std::size_t start_ = 0;
    std::size_t block_ = 0; // the size of the last block read
    bool ended_ = false;    // no more reading: the end, a read error, an endless line
    std::uint64_t overflow_ = 0;
    bool endless_ = false;
    std::string error_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

// What becomes of a line's comment (the text from the comment delimiter
// on): appended to each row of its answer after a blank (plain columns, as
// GeodSolve does), a "comment" member of each JSON row, or dropped (formats
// with no place for it).
enum class CommentPassing { Append, JsonMember, Drop };

// The message of a line LineSource refused for its length (endless: it
// had no end of line within EndlessFactor times maxLine).
std::string RefusedLineMessage(bool endless, std::size_t maxLine);

// Cuts text's comment (from the first delimiter on) off text and returns
// it; "" when delimiter is "" or text holds none.
std::string CutComment(std::string& text, const std::string& delimiter);

// The rows of output (each ending in '\n') with comment passed along each.
std::string WithComment(const std::string& output, const std::string& comment,
                        CommentPassing passing);

struct BatchOptions {
    int jobs = 1;          // threads, at least 1
    std::string separator; // written between the outputs of successive lines
    bool skipBlankLines = true;
    std::size_t linesPerJob = 8192;           // lines each job answers in one round
    std::size_t bytesPerJob = 4u << 20;       // input bytes each job takes in one round
    std::size_t outputBytesPerJob = 4u << 20; // answers each job holds before they are written
    std::string comment;                      // the comment delimiter; "" for none
    CommentPassing commentPassing = CommentPassing::Append;
    // For a command whose lines share state (int's variables): called on the
    // calling thread for every line of a round, in input order, once the jobs
    // have answered the round and before it is written. A line its worker
    // marked deferred is answered there as a worker answers one (a failure
    // becomes its errors); it sees the other lines' outcomes as they are.
    LineWorker inOrder;
};

// Runs every line of source through workers made by makeWorker, writing the
// outputs to out and the errors to err, in input order. Returns the number
// of lines that had an error (a refused line among them). When a comment
// delimiter is set, a line's comment is cut off before the worker sees it
// and a line that holds only a comment is skipped as a blank one is.
// Throws WriteError when a write to out fails (err is not checked) and,
// after writing every answer before it, ReadError when reading failed.
long RunBatch(LineSource& source, const WorkerFactory& makeWorker, const BatchOptions& options,
              std::ostream& out, std::ostream& err);

// While it lives, what the maths units show on this thread (once
// CaptureUnitMessages is installed) is kept here, not written, so that the
// failure of a line or an argument can carry it: RunBatch's lines, and
// commands that read outside RunBatch. Scopes nest.
class ShownMessages : public Platform::MessageCollector {
public:
    // The messages shown and then failure, joined by "; " ("Failed" when
    // there is none).
    std::string With(const std::string& failure) const;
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

// The default number of jobs: the cores this process may run on (its CPU
// affinity), at least 1.
int DefaultJobs();

} // namespace GeomarkCli
