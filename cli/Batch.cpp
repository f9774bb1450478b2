// SPDX-License-Identifier: MIT
// geomark-cli, batch layer: lines read in rounds of a few thousand per job;
// each job answers a contiguous slice of the round on its own thread; the
// round is then written out in order before the next is read.
#include "Batch.h"

#include "Io.h"
#include "Output.h"
#include "Platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <iostream>
#include <ostream>
#include <thread>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <bitset>
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>
#endif

namespace GeomarkCli {

std::string RefusedLineMessage(bool endless, std::size_t maxLine) {
    std::string message =
        "Line longer than " + std::to_string(maxLine) + " bytes (--max-line): not read";
    if (endless)
        message += "; no end of line within " + std::to_string(maxLine * EndlessFactor) +
                   " bytes, the input is read no further";
    return message;
}

std::string CutComment(std::string& text, const std::string& delimiter) {
    if (delimiter.empty()) return {};
    const std::size_t at = text.find(delimiter);
    if (at == std::string::npos) return {};
    std::string comment(text, at);
    text.resize(at);
    return comment;
}

std::string WithComment(const std::string& output, const std::string& comment,
                        CommentPassing passing) {
    if (comment.empty() || passing == CommentPassing::Drop) return output;
    std::string text;
    std::size_t start = 0;
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string_view row(output.data() + start, end - start);
        if (passing == CommentPassing::JsonMember && !row.empty() && row.back() == '}') {
            row.remove_suffix(1);
            text.append(row) += ",\"comment\":" + JsonString(comment) + "}\n";
        } else {
            text.append(row) += " " + comment + "\n";
        }
    }
    return text + output.substr(start);
}

namespace {

// A round is shared out among at most linesPerJob / SliceDivisor lines per
// thread, so that a short input is not spread thinner than starting a
// thread is worth.
constexpr std::size_t SliceDivisor = 32;

// Bytes read from a stream at a time: from the first block on, each twice
// the one before up to the last (a short input touches little memory).
constexpr std::size_t FirstReadBlock = 4 << 10;
constexpr std::size_t ReadBlock = 64 << 10;

// A line's text or answer that held more than this keeps no memory once it
// is done with: the slots of a round are reused.
constexpr std::size_t KeptCapacity = 64 << 10;

bool IsFieldSeparator(char c) {
    return c == '\t' || c == ';';
}

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

struct NumberedLine {
    long number = 0;
    std::string text;           // without its comment
    std::string comment;        // from the delimiter on, or ""
    std::uint64_t overflow = 0; // the length of a line refused for it, else 0
    bool endless = false;       // the refused line ran on to the end of reading
};

// Answers one line, turning a failure and every message shown into errors.
// A message may quote the line, which may be long or hold control bytes: each
// is cut to an excerpt, so that an error line holds no control byte (a
// message's own line break included) that a terminal would act on.
void Answer(const LineWorker& worker, const BatchOptions& options, std::size_t maxLine,
            const NumberedLine& line, LineOutcome& outcome) {
    outcome.output.clear();
    outcome.rest = {};
    outcome.errors.clear();
    outcome.deferred = false;
    if (line.overflow > 0) {
        outcome.errors.push_back(RefusedLineMessage(line.endless, maxLine));
        return;
    }
    const auto excerpt = [](const std::string& message) {
        return Platform::Excerpt(message, Platform::MessageLength);
    };
    ShownMessages shown;
    try {
        worker(line.number, line.text, outcome);
    } catch (const std::exception& e) {
        outcome.output.clear();
        outcome.rest = {};
        std::string joined;
        for (const std::string& message : shown.Messages())
            joined += (joined.empty() ? "" : "; ") + excerpt(message);
        const std::string failure = excerpt(e.what());
        if (!failure.empty()) joined += (joined.empty() ? "" : "; ") + failure;
        outcome.errors.push_back(joined.empty() ? "Failed" : joined);
        return;
    }
    std::vector<std::string> messages;
    for (const std::string& message : shown.Messages())
        messages.push_back(excerpt(message));
    outcome.errors.insert(outcome.errors.begin(), messages.begin(), messages.end());
    outcome.output = WithComment(outcome.output, line.comment, options.commentPassing);
}

} // namespace

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    if (Trimmed(line).empty()) return fields;
    if (std::any_of(line.begin(), line.end(), IsFieldSeparator)) {
        std::size_t start = 0;
        for (std::size_t i = 0; i <= line.size(); ++i)
            if (i == line.size() || IsFieldSeparator(line[i])) {
                fields.push_back(Trimmed(line.substr(start, i - start)));
                start = i + 1;
            }
        return fields;
    }
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && static_cast<unsigned char>(line[i]) <= ' ')
            ++i;
        const std::size_t start = i;
        while (i < line.size() && static_cast<unsigned char>(line[i]) > ' ')
            ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

