// Running the engine on Windows: CreateProcessW with a hidden window and
// pipes for its three standard streams; its output and error streams are
// read to their ends on two short-lived threads while this thread waits.

#include "platform/process.hpp"

#include "core/error.hpp"
#include "platform/windows/command_line.hpp"
#include "platform/windows/handle.hpp"
#include "platform/windows/wide_text.hpp"
#include "platform/windows/windows_error.hpp"

#include <cerrno>
#include <thread>
#include <windows.h>

namespace platform {

using windows::Handle;

namespace {

// A pipe whose one end goes to the child (inheritable) and whose other
// end stays here (not inheritable).
struct Pipe {
    Handle read_end;
    Handle write_end;
};

Pipe make_pipe(bool child_reads)
{
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inheritable, 0))
        throw windows::last_error("cannot make a pipe for the child program");
    Pipe pipe{Handle(read_end), Handle(write_end)};
    HANDLE ours = child_reads ? write_end : read_end;
    if (!SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0))
        throw windows::last_error("cannot make a pipe for the child program");
    return pipe;
}

// What one reader thread brings back.
struct StreamResult {
    std::string bytes;
    DWORD error = 0;
};

void read_to_end(HANDLE handle, bool keep, StreamResult& result) noexcept
{
    char buffer[4096];
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(handle, buffer, sizeof buffer, &count, nullptr)) {
            DWORD error = GetLastError();
            // The child's end closed: that is the end of the stream.
            if (error != ERROR_BROKEN_PIPE)
                result.error = error;
            return;
        }
        if (count == 0)
            return;
        if (keep) {
            try {
                result.bytes.append(buffer, count);
            } catch (...) {
                result.error = ERROR_NOT_ENOUGH_MEMORY;
                keep = false; // drain the rest, so the child never stalls
            }
        }
    }
}

// Joins the reader threads on every way out; if they were never to end
// (this thread failing while the child runs), the child is ended first,
// which closes its ends of the pipes.
class Readers {
public:
    explicit Readers(HANDLE process) : process_(process) {}
    ~Readers()
    {
        if (!finished_ && (output_.joinable() || error_.joinable()))
            TerminateProcess(process_, 1);
        join();
    }
    Readers(const Readers&) = delete;
    Readers& operator=(const Readers&) = delete;

    void start(HANDLE output, HANDLE error_output)
    {
        output_ = std::thread(read_to_end, output, false, std::ref(output_result));
        error_ = std::thread(read_to_end, error_output, true, std::ref(error_result));
    }
    void finish()
    {
        join();
        finished_ = true;
    }

    StreamResult output_result;
    StreamResult error_result;

private:
    void join() noexcept
    {
        if (output_.joinable())
            output_.join();
        if (error_.joinable())
            error_.join();
    }
    HANDLE process_;
    std::thread output_;
    std::thread error_;
    bool finished_ = false;
};

} // namespace

FinishedProcess run_to_end(const std::vector<std::string>& argv)
{
    const std::string program = argv.empty() ? std::string() : argv.front();
    std::wstring command_line = windows::to_wide(windows::join_command_line(argv));

    Pipe input = make_pipe(true);
    Pipe output = make_pipe(false);
    Pipe error_output = make_pipe(false);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = input.read_end.get();
    startup.hStdOutput = output.write_end.get();
    startup.hStdError = error_output.write_end.get();

    // No application name: Windows takes the program from the command
    // line's first, quoted, argument. The environment and current folder
    // are this process's own; no creation flags.
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info))
        throw windows::start_error(GetLastError(), "cannot start '" + program + "'");
    Handle process(info.hProcess);
    Handle thread(info.hThread);
    thread.reset();

    // Only the child holds its ends now, so the streams end when it does.
    input.read_end.reset();
    output.write_end.reset();
    error_output.write_end.reset();
    // Nothing is ever written to its input.
    input.write_end.reset();

    Readers readers(process.get());
    readers.start(output.read_end.get(), error_output.read_end.get());
    readers.finish();

    if (WaitForSingleObject(process.get(), INFINITE) == WAIT_FAILED)
        throw windows::last_error("cannot wait for '" + program + "'");
    DWORD exit_code = 0;
    if (!GetExitCodeProcess(process.get(), &exit_code))
        throw windows::last_error("cannot read the exit status of '" + program + "'");
    if (readers.output_result.error != 0)
        throw windows::system_error(readers.output_result.error, "cannot read the output of '" + program + "'");
    if (readers.error_result.error != 0)
        throw windows::system_error(readers.error_result.error,
                                    "cannot read the error output of '" + program + "'");

    FinishedProcess finished;
    // The exit code as Windows gave it, 32 bits without sign: a crash code
    // such as 0xC0000005 stays 3221225477.
    finished.exit_status = exit_code;
    finished.error_output = std::move(readers.error_result.bytes);
    return finished;
}

} // namespace platform
