// SPDX-License-Identifier: MIT
// geomark-cli, input and output layer: the input a run reads (standard input
// or a file) and the output it writes (standard output or a file that
// appears whole), every read and write checked.
//
// Invariants: a failed read or write is never taken for the end of the data:
// it becomes a ReadError or a WriteError that names the system's reason; an
// output file is replaced only by a run that wrote all of it, and a run that
// fails leaves the file as it was and no temporary behind.
#pragma once

#include <fstream>
#include <iosfwd>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>

namespace GeomarkCli {

// What a failed read says after "read error: ".
class ReadError : public std::runtime_error {
public:
    explicit ReadError(const std::string& reason) : std::runtime_error("read error: " + reason) {}
};

// What a failed write or close says after "write error: ".
class WriteError : public std::runtime_error {
public:
    explicit WriteError(const std::string& reason) : std::runtime_error("write error: " + reason) {}
};

// The system's text for an errno value ("No space left on device"); a value
// of 0 (a failure the system gave no reason for) reads "Input/output error".
std::string SystemReason(int error);

// The input of a run: standard input for "" or "-", else the file at path,
// opened for reading (a ReadError names it when it cannot be).
class Input {
public:
    explicit Input(const std::string& path);
    std::istream& Stream() { return *stream_; }

private:
    std::unique_ptr<std::ifstream> file_;
    std::istream* stream_;
};

// A stream buffer that writes to a file descriptor and keeps the reason of
// the first failed write (or close): std::cout's own buffer loses it.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd_(fd) {}
    ~DescriptorBuffer() override;
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

    // Writes what is buffered and closes the descriptor; false once a write
    // or the close failed. A descriptor that was never open and got nothing
    // to write is no failure.
    bool Close();
    // The system's reason of the first failure, or "".
    const std::string& Error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

private:
    bool Drain();
    bool WriteAll(const char* data, std::size_t size);

    int fd_;
    char buffer_[1 << 16];
    std::size_t used_ = 0;
    std::string error_;
};

// Makes std::cout write through a DescriptorBuffer on standard output.
void CheckStandardOutput();

// Flushes and closes standard output at the end of the program; false, with
// the reason in reason, when a write or the close failed.
bool CloseStandardOutput(std::string& reason);

// The output of a run: standard output for "" or "-", else a temporary file
// beside path that Finish renames over path.
class Output {
public:
    explicit Output(const std::string& path);
    ~Output(); // removes the temporary file of an unfinished run
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    std::ostream& Stream() { return *stream_; }
    // Flushes and closes the file and renames it over path, or flushes
    // standard output. Throws WriteError.
    void Finish();

private:
    std::string path_, temporary_;
    std::unique_ptr<DescriptorBuffer> buffer_;
    std::unique_ptr<std::ostream> file_;
    std::ostream* stream_;
};

} // namespace GeomarkCli
