// The workspace factories: one per stored format, told apart by class id.
#include "platform/geodatabase/workspace_factory.h"

#include <optional>

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/workspace_open.h"

namespace gdb {

// Five small functions build the same class with a different class id, display names and storage
// kind, and it is the kind that decides how the object behaves. Opening, creating and recognising
// a workspace are handed on with that kind to functions of workspace_open.h. Callers arrive either
// with a class id, which may match no factory, or with a kind, which always gives one.
const CLSID CLSID_FileGDBWorkspaceFactory = com::guid_literal("{71FE75F0-EA0C-4406-873E-B7D53748AE7E}");
const CLSID CLSID_ShapefileWorkspaceFactory = com::guid_literal("{A06ADB96-D95C-11D1-AA81-00C04FA33A15}");
const CLSID CLSID_AccessWorkspaceFactory = com::guid_literal("{DD48C96A-D92A-11D1-AA81-00C04FA33A15}");
const CLSID CLSID_SdeWorkspaceFactory = com::guid_literal("{D9B4FA40-D6D9-11D1-AA81-00C04FA33A15}");
const CLSID CLSID_RasterWorkspaceFactory = com::guid_literal("{4C91D963-3390-11D2-8D25-0000F8780535}");
// This id and the next are not matched by new_workspace_factory, which returns null for them.
const CLSID CLSID_Object = com::guid_literal("{7A566981-C114-11D2-8A28-006097AFF44E}");
const CLSID CLSID_Feature = com::guid_literal("{52353152-891A-11D0-BEC6-00805F7C4268}");

namespace {

class WorkspaceFactory final : public com::Object<IWorkspaceFactory> {
public:
    // No kind: server geodatabases, which are never available here.
    WorkspaceFactory(CLSID clsid, std::optional<WorkspaceKind> kind, std::wstring singular, std::wstring plural)
        : clsid_(clsid), kind_(kind), singular_(std::move(singular)), plural_(std::move(plural))
    {
    }

    CLSID GetClassID() const override { return clsid_; }
    // The unnamed long is ignored, so the 0 that open_workspace_at passes has no effect.
    IWorkspacePtr OpenFromFile(const std::wstring& path, long) override
    {
        // Must come before *kind_ is read: dereferencing an empty optional is undefined behaviour.
        if (!kind_)
            raise(E_FAIL, L"Server geodatabases are not available: cannot open '" + path + L"'.");
        return open_workspace(*this, *kind_, path);
    }
    IWorkspaceNamePtr Create(const std::wstring& parent_directory, const std::wstring& name, long) override
    {
        if (!kind_)
            raise(E_FAIL, L"Server geodatabases are not available: cannot create '" + name + L"'.");
        // The name object is built from the path returned here, not from the two arguments joined
        // again, so it follows whatever path the creation settled on.
        const std::wstring path = create_workspace_at(*kind_, parent_directory, name);
        return new_workspace_name(this, path);
    }
    // Without a kind the && stops at once: the answer is false and, unlike opening or creating,
    // nothing is raised.
    bool IsWorkspace(const std::wstring& path) const override { return kind_ && is_workspace_at(*kind_, path); }
    std::wstring WorkspaceDescription(bool plural) const override { return plural ? plural_ : singular_; }

private:
    CLSID clsid_;
    std::optional<WorkspaceKind> kind_;
    std::wstring singular_;
    std::wstring plural_;
};

}  // namespace

IWorkspaceFactoryPtr new_file_gdb_workspace_factory()
{
    return com::make<WorkspaceFactory>(CLSID_FileGDBWorkspaceFactory, WorkspaceKind::FileGdb, L"File Geodatabase",
                                       L"File Geodatabases");
}

IWorkspaceFactoryPtr new_shapefile_workspace_factory()
{
    return com::make<WorkspaceFactory>(CLSID_ShapefileWorkspaceFactory, WorkspaceKind::ShapefileFolder,
                                       L"Shapefile Folder", L"Shapefile Folders");
}

IWorkspaceFactoryPtr new_access_workspace_factory()
{
    // The Access class id and the "Personal Geodatabase" label stand in front of GeoPackage
    // storage, so paths are opened and tested as GeoPackages.
    return com::make<WorkspaceFactory>(CLSID_AccessWorkspaceFactory, WorkspaceKind::GeoPackage, L"Personal Geodatabase",
                                       L"Personal Geodatabases");
}

IWorkspaceFactoryPtr new_sde_workspace_factory()
{
    // With no kind the factory can still be found and described, but opening and creating raise.
    return com::make<WorkspaceFactory>(CLSID_SdeWorkspaceFactory, std::nullopt, L"Spatial Database Connection",
                                       L"Spatial Database Connections");
}

IWorkspaceFactoryPtr new_raster_workspace_factory()
{
    return com::make<WorkspaceFactory>(CLSID_RasterWorkspaceFactory, WorkspaceKind::RasterFolder, L"Raster Folder",
                                       L"Raster Folders");
}

// Builds a new object on each call, so compare factories by GetClassID, not by pointer. An unknown
// id gives null, which the caller must check.
IWorkspaceFactoryPtr new_workspace_factory(const CLSID& clsid)
{
    if (clsid == CLSID_FileGDBWorkspaceFactory)
        return new_file_gdb_workspace_factory();
    if (clsid == CLSID_ShapefileWorkspaceFactory)
        return new_shapefile_workspace_factory();
    if (clsid == CLSID_AccessWorkspaceFactory)
        return new_access_workspace_factory();
    if (clsid == CLSID_SdeWorkspaceFactory)
        return new_sde_workspace_factory();
    if (clsid == CLSID_RasterWorkspaceFactory)
        return new_raster_workspace_factory();
    return nullptr;
}

IWorkspaceFactoryPtr factory_of(WorkspaceKind kind)
{
    switch (kind) {
    case WorkspaceKind::FileGdb: return new_file_gdb_workspace_factory();
    case WorkspaceKind::GeoPackage: return new_access_workspace_factory();
    case WorkspaceKind::ShapefileFolder: return new_shapefile_workspace_factory();
    // Leaves the switch for the return below, which also catches a kind without a case: a new kind
    // needs its own case or it is treated as a raster folder.
    case WorkspaceKind::RasterFolder: break;
    }
    return new_raster_workspace_factory();
}

IWorkspacePtr open_workspace_at(WorkspaceKind kind, const std::wstring& path)
{
    // factory_of never picks the factory without a kind, so the server geodatabase error cannot
    // arise on this route.
    return factory_of(kind)->OpenFromFile(path, 0);
}

}  // namespace gdb
