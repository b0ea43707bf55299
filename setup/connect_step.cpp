#include "setup/connect_step.hpp"

#include "core/context.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/text_encoding.hpp"
#include "scan/command_file.hpp"
#include "setup/extra_file_names.hpp"
#include "setup/random_content.hpp"

namespace setup {

namespace {

inline constexpr const char* not_connected_line = "Chưa kết nối MT5!!";
inline constexpr const char* ea_connected_line = "EA đã được kết nối";
inline constexpr const char* mt5_connected_line = "Đã kết nối MT5";

using platform::OutputFile;

// Opens (creating or truncating) the command file and closes it empty.
void empty_command_file(const std::string& path)
{
    OutputFile file(path, OutputFile::Mode::CreateOrTruncate);
    file.write(platform::encode_for_text_file(""));
    file.close();
}

// One extra file: opened first, and only then given its fresh content, so
// that a file that cannot be opened costs no draw from the generator.
void write_extra_file(const std::string& random_filepath)
{
    OutputFile random_file(random_filepath, OutputFile::Mode::CreateOrTruncate);
    std::string content = generate_random_content();
    random_file.write(platform::encode_for_text_file(content));
    random_file.close();
}

} // namespace

void create_file()
{
    const std::string file_path = scan::file_path;
    if (file_path.empty()) {
        platform::print_line(not_connected_line);
        return;
    }

    bridge::with_context("emptying the command file", [&] { empty_command_file(file_path); });
    platform::print_line(ea_connected_line);

    const std::string directory = platform::folder_part(file_path);
    for (const std::string& file_name : file_names) {
        const std::string step = "writing the extra file '" + file_name + "'";
        bridge::with_context(step.c_str(),
                             [&] { write_extra_file(platform::join_path(directory, file_name)); });
    }
    platform::print_line(mt5_connected_line);
}

} // namespace setup
