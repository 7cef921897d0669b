#pragma once
// How long a connection to a GeoPackage waits while another program holds
// the database (its commit, or a transaction of its own) before it gives
// up and says the GeoPackage is locked. The wait is for a hung holder, not
// a slow one: a busy machine may take seconds over a commit.
#include <chrono>
#include <string>

namespace gdb {

// 60 s, or the seconds that VELKOR_BUSY_WAIT_SECONDS gives.
std::chrono::milliseconds geopackage_busy_wait();

// The wait in words: "60 seconds", "0.5 seconds".
std::wstring busy_wait_text(std::chrono::milliseconds wait);

}  // namespace gdb
