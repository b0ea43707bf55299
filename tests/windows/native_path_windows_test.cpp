// The toolkit's text and Windows paths. Tk's folder chooser on Windows
// turns the UTF-16 name that Windows gives it into Tcl's text, in which a
// character beyond U+FFFF is a surrogate pair, each half written as three
// bytes; the bridge must turn that back into the same name, not refuse it
// as broken UTF-8 nor write it as two characters of its own.

#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/windows/wide_text.hpp"
#include "support/scratch_folder.hpp"
#include "tk/native_path.hpp"

#include <gtest/gtest.h>

#include <windows.h>
#include <tcl.h>

namespace {

using platform::windows::to_wide;
using testing_support::ScratchFolder;

// Tcl's own conversion of a UTF-16 name into its text, as the chooser
// makes its answer.
std::string as_the_chooser_answers(const std::wstring& name)
{
    Tcl_DString out;
    Tcl_WinTCharToUtf(reinterpret_cast<const TCHAR*>(name.c_str()), static_cast<int>(name.size() * sizeof(wchar_t)),
                      &out);
    std::string text(Tcl_DStringValue(&out), static_cast<std::size_t>(Tcl_DStringLength(&out)));
    Tcl_DStringFree(&out);
    return text;
}

TEST(NativePath, ACharacterBeyondTheBasicPlaneReachesTheFileSystemWhole)
{
    ScratchFolder scratch;
    const std::wstring folder = to_wide(scratch.str()) + L"\\Files \U0001F4C8 Người";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));

    const std::string answer = as_the_chooser_answers(folder);
    // The toolkit's form: U+1F4C8 as the halves D83D and DCC8.
    ASSERT_NE(answer.find("\xED\xA0\xBD\xED\xB3\x88"), std::string::npos);

    const std::string path = tk::native_path(answer);
    EXPECT_EQ(path, scratch.str() + "\\Files \xF0\x9F\x93\x88 Ng\xC6\xB0\xE1\xBB\x9Di");

    const std::string command_file = platform::join_path(path, "1_commands.txt");
    platform::OutputFile file(command_file, platform::OutputFile::Mode::CreateOrTruncate);
    file.write("buy,3\r\n");
    file.close();
    EXPECT_EQ(testing_support::read_file(scratch.str() + "\\Files \xF0\x9F\x93\x88 Ng\xC6\xB0\xE1\xBB\x9Di\\1_commands.txt"),
              "buy,3\r\n");
    // Windows' own listing: one file, in the folder of that name.
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*.txt").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::wstring(found.cFileName), L"1_commands.txt");
    FindClose(search);

    // Shown in the entry: the toolkit's text again, the characters of the
    // chooser's answer.
    EXPECT_EQ(tk::toolkit_text(command_file), as_the_chooser_answers(folder + L"\\1_commands.txt"));
}

TEST(NativePath, PlainAndEmptyPathsStayAsTheyAre)
{
    for (const std::string& text : {std::string(), std::string("C:/Users/u/MQL5/Files"), std::string("D:/")}) {
        EXPECT_EQ(tk::native_path(text), text);
        EXPECT_EQ(tk::toolkit_text(text), text);
    }
}

} // namespace
