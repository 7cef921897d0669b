#pragma once
// A multipolygon whose rings cross each other often: a repair must node them.
#include <sstream>
#include <string>

namespace gp::test {

// `count` squares about the origin, of half-sides 1 to count, each with a
// hole of half its side centred on its east side: every square overlaps the
// ones inside it and every hole crosses its square, so the multipolygon is
// far from valid.
inline std::string nested_squares(int count)
{
    std::ostringstream text;
    text << "MULTIPOLYGON (";
    for (int k = 1; k <= count; ++k) {
        const double o = k, h = k / 2.0, w = k - h, e = k + h;
        text << (k > 1 ? "," : "") << "((" << -o << ' ' << -o << ',' << -o << ' ' << o << ',' << o << ' ' << o << ','
             << o << ' ' << -o << ',' << -o << ' ' << -o << "),(" << w << ' ' << -h << ',' << e << ' ' << -h << ',' << e
             << ' ' << h << ',' << w << ' ' << h << ',' << w << ' ' << -h << "))";
    }
    text << ")";
    return text.str();
}

}  // namespace gp::test
