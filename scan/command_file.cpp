#include "scan/command_file.hpp"

#include "core/error.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/text_encoding.hpp"
#include "text/quoted.hpp"

namespace scan {

std::string file_path;

CommandFileBytes encode_command_lines(const std::vector<std::string>& lines)
{
    CommandFileBytes out;
    for (const std::string& entry : lines) {
        try {
            // CR LF is written explicitly: on POSIX no text mode adds it.
            out.bytes += platform::encode_for_text_file(entry + "\r\n");
        } catch (const bridge::EncodeError&) {
            out.unencodable = std::current_exception();
            break;
        }
    }
    return out;
}

void save_to_file(const std::vector<std::string>& valid_entries)
{
    if (file_path.empty() || valid_entries.empty()) {
        platform::print_line(no_command_line);
        return;
    }

    const CommandFileBytes content = encode_command_lines(valid_entries);
    // A failure to open leaves the file as it was, whatever the encoding
    // found: the open comes first for the file, so its error is the one
    // that counts.
    platform::OutputFile file(file_path, platform::OutputFile::Mode::CreateOrTruncate);
    if (!content.bytes.empty())
        file.write(content.bytes); // a failure here closes the file quietly on the way out
    file.close();
    if (content.unencodable)
        std::rethrow_exception(content.unencodable);

    platform::print_line("EA đã thực hiện lệnh " + text::list_notation(valid_entries) + ", lệnh sẽ không bị lặp lại");
}

} // namespace scan
