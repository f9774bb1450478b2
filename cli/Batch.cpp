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

// Lines per job and round: large enough that starting the threads costs
// little, small enough that memory stays flat on any input.
constexpr std::size_t LinesPerJob = 8192;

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

long RunBatch(LineSource& source, const WorkerFactory& makeWorker, const BatchOptions& options,
              std::ostream& out, std::ostream& err) {
    const std::size_t jobs = static_cast<std::size_t>(std::max(1, options.jobs));
    std::vector<LineWorker> workers;
    workers.push_back(makeWorker());
    std::vector<NumberedLine> lines(LinesPerJob * jobs);
    std::vector<LineOutcome> outcomes(lines.size());
    long number = 0, failures = 0;
    bool firstOutput = true;
    std::string text;
    for (;;) {
        std::size_t count = 0;
        while (count < lines.size() && source.Next(text)) {
            ++number;
            if (options.skipBlankLines && Trimmed(text).empty()) continue;
            lines[count].number = number;
            lines[count].text.swap(text);
            ++count;
        }
        if (count == 0) break;

        const std::size_t used = std::min(jobs, (count + 255) / 256);
        while (workers.size() < used)
            workers.push_back(makeWorker());
        const auto answerSlice = [&](std::size_t job) {
            const std::size_t begin = count * job / used, end = count * (job + 1) / used;
            for (std::size_t i = begin; i < end; ++i)
                Answer(workers[job], lines[i], outcomes[i]);
        };
        std::vector<std::thread> threads;
        for (std::size_t job = 1; job < used; ++job)
            threads.emplace_back(answerSlice, job);
        answerSlice(0);
        for (std::thread& thread : threads)
            thread.join();

        for (std::size_t i = 0; i < count; ++i) {
            const LineOutcome& outcome = outcomes[i];
            if (!outcome.output.empty()) {
                if (!firstOutput) out << options.separator;
                out << outcome.output;
                firstOutput = false;
            }
            for (const std::string& message : outcome.errors)
                err << "geomark-cli: line " << lines[i].number << ": " << message << '\n';
            if (!outcome.errors.empty()) ++failures;
        }
        if (count < lines.size()) break;
    }
    out.flush();
    return failures;
}

} // namespace GeomarkCli
