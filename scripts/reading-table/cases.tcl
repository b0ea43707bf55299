# The reading table's cases, shared by the workers that measure them and
# the report that prints them. A case is a list: font family, font size in
# pixels, theme, placement of the frame.

namespace eval cases {
    variable families {{DejaVu Sans} {Liberation Sans}}
    variable sizes {10 12 14 16 20 24}
    # Theme: window background, title and other text, trade lines (a single
    # colour, or the colours of lines that open or add to a long position
    # and of those that go short or close a long one).
    variable themes {
        light  {#ffffff #1a1a1a #1a1a1a}
        dark   {#1e1e1e #e6e6e6 #e6e6e6}
        colour {#131722 #d1d4dc {#26a69a #ef5350}}
    }
    variable theme_names {
        light  {dark on light}
        dark   {light on dark}
        colour {green/red on dark}
    }
    # whole: the frame lies exactly over the alert window; cut: its bottom
    # edge runs through the middle of the last trade line.
    variable placements {whole cut}
    variable placement_names {whole {frame wholly over the alert} cut {frame cuts a trade line in half}}
}

proc cases::all {} {
    variable families
    variable sizes
    variable themes
    variable placements
    set out {}
    foreach family $families {
        foreach size $sizes {
            foreach placement $placements {
                foreach {theme colours} $themes {
                    lappend out [list $family $size $theme $placement]
                }
            }
        }
    }
    return $out
}