bool LineSource::Refill() {
    if (ended_) return false;
    buffer_.erase(0, start_);
    start_ = 0;
    const std::size_t kept = buffer_.size();
    block_ = std::clamp(2 * block_, FirstReadBlock, ReadBlock);
    buffer_.resize(kept + block_);
    errno = 0;
    in_->read(buffer_.data() + kept, static_cast<std::streamsize>(block_));
    const int error = errno;
    buffer_.resize(kept + static_cast<std::size_t>(in_->gcount()));
    if (in_->bad()) {
        error_ = SystemReason(error);
        ended_ = true;
    } else if (buffer_.size() == kept) {
        ended_ = true;
    }
    return buffer_.size() > kept;
}

void LineSource::Refuse() {
    std::uint64_t length = 0;
    for (;;) {
        const std::size_t end = buffer_.find('\n', start_);
        if (end != std::string::npos) {
            length += end - start_;
            start_ = end + 1;
            break;
        }
        length += buffer_.size() - start_;
        buffer_.clear();
        start_ = 0;
        if (length > maxLine_ * EndlessFactor) {
            endless_ = true;
            ended_ = true;
            break;
        }
        if (!Refill()) break;
    }
    overflow_ = length;
}

bool LineSource::Next(std::string& line) {
    overflow_ = 0;
    if (!in_) {
        if (next_ >= lines_.size()) return false;
        line = lines_[next_++];
        return true;
    }
    if (endless_) return false;
    std::size_t searched = start_;
    std::size_t end = buffer_.find('\n', searched);
    while (end == std::string::npos) {
        if (buffer_.size() - start_ > maxLine_) break;
        searched = buffer_.size() - start_;
        if (!Refill()) {
            if (start_ == buffer_.size()) return false; // no last line without an end of line
            end = buffer_.size();
            break;
        }
        end = buffer_.find('\n', searched);
    }
    if (end == std::string::npos || end - start_ > maxLine_) {
        Refuse();
        line.clear();
        return true;
    }
    line.assign(buffer_, start_, end - start_);
    start_ = std::min(end + 1, buffer_.size());
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

void CaptureUnitMessages() {
    Platform::SetMessageSink([](const std::string& text) {
        if (!Platform::CollectMessage(text)) std::cerr << text << '\n';
    });
}

std::string ShownMessages::With(const std::string& failure) const {
    std::string joined;
    for (const std::string& message : Messages())
        joined += (joined.empty() ? "" : "; ") + message;
    if (!failure.empty()) joined += (joined.empty() ? "" : "; ") + failure;
    return joined.empty() ? "Failed" : joined;
}

int RunReportingArguments(const std::string& command, int usageStatus,
                          const std::function<int()>& body) {
    std::string message;
    {
        ShownMessages shown;
        try {
            return body();
        } catch (const LineError& e) {
            message = shown.With(e.what());
        } catch (const std::invalid_argument& e) {
            message = shown.With(e.what());
        } catch (const Platform::FloatFault& e) {
            message = shown.With(e.what());
        }
    }
    std::cerr << "geomark-cli: " << command << ": "
              << Platform::Excerpt(message, Platform::MessageLength) << '\n';
    return usageStatus;
}

int DefaultJobs() {
#if defined(_WIN32)
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<int>(std::bitset<sizeof process * 8>(process).count());
#elif defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

namespace {

// One round of lines with their outcomes. Its vectors grow to the lines a
// round has held so far (a short input touches little memory) and are
// reused by the rounds after.
struct Round {
    std::vector<NumberedLine> lines;
    std::vector<LineOutcome> outcomes;
    std::size_t capacity = 0;      // lines in a full round
    std::size_t capacityBytes = 0; // input bytes in a full round
    std::size_t count = 0;
    std::size_t from = 0; // the first line not yet answered and written
    bool loaded = false;  // read, and not yet written
    bool last = false;    // the input ended within this round

    void Clear() {
        count = from = 0;
        loaded = last = false;
    }
};

// Keeps line in the round, or drops it (blank, or only a comment).
bool Keep(const BatchOptions& options, NumberedLine& line) {
    line.comment = CutComment(line.text, options.comment);
    return !options.skipBlankLines || line.overflow > 0 || !Trimmed(line.text).empty();
}

// Fills round with the next lines of source; number counts every line read.
void ReadRound(LineSource& source, const BatchOptions& options, long& number, Round& round) {
    round.count = round.from = 0;
    round.loaded = true;
    round.last = false;
    std::size_t bytes = 0;
    std::string text;
    while (round.count < round.capacity && bytes < round.capacityBytes) {
        if (!source.Next(text)) {
            round.last = true;
            return;
        }
        ++number;
        if (round.count == round.lines.size()) round.lines.emplace_back();
        NumberedLine& line = round.lines[round.count];
        line.number = number;
        line.text.swap(text);
        line.overflow = source.Overflow();
        line.endless = source.Endless();
        if (text.capacity() > KeptCapacity) std::string().swap(text);
        if (!Keep(options, line)) continue;
        bytes += line.text.size();
        ++round.count;
    }
}

class Writer {
public:
    Writer(const BatchOptions& options, std::ostream& out, std::ostream& err)
        : options_(options), out_(out), err_(err) {}

    // The outputs of the round's lines from round.from to end go out in one
    // write, their errors line by line; a large answer's memory is freed.
    void Write(Round& round, std::size_t end) {
        text_.clear();
        for (std::size_t i = round.from; i < end; ++i) {
            LineOutcome& outcome = round.outcomes[i];
            if (!outcome.output.empty()) {
                if (!firstOutput_) text_ += options_.separator;
                text_ += outcome.output;
                firstOutput_ = false;
            }
            if (outcome.output.capacity() > KeptCapacity) std::string().swap(outcome.output);
            if (outcome.rest.count > 0) WritePieces(outcome);
            if (outcome.errors.empty()) continue;
            Put();
            for (const std::string& message : outcome.errors)
                err_ << "geomark-cli: line " << round.lines[i].number << ": " << message << '\n';
            ++failures_;
        }
        Put();
        if (text_.capacity() > KeptCapacity) std::string().swap(text_);
        round.from = end;
    }

    // Flushes what is written; false, with the reason, once a write failed.
    bool Flush() {
        if (error_.empty()) {
            errno = 0;
            out_.flush();
            if (!out_) error_ = SystemReason(errno);
        }
        return error_.empty();
    }

    const std::string& Error() const { return error_; }
    long Failures() const { return failures_; }

private:
    void Put() {
        Put(text_);
        text_.clear();
    }

    void Put(const std::string& text) {
        if (!error_.empty()) return;
        errno = 0;
        out_.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out_) error_ = SystemReason(errno);
    }

    // The pieces in turns of up to jobs at once (one when they depend on
    // each other), each turn written in order before the next is made; a
    // failed write ends them.
    void WritePieces(LineOutcome& outcome) {
        Put();
        OutputPieces& pieces = outcome.rest;
        const std::size_t turn =
            pieces.independent ? static_cast<std::size_t>(std::max(1, options_.jobs)) : 1;
        std::vector<std::string> texts(std::min(turn, pieces.count));
        std::vector<std::exception_ptr> faults(texts.size());
        for (std::size_t first = 0; first < pieces.count && error_.empty(); first += turn) {
            const std::size_t made = std::min(turn, pieces.count - first);
            const auto make = [&](std::size_t j) {
                texts[j].clear();
                try {
                    pieces.make(first + j, texts[j]);
                } catch (...) {
                    faults[j] = std::current_exception();
                }
            };
            std::vector<std::thread> threads;
            for (std::size_t j = 1; j < made; ++j)
                threads.emplace_back(make, j);
            make(0);
            for (std::thread& thread : threads)
                thread.join();
            for (std::size_t j = 0; j < made; ++j) {
                if (faults[j]) {
                    outcome.errors.push_back(
                        Platform::Excerpt(Message(faults[j]), Platform::MessageLength));
                    pieces = {};
                    return;
                }
                Put(texts[j]);
            }
        }
        pieces = {}; // what they hold goes now
    }

    static std::string Message(const std::exception_ptr& fault) {
        try {
            std::rethrow_exception(fault);
        } catch (const std::exception& e) {
            return e.what();
        } catch (...) {
            return "Failed";
        }
    }

    const BatchOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    bool firstOutput_ = true;
    long failures_ = 0;
    std::string text_;
    std::string error_; // the reason of the first failed write
};

} // namespace

// The calling thread is job 0: it writes the round before and reads the
// round after the one being answered while the other jobs answer, then
// answers with them. One job starts no thread at all. A round
// whose answers grow past the output budget is answered in parts, each part
// written before the next is answered, so that memory holds at most about
// the budget of answers, however long each answer is.
long RunBatch(LineSource& source, const WorkerFactory& makeWorker, const BatchOptions& options,
              std::ostream& out, std::ostream& err) {
    const std::size_t jobs = static_cast<std::size_t>(std::max(1, options.jobs));
    const std::size_t perJob = std::max<std::size_t>(1, options.linesPerJob);
    const std::size_t leastSlice = std::max<std::size_t>(1, perJob / SliceDivisor);
    const std::size_t outputBudget = std::max<std::size_t>(1, options.outputBytesPerJob) * jobs;
    std::vector<LineWorker> workers;
    Round rounds[2];
    for (Round& round : rounds) {
        round.capacity = perJob * jobs;
        round.capacityBytes = std::max<std::size_t>(1, options.bytesPerJob) * jobs;
    }
    Writer writer(options, out, err);
    long number = 0;
    Round* current = &rounds[0];
    Round* other = &rounds[1];
    ReadRound(source, options, number, *current);
    bool answered = false; // other holds answers left to write
    while (current->from < current->count && writer.Error().empty()) {
        const std::size_t count = current->count;
        if (current->outcomes.size() < count) current->outcomes.resize(count);
        const std::size_t left = count - current->from;
        const std::size_t used = std::min(jobs, (left + leastSlice - 1) / leastSlice);
        while (workers.size() < used)
            workers.push_back(makeWorker());
        // The jobs take the lines in small batches as they come free, so
        // that a few slow lines (an iteration that runs long) hold up no job;
        // they take no more once the answers pass the budget.
        std::atomic<std::size_t> next{current->from};
        std::atomic<std::size_t> outputBytes{0};
        const std::size_t batch = std::max<std::size_t>(1, leastSlice / SliceDivisor);
        const std::size_t maxLine = source.MaxLine();
        const auto answerSlice = [&, current, count, batch](std::size_t job) {
            while (outputBytes.load(std::memory_order_relaxed) < outputBudget) {
                const std::size_t begin = next.fetch_add(batch);
                if (begin >= count) break;
                for (std::size_t i = begin, end = std::min(count, begin + batch); i < end; ++i) {
                    Answer(workers[job], options, maxLine, current->lines[i], current->outcomes[i]);
                    outputBytes.fetch_add(current->outcomes[i].output.size(),
                                          std::memory_order_relaxed);
                }
            }
        };
        std::vector<std::thread> threads;
        for (std::size_t job = 1; job < used; ++job)
            threads.emplace_back(answerSlice, job);
        if (answered) {
            writer.Write(*other, other->count);
            other->Clear();
            answered = false;
        }
        if (!other->loaded && !current->last) ReadRound(source, options, number, *other);
        answerSlice(0);
        for (std::thread& thread : threads)
            thread.join();
        const std::size_t done = std::min(count, next.load());
        if (options.inOrder)
            for (std::size_t i = current->from; i < done; ++i) {
                const NumberedLine& line = current->lines[i];
                LineOutcome& outcome = current->outcomes[i];
                if (outcome.deferred)
                    Answer(options.inOrder, options, maxLine, line, outcome);
                else
                    options.inOrder(line.number, line.text, outcome);
            }
        if (done < count) {
            writer.Write(*current, done);
            continue;
        }
        std::swap(current, other);
        answered = true;
    }
    if (answered) writer.Write(*other, other->count);
    if (!writer.Flush()) throw WriteError(writer.Error());
    if (!source.Error().empty()) throw ReadError(source.Error());
    return writer.Failures();
}

} // namespace GeomarkCli
