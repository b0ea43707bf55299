// "Another program" for the end-to-end tests: a plain window that shows the
// lines of a text file in an ordinary UI font, as a trading platform's alert
// box would, and shows the file anew whenever it changes.
//
//   alert_window <text file> <title>

#include "tk/interp.hpp"

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string read(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    tk::Interp interp(argv[0]);
    const char* path = argv[1];
    interp.eval({"wm", "title", ".", argv[2]});
    interp.eval({"wm", "geometry", ".", "+100+100"});
    interp.eval({".", "configure", "-bg", "white"});
    interp.eval({"label", ".text", "-bg", "white", "-fg", "black", "-justify", "left", "-font",
                 "{DejaVu Sans} 16", "-padx", "20", "-pady", "20", "-text", read(path)});
    interp.eval({"pack", ".text", "-anchor", "w"});

    std::string shown = read(path);
    std::string poll;
    poll = interp.command("poll_alert_text", [&] {
        std::string now = read(path);
        if (now != shown) {
            shown = now;
            interp.eval({".text", "configure", "-text", shown});
        }
        interp.after(100, poll);
    });
    interp.after(100, poll);
    interp.main_loop();
    return 0;
}
