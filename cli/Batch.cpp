// SPDX-License-Identifier: MIT
// geomark-cli, batch layer: lines read in rounds of a few thousand per job;
// each job answers a contiguous slice of the round on its own thread; the
// round is then written out in order before the next is read.
#include "Batch.h"

#include "Platform.h"

#include <algorithm>
#include <iostream>
#include <ostream>
#include <thread>

namespace GeomarkCli {

namespace {

// A round is shared out among at most linesPerJob / SliceDivisor lines per
// thread, so that a short input is not spread thinner than starting a
// thread is worth.
constexpr std::size_t SliceDivisor = 32;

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
    outcome.errors.clear();
    std::vector<std::string> shown;
    shownMessages = &shown;
    std::string failure;
    bool failed = false;
    try {
        worker(line.number, line.text, outcome);
    } catch (const std::exception& e) {
        failed = true;
        failure = e.what();
    }
    shownMessages = nullptr;
    if (failed) {
        outcome.output.clear();
        if (!failure.empty()) shown.push_back(failure);
        std::string joined;
        for (const std::string& message : shown)
            joined += (joined.empty() ? "" : "; ") + message;
        outcome.errors.insert(outcome.errors.begin(), joined.empty() ? "Failed" : joined);
    } else {
        outcome.errors.insert(outcome.errors.begin(), shown.begin(), shown.end());
    }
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

bool LineSource::Next(std::string& line) {
    if (!in_) {
        if (next_ >= lines_.size()) return false;
        line = lines_[next_++];
        return true;
    }
    if (!std::getline(*in_, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

void CaptureUnitMessages() {
    Platform::SetMessageSink([](const std::string& text) {
        if (shownMessages)
            shownMessages->push_back(text);
        else
            std::cerr << text << '\n';
    });
}

int DefaultJobs() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

namespace {

// One round of lines with their outcomes.
struct Round {
    std::vector<NumberedLine> lines;
    std::vector<LineOutcome> outcomes;
    std::size_t count = 0;
    bool last = false; // the input ended within this round
};

// Fills round with the next lines of source; number counts every line read.
void ReadRound(LineSource& source, bool skipBlankLines, long& number, Round& round) {
    round.count = 0;
    round.last = false;
    std::string text;
    while (round.count < round.lines.size()) {
        if (!source.Next(text)) {
            round.last = true;
            return;
        }
        ++number;
        if (skipBlankLines && Trimmed(text).empty()) continue;
        round.lines[round.count].number = number;
        round.lines[round.count].text.swap(text);
        ++round.count;
    }
}

class Writer {
public:
    Writer(const BatchOptions& options, std::ostream& out, std::ostream& err)
        : options_(options), out_(out), err_(err) {}

    void Write(const Round& round) {
        for (std::size_t i = 0; i < round.count; ++i) {
            const LineOutcome& outcome = round.outcomes[i];
            if (!outcome.output.empty()) {
                if (!firstOutput_) out_ << options_.separator;
                out_ << outcome.output;
                firstOutput_ = false;
            }
            for (const std::string& message : outcome.errors)
                err_ << "geomark-cli: line " << round.lines[i].number << ": " << message << '\n';
            if (!outcome.errors.empty()) ++failures_;
        }
    }

    long Failures() const { return failures_; }

private:
    const BatchOptions& options_;
    std::ostream& out_;
    std::ostream& err_;
    bool firstOutput_ = true;
    long failures_ = 0;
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
    for (Round& round : rounds) {
        round.lines.resize(perJob * jobs);
        round.outcomes.resize(perJob * jobs);
    }
    Writer writer(options, out, err);
    long number = 0;
    Round* current = &rounds[0];
    Round* other = &rounds[1];
    ReadRound(source, options.skipBlankLines, number, *current);
    bool written = true; // other holds nothing left to write
    while (current->count > 0) {
        const std::size_t count = current->count;
        const std::size_t used = std::min(jobs, (count + leastSlice - 1) / leastSlice);
        while (workers.size() < used)
            workers.push_back(makeWorker());
        const auto answerSlice = [&workers, current, count, used](std::size_t job) {
            const std::size_t begin = count * job / used, end = count * (job + 1) / used;
            for (std::size_t i = begin; i < end; ++i)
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
        std::swap(current, other);
        written = false;
    }
    if (!written) writer.Write(*other);
    out.flush();
    return writer.Failures();
}

} // namespace GeomarkCli
