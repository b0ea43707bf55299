/*
 * Binds the real functions to a scan's steps by position, in ScanSteps' field order.
 */
#include "scan/capture.hpp"
#include "scan/command_file.hpp"
#include "scan/ocr.hpp"
#include "scan/scan_cycle.hpp"
#include "scan/trade_filter.hpp"

namespace scan {

ScanSteps real_scan_steps()
{
    return ScanSteps{capture_screen_area, recognize_text, extract_valid_trades, save_to_file};
}

} // namespace scan
