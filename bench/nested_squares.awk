# Prints one CSV row (id,wkt) of a multipolygon of n nested squares about
# the origin, of half-sides 1 to n, each with a hole of half its side:
# centred on its east side when crossing is 1 (every hole crosses its
# square and the squares about it), in its middle when 0.
# Usage: awk -v n=N -v crossing=1 -v id=1 -f bench/nested_squares.awk
BEGIN {
    printf "%d,\"MULTIPOLYGON (", id;
    for (k = 1; k <= n; k++) {
        o = k; h = k / 2; c = crossing ? k : 0; w = c - h; e = c + h;
        printf "%s((%g %g,%g %g,%g %g,%g %g,%g %g),(%g %g,%g %g,%g %g,%g %g,%g %g))", (k > 1 ? "," : ""),
            -o, -o, -o, o, o, o, o, -o, -o, -o, w, -h, e, -h, e, h, w, h, w, -h;
    }
    print ")\"";
}
