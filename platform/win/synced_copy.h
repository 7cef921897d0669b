#pragma once
// One file's bytes written into another and synced, so that the copy lasts
// once the call returns. The callers open both files with the flags their
// use needs and say what failed in their own words.
namespace win {

// Copies what is left to read of `source` onto `target` from its current
// position, retrying interrupted calls, then syncs `target`. 0, or the
// errno of the read, write or sync that failed.
int copy_synced(int source, int target);

}  // namespace win
