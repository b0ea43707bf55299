#pragma once
// Context lines for the error trace.
//
// `with_context("what was under way", fn)` runs fn; an exception that leaves
// it is wrapped, with std::throw_with_nested, in a Context that names the
// step. The report unwinds the nesting outermost first, so the trace reads
// from the callback down to the error that started it.

#include <exception>
#include <string>
#include <utility>

namespace bridge {

class Context : public std::exception {
public:
    explicit Context(std::string step) : step_(std::move(step)) {}
    const char* what() const noexcept override { return step_.c_str(); }

private:
    std::string step_;
};

template <typename Fn>
decltype(auto) with_context(const char* step, Fn&& fn)
{
    try {
        return std::forward<Fn>(fn)();
    } catch (...) {
        std::throw_with_nested(Context(step));
    }
}

} // namespace bridge
