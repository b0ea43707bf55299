/*
 * Wraps the POSIX file calls so that failures surface as exceptions carrying errno and the quoted
 * path. An OutputFile is opened by its constructor, filled by write and finished by close, which
 * is the step that reports a late error; the destructor only cleans up. The free functions hold
 * their descriptor, folder handle or buffer in an owning object, so a throw halfway leaks nothing.
 * Calls interrupted by a signal are retried where files are opened for writing, read or written.
 */
#include "platform/files.hpp"

#include "core/error.hpp"
#include "platform/posix/unique_fd.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string quoted_path(const std::string& path)
{
    return "'" + path + "'";
}

} // namespace

OutputFile::OutputFile(const std::string& path, Mode mode) : path_(path)
{
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    // O_EXCL makes the check for the name and the creation one atomic step, so two programs cannot
    // both create the same file.
    flags |= mode == Mode::CreateNew ? (O_EXCL | O_NOFOLLOW) : O_TRUNC;
    int fd;
    do {
        // The user's umask takes bits away from 0666; a umask of 022 gives 0644.
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw bridge::SystemError(errno, "cannot open file " + quoted_path(path) + " for writing");
    handle_ = fd;
}

OutputFile::OutputFile(OutputFile&& other) noexcept : handle_(other.handle_), path_(std::move(other.path_))
{
    // Without this, both destructors would close the same number, which by then could belong to
    // another file.
    other.handle_ = invalid_handle;
}

OutputFile::~OutputFile()
{
    if (handle_ != invalid_handle)
        ::close(static_cast<int>(handle_));
}

void OutputFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(static_cast<int>(handle_), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw bridge::SystemError(errno, "cannot write file " + quoted_path(path_));
        }
        // The system may take less than it was offered: if it takes 4 of 10 bytes, the loop goes
        // on with the remaining 6. Empty input makes no call at all.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void OutputFile::close()
{
    int fd = static_cast<int>(handle_);
    // Cleared before the close, so that the destructor does not close the number again when this
    // function throws.
    handle_ = invalid_handle;
    // POSIX leaves the descriptor closed even when close() reports an
    // error, so it is never retried.
    if (::close(fd) != 0 && errno != EINTR)
        throw bridge::SystemError(errno, "cannot close file " + quoted_path(path_));
}

bool OutputFile::is_name_taken(int error_number) noexcept
{
    // EEXIST for a file or folder of that name; ELOOP for a symbolic link,
    // which O_NOFOLLOW refuses.
    return error_number == EEXIST || error_number == ELOOP;
}

std::string read_whole_file(const std::string& path)
{
    // Closed on every way out, a std::bad_alloc from the append included.
    posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.is_open())
        throw bridge::SystemError(errno, "cannot open file " + quoted_path(path) + " for reading");
    std::string out;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw bridge::SystemError(errno, "cannot read file " + quoted_path(path));
        }
        // Zero bytes mean the end of the file. The size is never asked for beforehand, so a file
        // that grows during the reading is still read to its end.
        if (n == 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

bool remove_file(const std::string& path)
{
    if (::unlink(path.c_str()) == 0)
        return true;
    // ENOENT also covers a missing folder on the way to the file.
    if (errno == ENOENT)
        return false;
    throw bridge::SystemError(errno, "cannot delete file " + quoted_path(path));
}

std::vector<std::string> list_folder(const std::string& path)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
    if (!dir)
        throw bridge::SystemError(errno, "cannot list folder " + quoted_path(path));
    std::vector<std::string> names;
    // readdir returns null both at the end and on failure; only errno tells them apart, so it must
    // be zero before the loop.
    errno = 0;
    while (dirent* entry = ::readdir(dir.get())) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    }
    if (errno != 0)
        throw bridge::SystemError(errno, "cannot list folder " + quoted_path(path));
    return names;
}

std::string absolute_path(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    // Given a null buffer, glibc's getcwd allocates one of the needed size with malloc, hence
    // std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> cwd(::getcwd(nullptr, 0), std::free);
    if (!cwd)
        throw bridge::SystemError(errno, "cannot find the current folder");
    std::string base = cwd.get();
    if (path.empty() || path == ".")
        return base;
    if (base.back() != '/')
        base += '/';
    // The text is joined, not resolved: "../a" in "/x" gives "/x/../a".
    return base + path;
}

} // namespace platform
