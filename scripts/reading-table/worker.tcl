# One worker of the reading table, on an X display of its own: its main
# window is the alert window of "another program", a 300x150 pop-up with a
# title line, two or three trade lines and a line of other text. It starts
# the bridge, chooses the command file's folder through the bridge's setup
# window and the toolkit's folder chooser (xdotool, as a person would),
# then for each of its cases and tries shows new lines, puts the frame in
# place, waits for the next scan and reads the command file back.
#
#   wish worker.tcl <bridge> <work folder> <tries> <share> <shares> <results file>
#
# The worker takes the cases whose index modulo <shares> is <share>. Each
# try writes one line to the results file, tab-separated: family, size,
# theme, placement, try, the lines shown and the lines in the command file
# (each a Tcl list), and 1 when the file held exactly the lines shown.

package require Tk
encoding system utf-8
source [file join [file dirname [info script]] cases.tcl]

lassign $argv bridge work tries share shares results_path
set tmp [file join $work tmp]
set mql5 [file join $work MQL5 Files]
file mkdir $tmp $mql5
set command_file [file join $mql5 1_commands.txt]

set frame_title "Khung \u0111\u1ecdc c\u1ea3nh b\u00e1o"
set setup_title "B\u1eaft \u0111\u1ea7u \u0111\u1ecdc"
set chooser_title "Choose Directory"
set written_prefix "EA \u0111\u00e3 th\u1ef1c hi\u1ec7n l\u1ec7nh"
set not_read_prefix "EA kh\u00f4ng \u0111\u1ecdc \u0111\u01b0\u1ee3c l\u1ec7nh"

# The alert window stands clear of the setup window (moved to the right)
# and of the folder chooser (at the top left).
set alert_x 100
set alert_y 400
set alert_width 300
set alert_height 150
set pad_x 8
set pad_y 4

proc fail {message} {
    puts stderr "worker $::share: $message"
    stop_bridge
    exit 1
}

# --- waiting ---------------------------------------------------------------

proc now {} { clock milliseconds }

