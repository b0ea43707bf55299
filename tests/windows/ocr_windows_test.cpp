// Text recognition on Windows with a stand-in engine: the image goes to
// the engine as a PNG file in the temporary folder, the engine's result
// comes back as UTF-8 text, its failures show as the bridge's errors, and
// no temporary file outlives the call.

#include "core/error.hpp"
#include "platform/files.hpp"
#include "scan/ocr.hpp"
#include "scan/temp_folder.hpp"
#include "support/scratch_folder.hpp"
#include "support/windows_test_support.hpp"
#include "tk/error_report.hpp"

#include <gtest/gtest.h>

namespace {

using testing_support::ScratchFolder;
using windows_testing::ScopedEnvironment;

class Recognition : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine at a path like the fixed one: blanks in a folder name.
        windows_testing::make_folder(scratch_.str() + "\\Program Files");
        windows_testing::make_folder(scratch_.str() + "\\Program Files\\Tesseract-OCR");
        engine_ = scratch_.str() + "\\Program Files\\Tesseract-OCR\\tesseract.exe";
        windows_testing::copy_file(windows_testing::beside_this_program("stand_in_engine.exe"), engine_);
        windows_testing::make_folder(temp_);
        // Called once TMPDIR names an existing folder, so that a temporary folder settled on in an
        // earlier test is not carried into this one.
        scan::forget_temp_folder();
        scan::tesseract_cmd = engine_;
    }
    // Runs before the members are destroyed, thus while TMPDIR still names this test's folder.
    void TearDown() override { scan::forget_temp_folder(); }

    // Every file left in the temporary folder.
    std::vector<std::string> left_over() const { return platform::list_folder(temp_); }

    // The order of these members matters: they are initialised from top to bottom, temp_ is built
    // from scratch_, and tmpdir_ takes its value from temp_. Destruction runs the other way, so
    // the variable's guard goes before the scratch folder does.
    ScratchFolder scratch_;
    std::string engine_;
    std::string temp_ = scratch_.str() + "\\Tạm thời";
    ScopedEnvironment tmpdir_{"TMPDIR", temp_};
    scan::RgbImage image_{3, 2};
};

TEST_F(Recognition, ReturnsTheEnginesTextExactly)
{
    // The result and the log lie in the scratch folder itself, not in temp_, so they do not count
    // as left-over files.
    const std::string result = scratch_.file("result.txt");
    testing_support::write_file(result, "buy,0.01\r\nĐã bán,2\n\n\f");
    ScopedEnvironment source("STAND_IN_ENGINE_RESULT", result);
    ScopedEnvironment log("STAND_IN_ENGINE_LOG", scratch_.file("engine.log"));
    // CR LF, the blank line and the closing form feed must all survive: the text is neither
    // trimmed nor given other line ends.
    EXPECT_EQ(scan::recognize_text(image_), "buy,0.01\r\nĐã bán,2\n\n\f");
    EXPECT_TRUE(left_over().empty());

    std::string engine_log = testing_support::read_file(scratch_.file("engine.log"));
    EXPECT_NE(engine_log.find("input is png: yes"), std::string::npos) << engine_log;
    // The engine's own log shows what it was given: a PNG inside temp_ whose name starts with
    // "tess_" and ends in "_input.PNG", and "txt" as the argument after the output base.
    EXPECT_NE(engine_log.find("argument 1: " + temp_ + "\\tess_"), std::string::npos) << engine_log;
    EXPECT_NE(engine_log.find("_input.PNG\n"), std::string::npos) << engine_log;
    EXPECT_NE(engine_log.find("argument 3: txt\n"), std::string::npos) << engine_log;
}

TEST_F(Recognition, AMissingEngineIsTesseractNotFound)
{
    // Here the folder exists and only the program is missing; further down the folder is missing
    // too. Windows has separate codes for the two, but both must become the same exception.
    scan::tesseract_cmd = scratch_.str() + "\\Program Files\\Tesseract-OCR\\missing.exe";
    try {
        scan::recognize_text(image_);
        FAIL();
    } catch (const bridge::TesseractNotFoundError& error) {
        EXPECT_EQ(std::string(error.what()),
                  scan::tesseract_cmd
                      + " is not installed or it's not in your PATH. See README file for more information.");
    }
    scan::tesseract_cmd = "C:\\Program Files\\No Such Folder\\tesseract.exe";
    EXPECT_THROW(scan::recognize_text(image_), bridge::TesseractNotFoundError);
    EXPECT_TRUE(left_over().empty());
}

