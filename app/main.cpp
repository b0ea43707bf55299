// The alert bridge: reads trade alerts off the screen under its capture
// frame and hands them to a MetaTrader 5 Expert Advisor through a command
// file. Command-line arguments are ignored.

#include "app/startup.hpp"

int main(int, char** argv)
{
    return app::run(argv[0], app::fixed_values());
}
