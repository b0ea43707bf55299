#pragma once
// Small helpers of the Windows tests.

#include <string>

namespace windows_testing {

// The full path of `name` in the folder of the running test program, where
// the build puts the stand-in engine and the other test programs.
std::string beside_this_program(const std::string& name);

// Sets an environment variable for the life of the object, then puts the
// old value back (or removes it). UTF-8 names and values.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::string old_value_;
    bool had_value_ = false;
};

// Copies a file; throws std::runtime_error when it cannot.
void copy_file(const std::string& from, const std::string& to);

// Makes a folder (the parent must exist); throws std::runtime_error.
void make_folder(const std::string& path);

bool exists(const std::string& path);

} // namespace windows_testing
