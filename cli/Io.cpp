// SPDX-License-Identifier: MIT
// geomark-cli, input and output layer.
#include "Io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <utility>

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace GeomarkCli {

namespace {

bool IsStandardStream(const std::string& path) {
    return path.empty() || path == "-";
}

#if defined(_WIN32)
int WriteSome(int fd, const char* data, std::size_t size) {
    // _write counts in unsigned and returns int, so one call takes at most 2^30 bytes; the loop in
    // WriteAll sends the rest.
    return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
int CloseDescriptor(int fd) {
    return _close(fd);
}
#else
long WriteSome(int fd, const char* data, std::size_t size) {
    return static_cast<long>(write(fd, data, size));
}
int CloseDescriptor(int fd) {
    return close(fd);
}
#endif

// Creates a file of a new name beside path, for this process alone; its
// descriptor and name, or a WriteError.
int CreateTemporaryBeside(const std::string& path, std::string& name) {
#if defined(_WIN32)
    const int process = _getpid();
#else
    const int process = static_cast<int>(getpid());
#endif
    // O_EXCL makes the open fail with EEXIST when the name is taken, so a file left by another run
    // is never overwritten; the next number is tried then. For out.csv and process 42 the names
    // run from out.csv.tmp-42-0 to out.csv.tmp-42-100; any other error ends the search at once.
    for (int attempt = 0;; ++attempt) {
        name = path + ".tmp-" + std::to_string(process) + "-" + std::to_string(attempt);
#if defined(_WIN32)
        const int fd =
            _open(name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
        // The mode of a file the user makes: what the umask leaves of 0666.
        const int fd = open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
#endif
        if (fd >= 0) return fd;
        if (errno != EEXIST || attempt == 100) throw WriteError(path + ": " + SystemReason(errno));
    }
}

// Never destroyed: std::cout, which writes through it, is flushed at exit
// after the function-local statics are gone.
DescriptorBuffer& StandardOutputBuffer() {
    static DescriptorBuffer* const buffer = new DescriptorBuffer(1);
    return *buffer;
}

} // namespace

std::string SystemReason(int error) {
    return std::strerror(error == 0 ? EIO : error);
}

Input::Input(const std::string& path) : stream_(&std::cin) {
    if (IsStandardStream(path)) return;
    // Opening a stream need not set errno; cleared first, it cannot hand an older call's reason to
    // the ReadError.
    errno = 0;
    file_ = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*file_) throw ReadError(path + ": " + SystemReason(errno));
    stream_ = file_.get();
}

DescriptorBuffer::~DescriptorBuffer() {
    // After Close fd_ is -1 and nothing is written here. The descriptor itself is closed by Close
    // alone, and a failure at this point has no caller left to hear of it.
    if (fd_ >= 0) Drain();
}

bool DescriptorBuffer::WriteAll(const char* data, std::size_t size) {
    // A write may take only part of the data, so the loop goes on from where it stopped. An
    // earlier failure in error_ stops it before the first byte, so that no later data follows a
    // gap.
    while (size > 0 && error_.empty()) {
        errno = 0;
        const auto written = WriteSome(fd_, data, size);
        if (written < 0 && errno == EINTR) continue;
        // Zero bytes written counts as a failure too, or the loop might never end; with errno
        // still 0 the reason reads as EIO.
        if (written <= 0) {
            error_ = SystemReason(errno);
            break;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return error_.empty();
}

bool DescriptorBuffer::Drain() {
    const bool drained = WriteAll(buffer_, used_);
    // The buffer is emptied even when the write failed: the bytes are lost, but error_ stays set
    // and xsputn refuses all that follows.
    used_ = 0;
    return drained;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
    // No put area is ever set, so single characters arrive here one by one. An eof argument only
    // asks for a flush: 0 stands for success, and eof, which c is here, for failure.
    if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? 0 : c;
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize DescriptorBuffer::xsputn(const char* data, std::streamsize size) {
    if (!error_.empty()) return 0;
    const auto n = static_cast<std::size_t>(size);
    // With 65000 of the 65536 bytes used, 1000 more first drain the buffer and are then copied
    // into it; a block of 70000 is written directly after the drain, which keeps the order of the
    // bytes.
    if (used_ + n > sizeof buffer_) {
        if (!Drain()) return 0;
        if (n >= sizeof buffer_) return WriteAll(data, n) ? size : 0;
    }
    std::memcpy(buffer_ + used_, data, n);
    used_ += n;
    return size;
}

int DescriptorBuffer::sync() {
    return Drain() ? 0 : -1;
}

bool DescriptorBuffer::Close() {
    // fd_ is -1 after the first Close, even one that failed, so a second call closes nothing and
    // gives the same answer.
    if (fd_ < 0) return error_.empty();
    // Taken before Drain, which sets used_ to 0.
    const bool wrote = used_ > 0;
    Drain();
    errno = 0;
    // A descriptor closed before the start, which got nothing, gives EBADF
    // here: nothing was lost.
    if (CloseDescriptor(std::exchange(fd_, -1)) != 0 && (wrote || errno != EBADF) && error_.empty())
        error_ = SystemReason(errno);
    return error_.empty();
}

void CheckStandardOutput() {
    // Output::Finish and CloseStandardOutput take their reason from this buffer, so it has to be
    // in place before a run writes.
    std::cout.rdbuf(&StandardOutputBuffer());
}

bool CloseStandardOutput(std::string& reason) {
    std::cout.flush();
    if (!StandardOutputBuffer().Close()) {
        reason = StandardOutputBuffer().Error();
        return false;
    }
    return true;
}

Output::Output(const std::string& path) : path_(path), stream_(&std::cout) {
    if (IsStandardStream(path)) return;
    // The temporary lies in the directory of path, so the rename in Finish need not cross file
    // systems.
    buffer_ = std::make_unique<DescriptorBuffer>(CreateTemporaryBeside(path, temporary_));
    file_ = std::make_unique<std::ostream>(buffer_.get());
    stream_ = file_.get();
}

Output::~Output() {
    // A name still held here means that Finish was not reached or threw. The stream goes before
    // the buffer it writes through, and the file is closed before it is removed, since Windows
    // does not delete a file held open this way.
    if (!temporary_.empty()) {
        file_.reset();
        buffer_->Close();
        std::remove(temporary_.c_str());
    }
}

void Output::Finish() {
    stream_->flush();
    if (!file_) {
        // Standard output stays open here; CloseStandardOutput closes it at the end of the
        // program.
        if (!*stream_) throw WriteError(StandardOutputBuffer().Error());
        return;
    }
    // The close comes before the rename because it can still report a failed write; path is
    // replaced only once it succeeded.
    if (!buffer_->Close()) throw WriteError(path_ + ": " + buffer_->Error());
    std::error_code error;
    std::filesystem::rename(temporary_, path_, error);
    if (error) throw WriteError(path_ + ": " + error.message());
    // Tells the destructor that there is nothing to remove; a throw above leaves the name set.
    temporary_.clear();
}

} // namespace GeomarkCli
