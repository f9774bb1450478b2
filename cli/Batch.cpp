// SPDX-License-Identifier: MIT
// geomark-cli, batch layer: lines read in rounds of a few thousand per job;
// each job answers a contiguous slice of the round on its own thread; the
// round is then written out in order before the next is read.
#include "Batch.h"

#include "Platform.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <iostream>
#include <ostream>
#include <thread>

namespace GeomarkCli {

namespace {

// A round is shared out among at most linesPerJob / SliceDivisor lines per
// thread, so that a short input is not spread thinner than starting a
// thread is worth.
constexpr std::size_t SliceDivisor = 32;

// Bytes read from a stream at a time.
constexpr std::size_t ReadBlock = 1 << 20;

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

// The messages shown on this thread while its current line is answered.
thread_local std::vector<std::string>* shownMessages = nullptr;

struct NumberedLine {
    long number = 0;
    std::string text;
};

// Answers one line, turning a failure and every message shown into errors.
void Answer(const LineWorker& worker, const NumberedLine& line, LineOutcome& outcome) {
    outcome.output.clear();
    outcome.rest = {};
    outcome.errors.clear();
    outcome.deferred = false;
    ShownMessages shown;
    try {
        worker(line.number, line.text, outcome);
    } catch (const std::exception& e) {
        outcome.output.clear();
        outcome.rest = {};
        outcome.errors.push_back(shown.With(e.what()));
        return;
    }
    outcome.errors.insert(outcome.errors.begin(), shown.Messages().begin(), shown.Messages().end());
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
    buffer_.erase(0, start_);
    start_ = 0;
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + ReadBlock);
    in_->read(buffer_.data() + kept, static_cast<std::streamsize>(ReadBlock));
    buffer_.resize(kept + static_cast<std::size_t>(in_->gcount()));
    return buffer_.size() > kept;
}

bool LineSource::Next(std::string& line) {
    if (!in_) {
        if (next_ >= lines_.size()) return false;
        line = lines_[next_++];
        return true;
    }
    std::size_t end = buffer_.find('\n', start_);
    while (end == std::string::npos) {
        const std::size_t searched = buffer_.size() - start_;
        if (!Refill()) {
            if (start_ == buffer_.size()) return false; // no last line without an end of line
            end = buffer_.size();
            break;
        }
        end = buffer_.find('\n', searched);
    }
    line.assign(buffer_, start_, end - start_);
    start_ = std::min(end + 1, buffer_.size());
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

ShownMessages::ShownMessages() : outer_(shownMessages) {
    shownMessages = &messages_;
}

ShownMessages::~ShownMessages() {
    shownMessages = outer_;
}

std::string ShownMessages::With(const std::string& failure) const {
    std::string joined;
    for (const std::string& message : messages_)
        joined += (joined.empty() ? "" : "; ") + message;
    if (!failure.empty()) joined += (joined.empty() ? "" : "; ") + failure;
    return joined.empty() ? "Failed" : joined;
}

void CaptureUnitMessages() {
    Platform::SetMessageSink([](const std::string& text) {
        if (shownMessages)
            shownMessages->push_back(text);
        else
            std::cerr << text << '\n';
    });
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
    std::cerr << "geomark-cli: " << command << ": " << message << '\n';
    return usageStatus;
}

int DefaultJobs() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

namespace {

// One round of lines with their outcomes. Its vectors grow to the lines a
// round has held so far (a short input touches little memory) and are
// reused by the rounds after.
struct Round {
    std::vector<NumberedLine> lines;
    std::vector<LineOutcome> outcomes;
    std::size_t capacity = 0; // lines in a full round
    std::size_t count = 0;
    bool last = false; // the input ended within this round
};

// Fills round with the next lines of source; number counts every line read.
void ReadRound(LineSource& source, bool skipBlankLines, long& number, Round& round) {
    round.count = 0;
    round.last = false;
    std::string text;
    while (round.count < round.capacity) {
        if (!source.Next(text)) {
            round.last = true;
            return;
        }
        ++number;
        if (skipBlankLines && Trimmed(text).empty()) continue;
        if (round.count == round.lines.size()) round.lines.emplace_back();
        round.lines[round.count].number = number;
        round.lines[round.count].text.swap(text);
        ++round.count;
    }
}

class Writer {
public:
    Writer(const BatchOptions& options, std::ostream& out, std::ostream& err)
        : options_(options), out_(out), err_(err) {}

    // The round's outputs go out in one write, its errors line by line; a
    // line's pieces go out one write each as they are made.
    void Write(Round& round) {
        text_.clear();
        for (std::size_t i = 0; i < round.count; ++i) {
            LineOutcome& outcome = round.outcomes[i];
            if (!outcome.output.empty()) {
                if (!firstOutput_) text_ += options_.separator;
                text_ += outcome.output;
                firstOutput_ = false;
            }
            if (outcome.rest.count > 0) WritePieces(outcome);
            if (outcome.errors.empty()) continue;
            Flush();
            for (const std::string& message : outcome.errors)
                err_ << "geomark-cli: line " << round.lines[i].number << ": " << message << '\n';
            ++failures_;
        }
        Flush();
    }

    long Failures() const { return failures_; }

private:
    void Flush() {
        out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }

    // The pieces in turns of up to jobs at once (one when they depend on
    // each other), each turn written in order before the next is made.
    void WritePieces(LineOutcome& outcome) {
        Flush();
        OutputPieces& pieces = outcome.rest;
        const std::size_t turn =
            pieces.independent ? static_cast<std::size_t>(std::max(1, options_.jobs)) : 1;
        std::vector<std::string> texts(std::min(turn, pieces.count));
        std::vector<std::exception_ptr> faults(texts.size());
        for (std::size_t first = 0; first < pieces.count; first += turn) {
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
                    outcome.errors.push_back(Message(faults[j]));
                    pieces = {};
                    return;
                }
                out_.write(texts[j].data(), static_cast<std::streamsize>(texts[j].size()));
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
};

} // namespace

// The calling thread reads and writes while the jobs answer: it writes the
// round before and reads the round after the one being answered.
long RunBatch(LineSource& source, const WorkerFactory& makeWorker, const BatchOptions& options,
              std::ostream& out, std::ostream& err) {
    const std::size_t jobs = static_cast<std::size_t>(std::max(1, options.jobs));
    const std::size_t perJob = std::max<std::size_t>(1, options.linesPerJob);
    const std::size_t leastSlice = std::max<std::size_t>(1, perJob / SliceDivisor);
    std::vector<LineWorker> workers;
    Round rounds[2];
    for (Round& round : rounds)
        round.capacity = perJob * jobs;
    Writer writer(options, out, err);
    long number = 0;
    Round* current = &rounds[0];
    Round* other = &rounds[1];
    ReadRound(source, options.skipBlankLines, number, *current);
    bool written = true; // other holds nothing left to write
    while (current->count > 0) {
        const std::size_t count = current->count;
        if (current->outcomes.size() < count) current->outcomes.resize(count);
        const std::size_t used = std::min(jobs, (count + leastSlice - 1) / leastSlice);
        while (workers.size() < used)
            workers.push_back(makeWorker());
        // The jobs take the lines in small batches as they come free, so
        // that a few slow lines (an iteration that runs long) hold up no job.
        std::atomic<std::size_t> next{0};
        const std::size_t batch = std::max<std::size_t>(1, leastSlice / SliceDivisor);
        const auto answerSlice = [&workers, &next, current, count, batch](std::size_t job) {
            for (std::size_t begin; (begin = next.fetch_add(batch)) < count;)
                for (std::size_t i = begin, end = std::min(count, begin + batch); i < end; ++i)
                    Answer(workers[job], current->lines[i], current->outcomes[i]);
        };
        std::vector<std::thread> threads;
        for (std::size_t job = 0; job < used; ++job)
            threads.emplace_back(answerSlice, job);
        if (!written) writer.Write(*other);
        other->count = 0;
        if (!current->last) ReadRound(source, options.skipBlankLines, number, *other);
        for (std::thread& thread : threads)
            thread.join();
        if (options.inOrder)
            for (std::size_t i = 0; i < count; ++i) {
                const NumberedLine& line = current->lines[i];
                LineOutcome& outcome = current->outcomes[i];
                if (outcome.deferred)
                    Answer(options.inOrder, line, outcome);
                else
                    options.inOrder(line.number, line.text, outcome);
            }
        std::swap(current, other);
        written = false;
    }
    if (!written) writer.Write(*other);
    out.flush();
    return writer.Failures();
}

} // namespace GeomarkCli
