/*
 * Closes its handle through reset, which the destructor and move assignment share; a moved-from
 * object holds null.
 */
#pragma once
// One owner for a Windows handle: closed by the destructor, never twice.

#include <utility>
#include <windows.h>

namespace platform::windows {

class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) noexcept : handle_(handle) {}
    ~Handle() { reset(); }
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept
    {
        // Without this test a move onto itself would close the handle and then lose it.
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const noexcept { return handle_; }
    // Both values count as empty, because Windows calls differ in which one they return on
    // failure.
    explicit operator bool() const noexcept { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

    void reset() noexcept
    {
        if (*this)
            CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

} // namespace platform::windows
