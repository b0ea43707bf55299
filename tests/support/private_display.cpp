#include "support/private_display.hpp"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testing_support {

namespace {

bool taken(int number)
{
    struct stat st;
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    return ::stat(socket.c_str(), &st) == 0 || ::stat(lock.c_str(), &st) == 0;
}

} // namespace

PrivateDisplay::PrivateDisplay(const std::string& screen, const std::string& extra)
{
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < 50 && pid_ < 0; ++attempt) {
        int number = 500 + static_cast<int>(random() % 4000);
        if (taken(number))
            continue;
        name_ = ":" + std::to_string(number);
        std::vector<std::string> words{"/usr/bin/Xvfb", name_, "-screen", "0", screen, "-nolisten", "tcp"};
        std::istringstream more(extra);
        for (std::string word; more >> word;)
            words.push_back(word);
        std::vector<char*> argv;
        for (auto& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid;
        int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0)
            throw std::runtime_error("cannot start Xvfb");
        // Ready when a client can connect; gone when another server won
        // the number first.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            int status;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                break;
            }
            if (Display* d = XOpenDisplay(name_.c_str())) {
                XCloseDisplay(d);
                pid_ = pid;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (pid > 0 && pid_ < 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    if (pid_ < 0)
        throw std::runtime_error("no private Xvfb display could be started");
}

PrivateDisplay::~PrivateDisplay()
{
    if (in_use_) {
        if (had_display_)
            ::setenv("DISPLAY", previous_display_.c_str(), 1);
        else
            ::unsetenv("DISPLAY");
    }
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

void PrivateDisplay::use()
{
    if (!in_use_) {
        const char* previous = std::getenv("DISPLAY");
        had_display_ = previous != nullptr;
        previous_display_ = previous ? previous : "";
        in_use_ = true;
    }
    ::setenv("DISPLAY", name_.c_str(), 1);
}

} // namespace testing_support
