# Prints the reading table from the workers' results (see worker.tcl) in
# Markdown, with what a user should make of it.
#
#   tclsh report.tcl <results file>...

encoding system utf-8
source [file join [file dirname [info script]] cases.tcl]

# For each case: tries, exact reads, trade lines shown, and those of them
# that were read back. Lines written that the alert did not show are told
# apart: those holding the number of a line shown with the same action
# word, written otherwise (a blank after the comma, a point at the end),
# and those holding another number; of the latter the first met is kept
# with the line that was meant.
foreach name {count exacts shown_lines kept_lines} { set $name {} }
set reformatted 0
set changed 0
set changed_example {}

proc value {line} {
    string trim [lindex [split $line ,] 1]
}

proc same_value {a b} {
    set a [value $a]
    set b [value $b]
    expr {[string is double -strict $a] && [string is double -strict $b] ? $a == $b : $a eq $b}
}

foreach path $argv {
    set in [open $path r]
    fconfigure $in -encoding utf-8
    while {[gets $in line] >= 0} {
        lassign [split $line \t] family size theme placement try shown got exact kind
        set key [list $family $size $theme $placement]
        dict incr count $key
        dict incr exacts $key $exact
        dict incr shown_lines $key [llength $shown]
        set strangers [lmap read $got {expr {$read in $shown ? [continue] : $read}}]
        dict incr kept_lines $key [expr {[llength $got] - [llength $strangers]}]
        set missing [lmap line $shown {expr {$line in $got ? [continue] : $line}}]
        foreach stranger $strangers {
            set word [lindex [split $stranger ,] 0]
            set alike [lmap line $shown {expr {[lindex [split $line ,] 0] eq $word ? $line : [continue]}}]
            if {[llength [lmap line $alike {expr {[same_value $line $stranger] ? $line : [continue]}}]]} {
                incr reformatted
                continue
            }
            incr changed
            foreach line $missing {
                if {$changed_example eq "" && $line in $alike} {
                    set changed_example [list $stranger $line]
                }
            }
        }
    }
    close $in
}

proc get {dictionary key} {
    if {[dict exists $dictionary $key]} { return [dict get $dictionary $key] }
    return 0
}

# Sums one figure over the cases whose fields match the patterns
# (string match): family, size, theme, placement.
proc total {figure args} {
    set sum 0
    dict for {key value} [set ::$figure] {
        set match 1
        foreach pattern $args field $key {
            if {![string match $pattern $field]} { set match 0 }
        }
        if {$match} { incr sum $value }
    }
    return $sum
}

proc percent {part all} {
    expr {$all ? round(100.0 * $part / $all) : 0}
}

# --- the table ----------------------------------------------------------------

set themes [dict keys $cases::themes]
set header "| font | size |"
set rule "|---|---:|"
foreach placement $cases::placements {
    foreach theme $themes {
        set name [dict get $cases::theme_names $theme]
        if {$placement eq "cut"} { append name ", line cut" }
        append header " $name |"
        append rule "---:|"
    }
}
puts "Exact reads out of tries (the command file held exactly the trade lines"
puts "shown, in order). In the first three columns the frame lies wholly over"
puts "the alert; in the last three its edge cuts the last trade line in half."
puts ""
puts $header
puts $rule
foreach family $cases::families {
    foreach size $cases::sizes {
        set row "| $family | $size px |"
        foreach placement $cases::placements {
            foreach theme $themes {
                set key [list $family $size $theme $placement]
                if {[dict exists $count $key]} {
                    append row " [get $exacts $key]/[get $count $key] |"
                } else {
                    append row " – |"
                }
            }
        }
        puts $row
    }
}

# --- what to make of it -------------------------------------------------------

# The size from which every size, wholly framed, read at least 80 % of its
# alerts exactly (all themes and fonts together).
set reads_from ""
foreach size [lreverse $cases::sizes] {
    if {[percent [total exacts * $size * whole] [total count * $size * whole]] < 80} { break }
    set reads_from $size
}

set sentences {}
set smallest [lindex $cases::sizes 0]
if {$reads_from eq ""} {
    lappend sentences "No size read 80 % of its alerts exactly here, whatever the theme or font."
    set reads_from $smallest
} else {
    set losses {}
    foreach size $cases::sizes {
        if {$size >= $reads_from} { break }
        set figures "[total exacts * $size * whole] of [total count * $size * whole]"
        set lines "[total kept_lines * $size * whole] of [total shown_lines * $size * whole]"
        if {![llength $losses]} {
            lappend losses "at $size px $figures alerts read exactly and $lines trade lines arrived"
        } else {
            lappend losses "at $size px $figures and $lines"
        }
    }
    set exact 0
    set all 0
    set perfect 0
    foreach size $cases::sizes {
        if {$size < $reads_from} { continue }
        incr exact [total exacts * $size * whole]
        incr all [total count * $size * whole]
        if {[total exacts * $size * whole] == [total count * $size * whole]} { incr perfect }
    }
    set sentence ""
    if {[llength $losses]} {
        append sentence "Below $reads_from px lines are lost ([join $losses {, }]); "
    }
    append sentence "from $reads_from px up $exact of $all alerts read exactly"
    if {!$perfect} { append sentence ", though no size read every one" }
    append sentence ", so set the alert program's text to $reads_from px or more."
    lappend sentences [string toupper $sentence 0]
}

set rates {}
set parts {}
foreach theme $themes {
    set exact 0
    set all 0
    foreach size $cases::sizes {
        if {$size < $reads_from} { continue }
        incr exact [total exacts * $size $theme whole]
        incr all [total count * $size $theme whole]
    }
    dict set rates $theme [percent $exact $all]
    lappend parts "[dict get $cases::theme_names $theme] $exact of $all"
}
set light [dict get $rates light]
set darkest [tcl::mathfunc::min [dict get $rates dark] [dict get $rates colour]]
if {$darkest >= $light - 10} {
    set verdict "Dark themes read as well as light ones"
} else {
    set verdict "Dark themes read less well than light ones"
}
set cut_exact [total exacts * * * cut]
set cut_all [total count * * * cut]
lappend sentences "$verdict ([join $parts {, }] at $reads_from px and more), but a frame whose edge\
    cuts a trade line read only $cut_exact of $cut_all alerts exactly, whatever the size: keep the frame wholly over\
    the lines, with some room at its edges."

proc lines {n} { expr {$n == 1 ? "1 line" : "$n lines"} }
if {$changed || $reformatted} {
    set kinds {}
    if {$changed} {
        set kind "[lines $changed] with another number"
        if {[llength $changed_example]} {
            append kind " (`[lindex $changed_example 0]` for `[lindex $changed_example 1]`)"
        }
        lappend kinds $kind
    }
    if {$reformatted} {
        lappend kinds "[lines $reformatted] with the same number written otherwise (a blank after the comma, a point at its end)"
    }
    lappend sentences "Now and then a line arrives changed rather than lost: over [total count * * * *] alerts\
        the bridge wrote [join $kinds { and }], so check the first orders the terminal places."
}
puts ""
puts [join $sentences " "]
