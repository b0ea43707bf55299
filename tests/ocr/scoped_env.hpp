/*
 * Each change first records the variable's present state in a list, and the destructor walks that
 * list backwards. A variable set twice therefore ends with its oldest value, and one that did not
 * exist is removed again.
 */
#pragma once
// Environment variables set for one test and put back as they were.

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace ocr_tests {

class ScopedEnv {
public:
    ScopedEnv() = default;
    ~ScopedEnv()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const std::string& name, const std::string& value)
    {
        save(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string& name)
    {
        save(name);
        ::unsetenv(name.c_str());
    }

private:
    void save(const std::string& name)
    {
        // Copied at once, since the change that follows may invalidate the pointer. An empty
        // optional means unset, which differs from an empty value.
        const char* value = std::getenv(name.c_str());
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace ocr_tests