TEST_F(Recognition, AFailingEngineIsTesseractErrorWithItsMessage)
{
    ScopedEnvironment mode("STAND_IN_ENGINE_MODE", "fail");
    try {
        scan::recognize_text(image_);
        FAIL();
    } catch (const bridge::TesseractError& error) {
        EXPECT_EQ(error.status(), 1);
        // The engine writes this on two lines; the message has them joined by one blank, with no
        // line end left at the close.
        EXPECT_EQ(error.message(), "Error in pixReadStream Image file cannot be read");
        EXPECT_EQ(std::string(error.what()), "(1, 'Error in pixReadStream Image file cannot be read')");
    }
    EXPECT_TRUE(left_over().empty());
}

TEST_F(Recognition, AnEngineThatCrashesIsTesseractErrorWithTheCodeWindowsGave)
{
    ScopedEnvironment mode("STAND_IN_ENGINE_MODE", "exit=0xC0000005");
    try {
        scan::recognize_text(image_);
        FAIL();
    } catch (const bridge::TesseractError& error) {
        // 0xC0000005 is 3221225477 without sign; held in a signed 32-bit number it would be
        // -1073741819. The message is whatever the engine had written to its error output, even
        // though that says nothing of the crash.
        EXPECT_EQ(error.status(), 3221225477LL);
        EXPECT_EQ(std::string(error.what()), "(3221225477, 'Estimating resolution as 70')");
        EXPECT_EQ(tk::describe_error(std::current_exception()),
                  "TesseractError: (3221225477, 'Estimating resolution as 70')");
    }
    EXPECT_TRUE(left_over().empty());
}

TEST_F(Recognition, AnEngineThatCannotStartForAnotherReasonIsWindowsOwnError)
{
    // A folder where the program should be: present, so not "not found".
    const std::string folder = scratch_.str() + "\\Program Files\\Tesseract-OCR\\folder.exe";
    windows_testing::make_folder(folder);
    scan::tesseract_cmd = folder;
    try {
        scan::recognize_text(image_);
        FAIL();
    } catch (const bridge::TesseractNotFoundError& error) {
        FAIL() << error.what();
    } catch (const bridge::SystemError& error) {
        const std::string report = tk::describe_error(std::current_exception());
        // Only the start and the end are compared, because the text between them is Windows' own
        // and depends on the system's language. Code 5 is access denied.
        EXPECT_EQ(report.rfind("SystemError: cannot start '" + folder + "': ", 0), 0u) << report;
        EXPECT_NE(report.find(" (Windows error 5)"), std::string::npos) << report;
    }
    EXPECT_TRUE(left_over().empty());
}

TEST_F(Recognition, NoResultFileIsTheFileSystemsError)
{
    ScopedEnvironment mode("STAND_IN_ENGINE_MODE", "no-result");
    try {
        scan::recognize_text(image_);
        FAIL();
    } catch (const bridge::SystemError& error) {
        // The engine did start, so the error is about the result file that could not be found, not
        // about a missing engine.
        EXPECT_EQ(error.error_number(), ENOENT) << error.what();
    }
    EXPECT_TRUE(left_over().empty());
}

TEST_F(Recognition, ResultsThatAreNotUtf8AreADecodingError)
{
    const std::string result = scratch_.file("result.txt");
    // The byte E9 opens a three-byte UTF-8 sequence, but the text ends right after it. Recognition
    // must throw rather than return a damaged string, and still clear its files.
    testing_support::write_file(result, "buy,\xe9");
    ScopedEnvironment source("STAND_IN_ENGINE_RESULT", result);
    EXPECT_THROW(scan::recognize_text(image_), bridge::DecodeError);
    EXPECT_TRUE(left_over().empty());
}

} // namespace
