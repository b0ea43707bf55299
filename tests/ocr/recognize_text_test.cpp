// recognize_text against stand-in engines: the exchange of files, the
// command line, and every way the engine can fail. Each test works in a
// temporary folder of its own, which must be empty again after the call.

#include "core/error.hpp"
#include "scan/ocr.hpp"
#include "scan/temp_folder.hpp"
#include "scoped_env.hpp"
#include "support/scratch_folder.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testing_support::ScratchFolder;
using testing_support::read_file;
using testing_support::write_file;

namespace {

std::string engine(const std::string& name)
{
    return std::string(BRIDGE_TEST_DATA) + "/engines/" + name;
}

// 5 * 3 pixels give 45 bytes, each its index times 17 modulo 256. The rows start with 0, 255 and
// 254, so swapped rows would show. The content is the same at each call, which lets a test compare
// the engine's input with a fresh copy.
scan::RgbImage small_image()
{
    scan::RgbImage image(5, 3);
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = static_cast<std::uint8_t>(i * 17);
    return image;
}

// Whether `text` is `before`, a base name ("tess_" and 8 characters of
// a-z, 0-9 and "_"), then `after`.
bool has_base_name(std::string_view text, std::string_view before, std::string_view after)
{
    constexpr std::size_t length = 13;
    // The exact length is checked first, so that the prefix, the 13 characters of the name and the
    // suffix cannot overlap and the substr calls below stay in range.
    if (text.size() != before.size() + length + after.size() || !text.starts_with(before) || !text.ends_with(after))
        return false;
    std::string_view name = text.substr(before.size(), length);
    if (!name.starts_with("tess_"))
        return false;
    for (char ch : name.substr(5))
        if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_'))
            return false;
    return true;
}

// Splits at "\n" and keeps empty lines, but text after the last "\n" is dropped: "a\n\nb" gives
// "a" and "".
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
        lines.push_back(text.substr(start, at - start));
    return lines;
}

// Gives each test a temporary folder of its own and undoes the two pieces of global state that the
// scan code keeps between calls: the remembered temporary folder and the engine command. Engine
// scripts and their records go to the second folder, so that whatever is found in the first was
// left by the call under test.
class Recognition : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scan code remembers the folder it chose first. Setting TMPDIR alone would leave a
        // folder from an earlier test in use, so the choice is dropped too and made again at the
        // next call.
        env_.set("TMPDIR", temp_.str());
        scan::forget_temp_folder();
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so no later test starts with a remembered path to
        // this test's folder.
        scan::forget_temp_folder();
        scan::tesseract_cmd.clear();
    }

    // What is left in the temporary folder.
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(temp_.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Errors from recognize_text pass through to the test. The command stays set after the call,
    // until TearDown clears it or the next run replaces it.
    std::string run(const std::string& engine_path)
    {
        scan::tesseract_cmd = engine_path;
        return scan::recognize_text(small_image());
    }

    // Declared first and so destroyed last: the variables are put back after both folder objects
    // are gone.
    ocr_tests::ScopedEnv env_;
    ScratchFolder temp_;
    ScratchFolder other_; // for things that must not be in the temporary folder
};

