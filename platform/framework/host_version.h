#pragma once
// The desktop host's own registry values that extensions read of it: its
// release, which gates the commands that need a recent host (file
// geodatabases among them).

namespace framework {

// Writes the host's release into the registry store unless a value is there
// already; a store that cannot be written leaves the gates closed.
void register_host_version();

}  // namespace framework
