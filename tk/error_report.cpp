/*
 * Turns a caught exception into report text. A recursive walk peels off the nested contexts,
 * collecting one step for each, until it meets the error at the core, which supplies the last
 * line. The public functions differ in how much of that walk they keep: the last line alone, the
 * whole trace, or the trace under a header.
 */
#include "tk/error_report.hpp"

#include "core/context.hpp"
#include "core/error.hpp"

#include <cxxabi.h>
#include <memory>
#include <new>
#include <typeinfo>
#include <vector>

namespace tk {

namespace {

// Falls back to the raw type name when demangling fails. The demangler allocates its result with
// malloc, hence std::free as the deleter.
std::string demangled(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// Walks a chain of nested exceptions, outermost first. Contexts give trace
// lines; the first other exception ends the walk and gives the last line.
void unwind(std::exception_ptr error, std::vector<std::string>& steps, std::string& last)
{
    try {
        // An exception_ptr can't be inspected directly; rethrowing it lets the catch clauses sort
        // it by type.
        std::rethrow_exception(error);
    } catch (const bridge::Context& context) {
        steps.push_back(std::string("while ") + context.what());
        try {
            // Throws the nested exception if there is one. If not, it returns and the context
            // itself is the innermost, so the fallback text below is used.
            std::rethrow_if_nested(context);
        } catch (...) {
            unwind(std::current_exception(), steps, last);
            return;
        }
        last = "Error: (no further detail)";
    } catch (const bridge::Error& e) {
        last = std::string(e.kind()) + ": " + e.what();
    } catch (const std::bad_alloc&) {
        last = "MemoryError: out of memory";
    } catch (const std::exception& e) {
        last = demangled(typeid(e)) + ": " + e.what();
    } catch (...) {
        last = "Error: an unknown error";
    }
}

} // namespace

std::string format_trace(std::exception_ptr error)
{
    std::vector<std::string> steps;
    std::string last;
    unwind(error, steps, last);
    std::string out;
    for (const auto& step : steps)
        out += "  " + step + "\n";
    out += last + "\n";
    return out;
}

std::string describe_error(std::exception_ptr error)
{
    std::vector<std::string> steps;
    std::string last;
    unwind(error, steps, last);
    return last;
}

std::string format_error_report(std::string_view callback_name, std::exception_ptr error)
{
    std::string out = "Callback failed: " + std::string(callback_name) + "\n";
    out += "  in " + std::string(callback_name) + "\n";
    out += format_trace(error);
    return out;
}

} // namespace tk