# Serves events until the expression (evaluated at global level) holds;
# 0 when it still does not after limit_ms.
proc wait_for {condition limit_ms} {
    set deadline [expr {[now] + $limit_ms}]
    while {![uplevel #0 [list expr $condition]]} {
        if {[now] > $deadline} { return 0 }
        after 20 {set ::tick 1}
        vwait ::tick
    }
    return 1
}

proc pause {ms} {
    after $ms {set ::tick 1}
    vwait ::tick
}

# --- the bridge and its scans ----------------------------------------------

# A scan ends with the writer's console line. A scan that read blank text
# prints nothing; it shows only as the engine's temporary files coming and
# going in the bridge's temporary folder, so these are watched as well.
set scans 0
set last_kind none
set engine_files_seen 0
set blank_timer ""
set bridge_out [open [file join $work bridge-out.txt] w]
fconfigure $bridge_out -encoding utf-8

proc scan_ended {kind {at ""}} {
    after cancel $::blank_timer
    set ::blank_timer ""
    set ::engine_files_seen 0
    set ::last_kind $kind
    set ::last_end [expr {$at eq "" ? [now] : $at}]
    incr ::scans
}

proc watch_engine_files {} {
    if {[llength [glob -nocomplain -directory $::tmp tess_*]]} {
        set ::engine_files_seen 1
    } elseif {$::engine_files_seen} {
        set ::engine_files_seen 0
        # The writer prints within milliseconds of the engine's files
        # going; without a line the text was blank.
        set ::blank_timer [after 3000 [list scan_ended blank [now]]]
    }
    after 20 watch_engine_files
}

proc on_bridge_output {} {
    while {[gets $::bridge line] >= 0} {
        puts $::bridge_out $line
        flush $::bridge_out
        if {[string first $::written_prefix $line] >= 0} {
            scan_ended written
        } elseif {[string first $::not_read_prefix $line] >= 0} {
            scan_ended not_read
        }
    }
    if {[eof $::bridge]} {
        fileevent $::bridge readable {}
        set ::bridge_gone 1
    }
}

proc stop_bridge {} {
    if {[info exists ::bridge] && !$::bridge_gone} {
        foreach id [pid $::bridge] { catch {exec kill $id} }
        catch {close $::bridge}
        set ::bridge_gone 1
    }
}

proc wait_for_scan {} {
    set before $::scans
    if {![wait_for "\$::scans > $before || \$::bridge_gone" 60000] || $::bridge_gone} {
        fail "no scan ended within 60 s (bridge gone: $::bridge_gone)"
    }
}

# --- windows, from outside --------------------------------------------------

# The mapped top-level windows titled exactly `title` (the toolkit keeps
# a closed folder chooser, unmapped, for the next time), and the children
# of a window in the order they were made (xwininfo lists the top of the
# stacking order first).
proc toplevels {title} {
    set out {}
    foreach line [split [exec xwininfo -root -children] \n] {
        if {[regexp {^\s+(0x[0-9a-f]+) "(.*)": \(} $line -> id name] && $name eq $title
            && [string match "*IsViewable*" [exec xwininfo -id $id]]} {
            lappend out $id
        }
    }
    return $out
}

proc children {window} {
    set out {}
    foreach line [split [exec xwininfo -children -id $window] \n] {
        if {[regexp {^\s+(0x[0-9a-f]+) } $line -> id]} {
            set out [linsert $out 0 $id]
        }
    }
    return $out
}

# A toplevel's widgets: the children of its one inner window.
proc widgets {toplevel} {
    children [lindex [children $toplevel] 0]
}

proc wait_for_toplevel {title} {
    if {![wait_for "\[llength \[toplevels [list $title]\]\]" 20000]} {
        fail "no window titled \"$title\""
    }
    lindex [toplevels $title] 0
}

proc click {window x y} {
    exec xdotool mousemove --sync --window $window $x $y
    exec xdotool click 1
}

proc position {window} {
    regexp {Position: (-?\d+),(-?\d+)} [exec xdotool getwindowgeometry $window] -> x y
    list $x $y
}

proc move_frame {x y} {
    if {[position $::frame] eq [list $x $y]} { return }
    exec xdotool windowmove $::frame $x $y
    if {![wait_for "\[position $::frame\] eq [list [list $x $y]]" 5000]} {
        fail "the frame did not move to $x,$y"
    }
}

proc choose_folder {} {
    set frame_buttons [widgets $::frame]
    if {[llength $frame_buttons] != 1} { fail "the frame has no single button" }
    click [lindex $frame_buttons 0] 5 5
    set setup [wait_for_toplevel $::setup_title]
    exec xdotool windowmove $setup 820 20
    pause 200
    # Label, entry, "Chọn thư mục", "Kết nối EA".
    set setup_widgets [widgets $setup]
    if {[llength $setup_widgets] != 4} { fail "the setup window does not hold four widgets" }
    click [lindex $setup_widgets 2] 5 5
    set chooser [wait_for_toplevel $::chooser_title]
    pause 300
    # The selection entry sits at the chooser's bottom row, OK at its right
    # end. Everything in the entry is selected first (the toolkit's "select
    # all" key), so that the typed folder replaces it.
    click $chooser 150 206
    exec xdotool key ctrl+slash
    exec xdotool type --delay 15 $::mql5
    pause 200
    # The first OK takes the chooser into the typed folder, the next one
    # chooses it.
    for {set press 0} {$press < 4 && [llength [toplevels $::chooser_title]]} {incr press} {
        regexp {Width: (\d+)} [exec xwininfo -id $chooser] -> width
        click $chooser [expr {$width - 50}] 207
        pause 600
    }
    if {[llength [toplevels $::chooser_title]]} { fail "the folder chooser did not close" }
}

# --- the alert window -------------------------------------------------------

wm title . "Trade alerts"
wm geometry . ${alert_width}x${alert_height}+$alert_x+$alert_y
wm resizable . 0 0
pack propagate . 0
font create alert_font
font create title_font
for {set i 0} {$i < 5} {incr i} {
    label .line$i -anchor w -justify left -borderwidth 0 -highlightthickness 0 -padx 0 -pady 0
}

set titles {{Alert: EURUSD} {Alert: XAUUSD} {Alert: GBPJPY} {Alert: US30}}
set other_texts {{Signal from the RSI strategy} {Price crossed the upper band}
                 {MACD crossed up on H1} {RSI(14) above 70} {Breakout on M15} {Signal}}
set actions {long short closelongshort buy sell closebuy closesell}
set green_actions {long buy closesell}
set numbers {0.01 0.02 0.03 0.05 0.1 0.25 0.5 0.75 1 1.25 1.5 2 2.5 3 5 10 20 100}

# A small generator of its own, so that every run shows the same lines.
proc random {n} {
    set ::seed [expr {($::seed * 1103515245 + 12345) % 2147483648}]
    expr {($::seed >> 8) % $n}
}

proc fits {font text} {
    expr {[font measure $font $text] <= $::alert_width - 2 * $::pad_x}
}

# Picks the lines of try `try` of case `index` in the current font: 2 or 3
# trade lines (as many as fit), different from those of the case's earlier
# tries.
proc alert_lines {index try earlier} {
    set ::seed [expr {1000 * $index + $try + 7}]
    set linespace [font metrics alert_font -linespace]
    set room [expr {($::alert_height - $::pad_y) / $linespace - 2}]
    set count [expr {min($room, 2 + ($try + $index) % 2)}]
    if {$count < 2} { fail "two trade lines do not fit at this size" }
    for {set attempt 0} {$attempt < 1000} {incr attempt} {
        set trades {}
        while {[llength $trades] < $count} {
            set line [lindex $::actions [random 7]],[lindex $::numbers [random [llength $::numbers]]]
            if {[fits alert_font $line] && $line ni $trades} { lappend trades $line }
        }
        if {$trades ni $earlier} { break }
    }
    set title [lindex $::titles [random [llength $::titles]]]
    if {![fits title_font $title]} { fail "the title \"$title\" does not fit" }
    set start [random [llength $::other_texts]]
    foreach other [concat [lrange $::other_texts $start end] [lrange $::other_texts 0 $start-1]] {
        if {[fits alert_font $other]} { break }
    }
    list $title $trades $other
}

proc use_font {family size} {
    font configure alert_font -family $family -size -$size
    font configure title_font -family $family -size -$size -weight bold
    foreach font {alert_font title_font} {
        if {[font actual $font -family] ne $family} { fail "no font \"$family\"" }
    }
}

# Shows an alert; returns the window-relative y of the middle of its last
# trade line.
proc show_alert {family size theme title trades other} {
    lassign [dict get $cases::themes $theme] background text_colour trade_colours
    use_font $family $size
    . configure -background $background
    set shown [concat [list $title] $trades [list $other]]
    for {set i 0} {$i < 5} {incr i} {
        pack forget .line$i
    }
    for {set i 0} {$i < [llength $shown]} {incr i} {
        set text [lindex $shown $i]
        set colour $text_colour
        if {$i > 0 && $i <= [llength $trades]} {
            set colour [lindex $trade_colours 0]
            if {[llength $trade_colours] > 1 && [lindex [split $text ,] 0] ni $::green_actions} {
                set colour [lindex $trade_colours 1]
            }
        }
        set font alert_font
        set pad_y 0
        if {$i == 0} {
            set font title_font
            set pad_y [list $::pad_y 0]
        }
        .line$i configure -text $text -font $font -background $background -foreground $colour
        pack .line$i -side top -anchor w -padx $::pad_x -pady $pad_y
    }
    update
    set last .line[llength $trades]
    set bottom [expr {[winfo y .line[expr {[llength $shown] - 1}]] + [winfo height .line[expr {[llength $shown] - 1}]]}]
    if {$bottom > $::alert_height} { fail "the alert does not fit in its window at $size px" }
    expr {[winfo y $last] + [winfo height $last] / 2}
}

proc frame_place {placement cut_y} {
    if {$placement eq "whole"} {
        return [list $::alert_x $::alert_y]
    }
    list $::alert_x [expr {$::alert_y + $cut_y - $::alert_height}]
}

proc expected_bytes {trades} {
    set out ""
    foreach line $trades { append out $line \r\n }
    return $out
}

proc command_file_bytes {} {
    if {![file exists $::command_file]} { return "" }
    set in [open $::command_file rb]
    set bytes [read $in]
    close $in
    encoding convertfrom utf-8 $bytes
}

# --- the run ----------------------------------------------------------------

update
cd $work
set bridge_gone 0
set bridge [open |[list env TMPDIR=$tmp $bridge 2> [file join $work bridge-err.txt]] r]
fconfigure $bridge -blocking 0 -encoding utf-8 -translation auto
fileevent $bridge readable on_bridge_output
watch_engine_files

set frame [wait_for_toplevel $frame_title]
move_frame $alert_x $alert_y
choose_folder

# A first, easy alert: the folder is chosen and the frame reads.
show_alert {DejaVu Sans} 16 light {Trade alerts} {buy,0.01 sell,2} {Signal from the RSI strategy}
if {![wait_for {[command_file_bytes] eq "buy,0.01\r\nsell,2\r\n"} 60000]} {
    fail "the first alert was not read: [command_file_bytes]"
}
wait_for_scan

set results [open $results_path w]
set all [cases::all]
for {set index $share} {$index < [llength $all]} {incr index $shares} {
    lassign [lindex $all $index] family size theme placement
    set earlier {}
    use_font $family $size
    for {set try 0} {$try < $tries} {incr try} {
        lassign [alert_lines $index $try $earlier] title trades other
        lappend earlier $trades
        # Right after a scan has ended the next one is 5 s away: the file
        # is cleared, the alert changed and the frame moved well before it.
        # Should that take too long on a busy machine, the try waits for the
        # scan after.
        for {set attempt 0} {1} {incr attempt} {
            set ended $::last_end
            file delete $command_file
            set cut_y [show_alert $family $size $theme $title $trades $other]
            move_frame {*}[frame_place $placement $cut_y]
            pause 300
            update
            if {[info exists ::env(READING_TABLE_SHOTS)]} {
                set name [string map {{ } _} [join [list {*}[lindex $all $index] $try] -]]
                exec import -window [winfo id .] [file join $::env(READING_TABLE_SHOTS) $name.png]
            }
            if {[now] - $ended < 3500 && $::last_end == $ended} { break }
            if {$attempt == 3} { fail "the alert could not be shown between two scans" }
            wait_for_scan
        }
        wait_for_scan
        set got [command_file_bytes]
        set exact [expr {$got eq [expected_bytes $trades]}]
        set got_lines [lrange [split $got \n] 0 end-1]
        set got_lines [lmap line $got_lines {string map {\t { }} [string trimright $line \r]}]
        puts $results [join [list $family $size $theme $placement $try $trades $got_lines $exact $::last_kind] \t]
        flush $results
    }
}
close $results
stop_bridge
exit 0
