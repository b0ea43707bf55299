#include "scan/ocr.hpp"

#include "core/error.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/process.hpp"
#include "scan/png_file.hpp"
#include "scan/temp_folder.hpp"
#include "text/utf8.hpp"
#include "text/white_space.hpp"

#include <cerrno>
#include <exception>
#include <vector>

namespace scan {

std::string tesseract_cmd;

namespace {

// The files of one recognition are all named from one base name, which the
// placeholder reserves: it is created as a new file and held open until the
// clean-up, so no other recognition can draw the same name meanwhile.
struct Reservation {
    std::string folder;
    std::string base_name;
    std::string base_path;
    platform::OutputFile placeholder;
};

Reservation reserve_base_name(const std::string& folder)
{
    // With 37^8 names a taken one is rare; the limit only keeps a folder that
    // refuses every name from looping for ever.
    constexpr int attempts = 1000;
    for (int i = 0; i < attempts; ++i) {
        std::string name = random_name("tess_", 8);
        std::string path = platform::join_path(folder, name);
        try {
            platform::OutputFile placeholder(path, platform::OutputFile::Mode::CreateNew);
            return Reservation{folder, std::move(name), std::move(path), std::move(placeholder)};
        } catch (const bridge::SystemError& error) {
            if (!platform::OutputFile::is_name_taken(error.error_number()))
                throw;
        }
    }
    throw bridge::SystemError(EEXIST, "cannot find a free temporary file name in '" + folder + "'");
}

// Closes the placeholder, then deletes every file of the temporary folder
// whose name begins with the base name: the placeholder, the input image,
// the result and whatever else the engine wrote under that name. A file
// that is gone already is passed over; any other failure is thrown once
// every file has been tried.
void clean_up(Reservation& reservation)
{
    std::exception_ptr first_error;
    try {
        if (reservation.placeholder.is_open())
            reservation.placeholder.close();
    } catch (...) {
        first_error = std::current_exception();
    }

    std::vector<std::string> names;
    try {
        names = platform::list_folder(reservation.folder);
    } catch (...) {
        // Still delete the files this call knows of before reporting.
        if (!first_error)
            first_error = std::current_exception();
        const std::string& base = reservation.base_name;
        names = {base, base + "_input.PNG", base + ".txt"};
    }
    for (const std::string& name : names) {
        if (!name.starts_with(reservation.base_name))
            continue;
        try {
            platform::remove_file(platform::join_path(reservation.folder, name));
        } catch (...) {
            if (!first_error)
                first_error = std::current_exception();
        }
    }
    if (first_error)
        std::rethrow_exception(first_error);
}

bool is_line_break(char32_t cp) noexcept
{
    return cp == U'\n' || cp == U'\r' || cp == 0x0B || cp == 0x0C || cp == 0x1C || cp == 0x1D || cp == 0x1E
        || cp == 0x85 || cp == 0x2028 || cp == 0x2029;
}

// The engine's error output as one line: split at every line break (a
// CR LF pair counts as one, and a break at the very end starts no further
// line), the lines joined with one blank each, the whole trimmed.
std::string one_line_message(std::string_view error_output)
{
    std::string joined;
    bool first = true;
    std::size_t line_start = 0;
    std::size_t at = 0;
    const auto end_line = [&](std::size_t line_end) {
        if (!first)
            joined += ' ';
        joined.append(error_output.substr(line_start, line_end - line_start));
        first = false;
    };
    while (at < error_output.size()) {
        text::CodePoint cp = text::decode_at(error_output, at);
        if (cp.valid && is_line_break(cp.value)) {
            end_line(at);
            at += cp.length;
            if (cp.value == U'\r' && at < error_output.size() && error_output[at] == '\n')
                ++at;
            line_start = at;
        } else {
            at += cp.length;
        }
    }
    if (line_start < error_output.size())
        end_line(error_output.size());
    return std::string(text::trim(joined));
}

platform::FinishedProcess run_engine(const std::string& input_path, const std::string& base_path)
{
    try {
        return platform::run_to_end({tesseract_cmd, input_path, base_path, "txt"});
    } catch (const bridge::SystemError& error) {
        if (error.error_number() == ENOENT || error.error_number() == ENOTDIR)
            throw bridge::TesseractNotFoundError(tesseract_cmd);
        throw;
    }
}

// Everything between reserving the base name and the clean-up.
std::string recognize_reserved(const RgbImage& image, const std::string& base_path)
{
    // Created as a new file that is no symbolic link, like the placeholder:
    // nothing planted in a shared temporary folder can redirect the write.
    const std::string input_path = base_path + "_input.PNG";
    platform::OutputFile input(input_path, platform::OutputFile::Mode::CreateNew);
    write_png(image, input);

    platform::FinishedProcess finished = run_engine(input_path, base_path);
    if (finished.exit_status != 0) {
        std::string error_output = text::decode_utf8_strict(finished.error_output, "the OCR engine's error output");
        throw bridge::TesseractError(finished.exit_status, one_line_message(error_output));
    }
    // Warnings on the error output of a successful run are dropped.

    const std::string result_path = base_path + ".txt";
    return text::decode_utf8_strict(platform::read_whole_file(result_path),
                                    "the OCR engine's result '" + result_path + "'");
}

} // namespace

std::string recognize_text(const RgbImage& image)
{
    Reservation reservation = reserve_base_name(temp_folder());
    std::string text;
    try {
        text = recognize_reserved(image, reservation.base_path);
    } catch (...) {
        // An error of the clean-up replaces the one under way.
        clean_up(reservation);
        throw;
    }
    clean_up(reservation);
    return text;
}

} // namespace scan
