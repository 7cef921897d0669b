#include "platform/geoprocessing/workspace_shelf.h"

namespace gp {

IWorkspacePtr WorkspaceShelf::open(const CatalogLocation& location)
{
    if (holds_ == 0)
        return open_location_workspace(location);
    const auto key = std::make_pair(location.kind, location.workspace);
    if (const auto kept = kept_.find(key); kept != kept_.end())
        return kept->second;
    IWorkspacePtr workspace = open_location_workspace(location);
    // A location that cannot be opened is tried again next time.
    if (workspace)
        kept_.emplace(key, workspace);
    return workspace;
}

void WorkspaceShelf::release()
{
    if (holds_ > 0 && --holds_ == 0)
        kept_.clear();
}

}  // namespace gp
