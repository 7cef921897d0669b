#pragma once
// One input point of the Thiessen polygon builder.

struct ThiessenSite {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // 0 when an earlier site is the same point (X, Y and Z within 1e-13).
    unsigned char unique = 1;
};
