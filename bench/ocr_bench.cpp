// Figures for recognize_text, printed rather than asserted.
//
//   ocr_bench compare <image.rgb> <width> <height> [runs]
//     recognize_text against the bare engine (`tesseract in.png out txt`)
//     on the same image, in alternating runs; prints the medians.
//   ocr_bench repeat <image.rgb> <width> <height> [count]
//     `count` recognitions in a row; prints resident memory, open
//     descriptors and child processes after the first ten, the first
//     hundred and the last, and what is left of ours in the temporary
//     folder.
//
// OCR_BENCH_ENGINE, when set, names the engine to run instead of the
// installed one.
//
// <image.rgb> holds width * height * 3 bytes of raw RGB.

#include "platform/engine_path.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "scan/ocr.hpp"
#include "scan/png_file.hpp"
#include "scan/temp_folder.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

scan::RgbImage load_rgb(const std::string& path, int width, int height)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    scan::RgbImage image(width, height);
    if (bytes.size() != image.pixels.size())
        throw std::runtime_error(path + " holds " + std::to_string(bytes.size()) + " bytes, not "
                                 + std::to_string(image.pixels.size()));
    std::copy(bytes.begin(), bytes.end(), image.pixels.begin());
    return image;
}

double milliseconds_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The bare engine as a shell would run it: `tesseract in.png out txt`, its
// streams on /dev/null, and a wait for its end.
void run_bare_engine(const std::string& input, const std::string& output_base)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string engine = scan::tesseract_cmd;
    std::string txt = "txt";
    char* argv[] = {engine.data(), const_cast<char*>(input.c_str()), const_cast<char*>(output_base.c_str()),
                    txt.data(), nullptr};
    pid_t pid;
    int error = posix_spawn(&pid, engine.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + engine + ": " + std::strerror(error));
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the bare engine failed");
}

void compare(const scan::RgbImage& image, int runs)
{
    // The bare engine reads the very PNG bytes that recognize_text writes.
    const std::string folder = scan::temp_folder();
    const std::string input = platform::join_path(folder, "ocr_bench_input.png");
    const std::string output_base = platform::join_path(folder, "ocr_bench_output");
    {
        platform::OutputFile file(input, platform::OutputFile::Mode::CreateOrTruncate);
        scan::write_png(image, file);
    }

    std::string bare_text;
    std::string our_text;
    for (int i = 0; i < 3; ++i) { // warm the file cache and the engine's data
        run_bare_engine(input, output_base);
        our_text = scan::recognize_text(image);
    }
    bare_text = platform::read_whole_file(output_base + ".txt");

    std::vector<double> bare, ours;
    for (int i = 0; i < runs; ++i) {
        // Alternate which goes first, so neither always runs on a warmer machine.
        for (int turn = 0; turn < 2; ++turn) {
            bool bare_now = (turn == 0) == (i % 2 == 0);
            Clock::time_point start = Clock::now();
            if (bare_now)
                run_bare_engine(input, output_base);
            else
                scan::recognize_text(image);
            (bare_now ? bare : ours).push_back(milliseconds_since(start));
        }
    }
    platform::remove_file(input);
    platform::remove_file(output_base + ".txt");

    double bare_median = median(bare);
    double our_median = median(ours);
    std::printf("image: %dx%d, %d alternating runs each\n", image.width, image.height, runs);
    std::printf("bare engine     median %8.2f ms  (min %8.2f, max %8.2f)\n", bare_median,
                *std::min_element(bare.begin(), bare.end()), *std::max_element(bare.begin(), bare.end()));
    std::printf("recognize_text  median %8.2f ms  (min %8.2f, max %8.2f)\n", our_median,
                *std::min_element(ours.begin(), ours.end()), *std::max_element(ours.begin(), ours.end()));
    std::printf("ratio recognize_text / bare: %.3f (goal: at most 1.03)\n", our_median / bare_median);
    std::printf("same text as the bare engine: %s\n", our_text == bare_text ? "yes" : "NO");

    // What recognize_text adds around the engine, on its own.
    std::vector<double> encode;
    for (int i = 0; i < 50; ++i) {
        Clock::time_point start = Clock::now();
        std::string bytes = scan::encode_png(image);
        encode.push_back(milliseconds_since(start));
    }
    std::printf("PNG encoding alone: median %.3f ms\n", median(encode));
}

long resident_kib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

int count_entries(const char* folder, const char* prefix = "")
{
    DIR* dir = opendir(folder);
    if (dir == nullptr)
        return -1;
    int count = 0;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != ".." && name.rfind(prefix, 0) == 0)
            ++count;
    }
    closedir(dir);
    return count - (std::strcmp(folder, "/proc/self/fd") == 0 ? 1 : 0); // the listing's own descriptor
}

// Processes whose parent is this one, zombies included.
int child_processes()
{
    DIR* dir = opendir("/proc");
    int count = 0;
    const pid_t self = getpid();
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        char state;
        int parent;
        if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == self)
            ++count;
    }
    closedir(dir);
    return count;
}

struct Snapshot {
    long resident_kib;
    int descriptors;
    int children;
    int our_temp_files;
};

Snapshot snapshot()
{
    return {resident_kib(), count_entries("/proc/self/fd"), child_processes(),
            count_entries(scan::temp_folder().c_str(), "tess_")};
}

void repeat(const scan::RgbImage& image, int count)
{
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(count));
    Snapshot after_ten{};
    Snapshot after_hundred{};
    Clock::time_point begin = Clock::now();
    for (int i = 1; i <= count; ++i) {
        Clock::time_point start = Clock::now();
        scan::recognize_text(image);
        times.push_back(milliseconds_since(start));
        if (i == 10)
            after_ten = snapshot();
        if (i == 100)
            after_hundred = snapshot();
    }
    Snapshot after_all = snapshot();
    std::printf("%d recognitions of a %dx%d image in %.1f s (median %.2f ms each)\n", count, image.width,
                image.height, milliseconds_since(begin) / 1000, median(times));
    std::printf("                        after 10   after 100  after %d\n", count);
    std::printf("resident memory (KiB)   %8ld    %8ld    %8ld\n", after_ten.resident_kib, after_hundred.resident_kib,
                after_all.resident_kib);
    std::printf("open descriptors        %8d    %8d    %8d\n", after_ten.descriptors, after_hundred.descriptors,
                after_all.descriptors);
    std::printf("child processes         %8d    %8d    %8d\n", after_ten.children, after_hundred.children,
                after_all.children);
    std::printf("tess_* files in %s: %d\n", scan::temp_folder().c_str(), after_all.our_temp_files);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s compare|repeat <image.rgb> <width> <height> [runs]\n", argv[0]);
        return 2;
    }
    try {
        // OCR_BENCH_ENGINE puts a stand-in engine in place of the real one,
        // for long runs that look for leaks rather than times.
        const char* engine = std::getenv("OCR_BENCH_ENGINE");
        scan::tesseract_cmd = engine != nullptr ? engine : platform::default_tesseract_cmd;
        std::string mode = argv[1];
        scan::RgbImage image = load_rgb(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
        if (mode == "compare")
            compare(image, argc > 5 ? std::atoi(argv[5]) : 21);
        else if (mode == "repeat")
            repeat(image, argc > 5 ? std::atoi(argv[5]) : 1000);
        else
            throw std::runtime_error("unknown mode " + mode);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "ocr_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
