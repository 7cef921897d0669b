#pragma once
// Workspaces kept open while a pass that only reads asks for them again and
// again; outside such a pass every request opens the workspace anew.
// Internal to platform_geoprocessing.
#include <map>
#include <string>
#include <utility>

#include "platform/geoprocessing/gp_catalog_path.h"

namespace gp {

class WorkspaceShelf {
public:
    // The workspace of a location, null when it cannot be opened; while the
    // shelf is held, the one it opened before for the same location.
    IWorkspacePtr open(const CatalogLocation& location);

    // Holds what is opened until the matching release; holds nest.
    void hold() { ++holds_; }
    bool held() const { return holds_ > 0; }
    // The last release closes the kept workspaces.
    void release();

private:
    int holds_ = 0;
    std::map<std::pair<gdb::WorkspaceKind, std::wstring>, IWorkspacePtr> kept_;
};

}  // namespace gp
