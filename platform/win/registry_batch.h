#pragma once
// Many changes to one root, written to its hive file once: while the object
// lives, this process's changes to the root build up in memory under the
// file's lock (other processes wait to write), and commit() or the end of
// the object writes them. Registrations of many keys use it, since each
// single change otherwise rewrites and syncs the whole file.
#include "platform/win/registry_api.h"

namespace win {

class registry_batch {
public:
    explicit registry_batch(HKEY root);
    // Writes what commit() did not; a failure here is only logged.
    ~registry_batch();
    registry_batch(const registry_batch&) = delete;
    registry_batch& operator=(const registry_batch&) = delete;

    // Writes the changes; throws when the file cannot be written.
    void commit();

private:
    HKEY root_;
    bool open_ = true;
};

}  // namespace win
