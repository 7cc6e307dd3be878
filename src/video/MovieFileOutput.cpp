// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/MovieFileOutput.h"

#include "video/AviErrors.h"

extern "C" {
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vfw {

namespace {

constexpr int BufferSize = 256 * 1024;
// Large blocks go to the kernel in pieces of this size, which it takes in faster than one huge write.
constexpr int WriteSize = 256 * 1024;

int Descriptor(void* opaque) {
    return *static_cast<int*>(opaque);
}

int WritePacket(void* opaque, uint8_t* data, int size) {
    const int fd = Descriptor(opaque);
    int done = 0;
    while (done < size) {
        const ssize_t written =
            ::write(fd, data + done, static_cast<size_t>(std::min(size - done, WriteSize)));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return AVERROR(errno);
        if (written == 0) return AVERROR(EIO);
        done += static_cast<int>(written);
    }
    return size;
}

int64_t Seek(void* opaque, int64_t offset, int whence) {
    const int fd = Descriptor(opaque);
    if ((whence & AVSEEK_SIZE) != 0) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

} // namespace

int32_t MovieFileOutput::Open(const std::string& path, std::unique_ptr<MovieFileOutput>& output) {
    std::unique_ptr<MovieFileOutput> created(new MovieFileOutput);
    // Read access too, for patching the header and repairing a file cut short; a file the user
    // may only write is still written.
    for (int access : {O_RDWR, O_WRONLY}) {
        do {
            created->fd_ = ::open(path.c_str(), access | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        } while (created->fd_ < 0 && errno == EINTR);
        if (created->fd_ >= 0 || errno != EACCES) break;
    }
    if (created->fd_ < 0) return errno == ENOMEM ? AVIERR_MEMORY : AVIERR_FILEOPEN;
    struct stat st {};
    if (::fstat(created->fd_, &st) == 0) {
        created->regular_ = S_ISREG(st.st_mode);
        created->device_ = st.st_dev;
        created->inode_ = st.st_ino;
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(BufferSize));
    if (buffer == nullptr) return AVIERR_MEMORY;
    created->io_ = avio_alloc_context(buffer, BufferSize, 1, &created->fd_, nullptr, WritePacket, Seek);
    if (created->io_ == nullptr) {
        av_free(buffer);
        return AVIERR_MEMORY;
    }
    output = std::move(created);
    return AVIERR_OK;
}

bool MovieFileOutput::Flush() {
    if (io_ == nullptr) return true;
    avio_flush(io_);
    return io_->error >= 0;
}

bool MovieFileOutput::Close() {
    bool ok = true;
    if (io_ != nullptr) {
        avio_flush(io_);
        ok = io_->error >= 0;
        // The context may have replaced its buffer; it is freed apart from the context.
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    if (fd_ >= 0) {
        ok = ::close(fd_) == 0 && ok;
        fd_ = -1;
    }
    return ok;
}

void MovieFileOutput::CloseAndRemove(const std::string& path) {
    Close();
    struct stat st {};
    if (regular_ && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == device_ &&
        st.st_ino == inode_)
        ::unlink(path.c_str());
}

MovieFileOutput::~MovieFileOutput() {
    Close();
}

} // namespace vfw