TEST_F(Recognition, ResultsAreReturnedExactlyAsWritten)
{
    struct Case {
        const char* engine;
        std::string text;
    };
    // The layout case holds CR LF pairs, blank lines and a closing form feed, so trimming or
    // newline conversion would show. An empty result file is a valid result and gives an empty
    // string, not an error.
    const Case cases[] = {
        {"warnings.sh", "buy,0.01\n"},
        {"layout.sh", "buy,0.01\r\n\r\n\r\nsell,2\n\n\f"},
        {"empty_result.sh", ""},
        {"extra_files.sh", "buy,0.01\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        EXPECT_EQ(run(engine(c.engine)), c.text);
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

TEST_F(Recognition, StartsTheEngineWithTheExchangeFilesAndNothingElse)
{
    env_.set("ENGINE_RECORD", other_.str());
    EXPECT_EQ(run(engine("record.sh")), "recorded\n");
    EXPECT_EQ(leftovers(), std::vector<std::string>{});

    std::vector<std::string> args = lines_of(read_file(other_.file("args")));
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[0], engine("record.sh"));
    EXPECT_TRUE(has_base_name(args[1], temp_.str() + "/", "_input.PNG")) << args[1];
    // Input and output share one base name: the engine gets the bare name for its output, and the
    // input is that name with "_input.PNG" added.
    EXPECT_EQ(args[2] + "_input.PNG", args[1]);
    EXPECT_EQ(args[3], "txt");

    // The engine ran in our current folder, with our environment (it found
    // ENGINE_RECORD), while the placeholder held the name, and read an
    // empty standard input.
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(read_file(other_.file("cwd")), fs::canonical(cwd).string() + "\n");
    EXPECT_EQ(read_file(other_.file("placeholder")), "present\n");
    EXPECT_EQ(read_file(other_.file("stdin")), "");

    // The input was the image as an 8-bit RGB PNG.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&png, other_.file("input.png").c_str()));
    EXPECT_EQ(png.width, 5u);
    EXPECT_EQ(png.height, 3u);
    png.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(pixels, small_image().pixels);
}

TEST_F(Recognition, EveryCallDrawsItsOwnBaseName)
{
    env_.set("ENGINE_RECORD", other_.str());
    run(engine("record.sh"));
    // Read before the second run, which writes its own record to the same file. Entry 2 is the
    // base name without a suffix.
    std::string first = lines_of(read_file(other_.file("args"))).at(2);
    run(engine("record.sh"));
    std::string second = lines_of(read_file(other_.file("args"))).at(2);
    EXPECT_NE(first, second);
}

TEST_F(Recognition, KeepsTheTemporaryFolderOfItsFirstUse)
{
    env_.set("ENGINE_RECORD", other_.str());
    run(engine("record.sh"));
    // The second call still works in the first folder, although TMPDIR now names another one that
    // is just as usable.
    env_.set("TMPDIR", other_.str());
    run(engine("record.sh"));
    EXPECT_EQ(fs::path(lines_of(read_file(other_.file("args"))).at(2)).parent_path(), temp_.path());
}

TEST_F(Recognition, PlaceholderThatCannotBeCreatedStopsBeforeTheEngine)
{
    // The folder was usable when it was chosen and is gone now.
    const std::string gone = temp_.file("gone");
    fs::create_directory(gone);
    env_.set("TMPDIR", gone);
    scan::forget_temp_folder();
    // This call makes the choice while the folder still exists. Without it the folder would first
    // be looked for after its removal, and the test would no longer reach the failing placeholder.
    ASSERT_EQ(scan::temp_folder(), gone);
    fs::remove(gone);

    env_.set("ENGINE_RECORD", other_.str());
    try {
        run(engine("record.sh"));
        ADD_FAILURE() << "no error";
    } catch (const bridge::SystemError& error) {
        EXPECT_EQ(error.error_number(), ENOENT);
        // The path in the message ends right after the base name: the placeholder is the first
        // file made, and it carries no suffix.
        EXPECT_TRUE(has_base_name(error.what(), "cannot open file '" + gone + "/",
                                  "' for writing: No such file or directory"))
            << error.what();
    }
    EXPECT_FALSE(fs::exists(other_.file("args")));
}

TEST_F(Recognition, MissingEngine)
{
    write_file(other_.file("plain-file"), "");
    // The system reports the first two as ENOENT and the third as ENOTDIR; all three must come out
    // as the same "not installed" error.
    const std::string paths[] = {
        other_.file("no-engine"),
        other_.file("missing-folder") + "/tesseract",
        other_.file("plain-file") + "/tesseract", // a file where a folder should be
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        try {
            run(path);
            ADD_FAILURE() << "no error";
        } catch (const bridge::TesseractNotFoundError& error) {
            EXPECT_STREQ(error.what(), (path + " is not installed or it's not in your PATH. "
                                               "See README file for more information.")
                                           .c_str());
        }
        // The exchange files are removed even when no engine could be started.
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

// Only a missing program counts as "not installed". A program that is there but cannot be run
// keeps the system's error number and text.
TEST_F(Recognition, EngineThatCannotStartForAnotherReason)
{
    const std::string not_executable = other_.file("not-executable");
    write_file(not_executable, "#!/bin/sh\nexit 0\n");
    ::chmod(not_executable.c_str(), 0644);
    // Executable, but without a "#!" line, so the kernel refuses it with ENOEXEC. A start that
    // fell back to the shell, as execvp does, would hide this.
    const std::string not_a_program = other_.file("not-a-program");
    write_file(not_a_program, "this is no program\n");
    ::chmod(not_a_program.c_str(), 0755);

    struct Case {
        std::string path;
        int error_number;
    };
    const Case cases[] = {
        {not_executable, EACCES},
        {other_.str(), EACCES}, // a folder
        {not_a_program, ENOEXEC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            run(c.path);
            ADD_FAILURE() << "no error";
        } catch (const bridge::SystemError& error) {
            EXPECT_EQ(error.error_number(), c.error_number);
            EXPECT_EQ(std::string(error.what()), "cannot start '" + c.path + "': " + std::strerror(c.error_number));
        }
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

TEST_F(Recognition, EngineFailures)
{
    struct Case {
        const char* engine;
        int status;
        std::string what;
    };
    // An ordinary exit gives its code and a signal gives its negated number, here -9. The text is
    // quoted with single quotes unless the message holds one itself, as 'eng' does in the first
    // case; then double quotes are used.
    const Case cases[] = {
        {"two_error_lines.sh", 1,
         "(1, \"Error opening data file /usr/share/tessdata/eng.traineddata Failed loading language 'eng'\")"},
        {"killed.sh", -9, "(-9, 'about to be killed')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        try {
            run(engine(c.engine));
            ADD_FAILURE() << "no error";
        } catch (const bridge::TesseractError& error) {
            EXPECT_EQ(error.status(), c.status);
            EXPECT_EQ(error.what(), c.what);
        }
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

// The error output becomes one line: split at every line break a Unicode
// text knows, joined with one blank, trimmed.
TEST_F(Recognition, ErrorMessageIsTheErrorOutputOnOneLine)
{
    struct Case {
        std::string error_output;
        std::string message;
    };
    // In the second case ten breaks separate eleven letters, and the CR LF pair counts as one of
    // them. Its literal is split after \x1c because the letter f would otherwise be read as
    // another hex digit. A tab is no line break and stays as it is.
    const Case cases[] = {
        {"first\nsecond\n", "first second"},
        {"a\r\nb\rc\vd\fe\x1c" "f\x1dg\x1eh\u0085i\u2028j\u2029k", "a b c d e f g h i j k"},
        {"a\n\nb", "a  b"},                       // a blank line leaves two blanks
        {"\n\n  Error: no input\u00a0\n\n", "Error: no input"}, // trimmed at both ends
        {"", ""},
        {"x\u200b\n", "x\u200b"}, // the zero-width space is no white space
        {"tab\there", "tab\there"},
    };
    const std::string error_file = other_.file("error-output");
    env_.set("ENGINE_ERROR_FILE", error_file);
    // With a failing status even an empty error output must raise the error, then with an empty
    // message.
    env_.set("ENGINE_STATUS", "2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error_output);
        write_file(error_file, c.error_output);
        try {
            run(engine("error_output.sh"));
            ADD_FAILURE() << "no error";
        } catch (const bridge::TesseractError& error) {
            EXPECT_EQ(error.status(), 2);
            EXPECT_EQ(error.message(), c.message);
        }
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
    }
}

TEST_F(Recognition, InvalidUtf8IsADecodingError)
{
    try {
        run(engine("invalid_result.sh"));
        ADD_FAILURE() << "no error";
    } catch (const bridge::DecodeError& error) {
        // The engine's result is a file, so the message names it; the error output checked further
        // down came through a pipe and has no name to give.
        EXPECT_TRUE(has_base_name(error.what(), "cannot decode the OCR engine's result '" + temp_.str() + "/",
                                  ".txt': byte 0xff in position 14 is not valid UTF-8"))
            << error.what();
    }
    EXPECT_EQ(leftovers(), std::vector<std::string>{});

    try {
        run(engine("invalid_error_output.sh"));
        ADD_FAILURE() << "no error";
    } catch (const bridge::DecodeError& error) {
        EXPECT_STREQ(error.what(),
                     "cannot decode the OCR engine's error output: byte 0xff in position 12 is not valid UTF-8");
    }
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(Recognition, MissingResultIsTheFileSystemsError)
{
    try {
        run(engine("no_result.sh"));
        ADD_FAILURE() << "no error";
    } catch (const bridge::SystemError& error) {
        // Unlike an empty result file, a result that was not written is an error, and it comes
        // from opening the file rather than from the engine's status.
        EXPECT_EQ(error.error_number(), ENOENT);
        EXPECT_TRUE(has_base_name(error.what(), "cannot open file '" + temp_.str() + "/",
                                  ".txt' for reading: No such file or directory"))
            << error.what();
    }
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// A pipe on Linux holds 64 KiB by default, far less than the engine writes here. Waiting for its
// exit before reading would block both sides for good, so a regression shows as a test that hangs.
TEST_F(Recognition, BothStreamsAreDrainedTogether)
{
    try {
        run(engine("floods.sh"));
        ADD_FAILURE() << "no error";
    } catch (const bridge::TesseractError& error) {
        EXPECT_EQ(error.status(), 3);
        // 1 MiB of "err\n" lines, joined by blanks; the last line is cut.
        EXPECT_EQ(error.message().size(), 1048576u - 1);
        EXPECT_EQ(error.message().substr(0, 12), "err err err ");
    }
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// A clean-up that cannot delete a file fails the call, in place of the
// error already under way. The engine leaves a folder under the base name,
// which no file deletion removes.
TEST_F(Recognition, FailedDeleteReplacesTheErrorUnderWay)
{
    // The script's $2 is the base name, so the folder becomes one of the names the clean-up looks
    // for. Exiting with 1 ensures that an engine error is already under way when the clean-up
    // fails.
    const std::string script = other_.file("leaves_folder.sh");
    write_file(script, "#!/bin/sh\nmkdir \"$2.d\"\necho 'engine failed' >&2\nexit 1\n");
    ::chmod(script.c_str(), 0755);
    try {
        run(script);
        ADD_FAILURE() << "no error";
    } catch (const bridge::TesseractError&) {
        ADD_FAILURE() << "the engine's error was not replaced";
    } catch (const bridge::SystemError& error) {
        // Linux answers EISDIR when a folder is deleted as if it were a file.
        EXPECT_EQ(error.error_number(), EISDIR);
        EXPECT_TRUE(has_base_name(error.what(), "cannot delete file '" + temp_.str() + "/", ".d': Is a directory"))
            << error.what();
    }
    // Everything else was still deleted.
    std::vector<std::string> left = leftovers();
    // One failed delete does not stop the clean-up: the placeholder and the input are gone. The
    // count must hold before the first entry is read.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].ends_with(".d"));
}

} // namespace
