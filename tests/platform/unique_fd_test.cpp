// The descriptor owner of the POSIX layer, and the file reader built on it:
// every descriptor is closed exactly once, on every way out.

#include "core/error.hpp"
#include "platform/files.hpp"
#include "platform/posix/unique_fd.hpp"
#include "support/scratch_folder.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::posix::UniqueFd;
using testing_support::ScratchFolder;
using testing_support::write_file;

namespace {

// Asks the kernel whether the number is in use; F_GETFD changes nothing and fails on a closed
// descriptor. It cannot tell who opened it: a number freed and handed out again by a later open
// also reads as open, so probe before opening anything else.
bool is_open(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

// Relies on Linux's /proc. The iterator's own descriptor is listed too, so a count is meaningful
// only against another count taken the same way.
int open_descriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// The caller must close the result or give it to an owner. EXPECT_GE does not stop the test, so a
// failed open still returns -1.
int open_null()
{
    int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    return fd;
}

TEST(UniqueFd, OwnsOneDescriptorAndClosesItOnce)
{
    // Kept as a plain number outside the inner scope, so that it can still be probed once both
    // owners are gone.
    const int raw = open_null();
    {
        UniqueFd owner(raw);
        EXPECT_TRUE(owner.is_open());
        EXPECT_EQ(owner.get(), raw);

        // Moving hands the descriptor on; the old owner holds nothing.
        UniqueFd moved(std::move(owner));
        EXPECT_FALSE(owner.is_open());
        EXPECT_EQ(owner.get(), -1);
        EXPECT_EQ(moved.get(), raw);
        EXPECT_TRUE(is_open(raw));
    }
    EXPECT_FALSE(is_open(raw)) << "the destructor left the descriptor open";
}

TEST(UniqueFd, AssignmentClosesWhatWasHeld)
{
    const int first = open_null();
    const int second = open_null();
    UniqueFd owner(first);
    UniqueFd other(second);
    // Assignment has two duties: close `first`, which nobody else would close, and take over
    // `second` without closing it.
    owner = std::move(other);
    EXPECT_FALSE(is_open(first)) << "the replaced descriptor was not closed";
    EXPECT_TRUE(is_open(second));
    EXPECT_EQ(owner.get(), second);
    EXPECT_FALSE(other.is_open());

    owner.reset();
    EXPECT_FALSE(owner.is_open());
    EXPECT_FALSE(is_open(second)) << "reset left the descriptor open";
    owner.reset(); // nothing held: nothing to close
}

TEST(UniqueFd, ReleaseGivesUpWithoutClosing)
{
    const int raw = open_null();
    {
        UniqueFd owner(raw);
        EXPECT_EQ(owner.release(), raw);
        EXPECT_FALSE(owner.is_open());
    }
    // The owner is destroyed by now and must have left the descriptor alone. Closing it falls to
    // the test.
    EXPECT_TRUE(is_open(raw));
    ::close(raw);
}

TEST(ReadWholeFile, ReadsEveryByteAndLeavesNoDescriptorOpen)
{
    ScratchFolder folder;
    // More than one read's worth, with bytes of every value.
    std::string bytes;
    for (int i = 0; i < 200000; ++i)
        bytes += static_cast<char>(i % 256);
    write_file(folder.file("result.txt"), bytes);
    fs::create_directory(folder.path() / "a folder");

    // Counted after the setup, so that only the reads below can change the number.
    const int before = open_descriptors();
    // Repetition magnifies a leak: one descriptor lost on a single path would raise the final
    // count by ten.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(platform::read_whole_file(folder.file("result.txt")), bytes);
        try {
            platform::read_whole_file(folder.file("missing.txt"));
            ADD_FAILURE() << "a missing file was read";
        } catch (const bridge::SystemError& error) {
            EXPECT_EQ(error.error_number(), ENOENT);
            EXPECT_EQ(std::string(error.what()),
                      "cannot open file '" + folder.file("missing.txt") + "' for reading: No such file or directory");
        }
        // A folder opens, and the first read fails: the error comes after
        // the descriptor exists.
        try {
            platform::read_whole_file(folder.file("a folder"));
            ADD_FAILURE() << "a folder was read";
        } catch (const bridge::SystemError& error) {
            EXPECT_EQ(error.error_number(), EISDIR);
            EXPECT_EQ(std::string(error.what()),
                      "cannot read file '" + folder.file("a folder") + "': Is a directory");
        }
    }
    EXPECT_EQ(open_descriptors(), before);
}

} // namespace
