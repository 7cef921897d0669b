/*
 * Turns geoprocessing values into paths, and paths into open tables, workspaces, checks and
 * deletions. Datasets mostly go from path_of through locate_dataset, which gives a workspace and a
 * name, to a workspace opened by the shelf that one GPUtilities object shares among its methods. A
 * WorkspaceReuse holds that shelf from its construction to its destruction. output_name_problem
 * puts into words why IsValidOutputName said no by walking through similar checks, so a change to
 * one usually needs a change to the other.
 */
#include "platform/geoprocessing/gp_utilities.h"

#include <filesystem>

#include "platform/com/path_text.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/field_checker.h"
#include "platform/geodatabase/shapefile/shapefile_check.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"
#include "platform/geodatabase/workspace_open.h"
#include "platform/geoprocessing/gp_catalog_path.h"
#include "platform/geoprocessing/gp_domains.h"
#include "platform/geoprocessing/gp_value_text.h"
#include "platform/geoprocessing/workspace_shelf.h"

namespace gp {
namespace {

namespace fs = std::filesystem;

// The path a value names: its element's catalog path, else its text.
std::wstring path_of(IGPValue* value)
{
    if (!value)
        return {};
    if (IDataElementPtr element = com::query<IDataElement>(value))
        return element->CatalogPath();
    // A view without a data element gives an empty path and does not fall back to its text;
    // callers treat the empty path as "names nothing".
    if (IGPTableViewPtr view = com::query<IGPTableView>(value))
        return view->DataElement() ? view->DataElement()->CatalogPath() : std::wstring();
    return value->GetAsText();
}

// Does not ask for workspaces, so callers that mean those too query IDEWorkspace besides.
bool is_plain_file_value(IGPValue* value)
{
    return com::query<IDEFile>(value) || com::query<IDEFolder>(value);
}

// Goes by the extension alone, in any letter case: "Roads.GDB" is a file geodatabase. Any other
// extension gives no kind, which makes Delete refuse a workspace value that is just a folder.
std::optional<gdb::WorkspaceKind> workspace_kind_of_path(const std::wstring& path)
{
    const std::wstring extension = text::lower(com::path_text(com::to_path(gdb::normalized_path(path)).extension()));
    if (extension == L".gdb")
        return gdb::WorkspaceKind::FileGdb;
    if (extension == L".gpkg")
        return gdb::WorkspaceKind::GeoPackage;
    return std::nullopt;
}

class GPUtilities final : public com::Object<IGPUtilities> {
public:
    // Accepts a parameter or a bare value. The parameter is asked for first, and one that has no
    // value yet gives null.
    IGPValuePtr UnpackGPValue(IUnknown* parameter_or_value) override
    {
        if (IGPParameterPtr parameter = com::query<IGPParameter>(parameter_or_value))
            return parameter->Value();
        return IGPValuePtr(parameter_or_value);
    }

    void PackGPValue(IGPValue* value, IGPParameter* parameter) override
    {
        // Only a parameter that also offers the edit interface can be filled, so a null after this
        // conversion is refused.
        IGPParameterEditPtr edit = parameter;
        if (!edit)
            _com_issue_errorex(E_INVALIDARG, L"The parameter cannot take a value.");
        edit->putref_Value(value);
    }

    ITablePtr DecodeTableView(IGPValue* value) override
    {
        if (!value || value->IsEmpty())
            return nullptr;
        // A table the view already has open wins over its path; only a view without one goes on to
        // be opened by path.
        if (IGPTableViewPtr view = com::query<IGPTableView>(value))
            if (ITablePtr table = view->MapObject())
                return table;
        return OpenTableFromString(path_of(value));
    }

    IFeatureClassPtr DecodeFeatureLayer(IGPValue* value) override { return IFeatureClassPtr(DecodeTableView(value)); }

    ITablePtr OpenTableFromString(const std::wstring& path) override { return open_table_at(path, open_workspace_); }

    IFeatureClassPtr OpenFeatureClassFromString(const std::wstring& path) override
    {
        return IFeatureClassPtr(open_table_at(path, open_workspace_));
    }

    IDatasetPtr OpenDataset(IGPValue* value) override { return IDatasetPtr(DecodeTableView(value)); }

    // The path is read as a dataset's, and the workspace that holds the dataset is what gets
    // opened. Null when no location can be made of the path.
    IWorkspacePtr OpenWorkspaceFromLocation(const std::wstring& path) override
    {
        const auto location = locate_dataset(path);
        return location ? shelf_.open(*location) : nullptr;
    }

    IDataElementPtr MakeDataElementFromValue(IGPValue* value) override
    {
        if (!value)
            return nullptr;
        if (IDataElementPtr element = com::query<IDataElement>(value))
            return element;
        if (IGPTableViewPtr view = com::query<IGPTableView>(value); view && view->DataElement())
            return view->DataElement();
        // Last resort for a value that is no element and has none: its data type makes a new value
        // from the text, and if that is no data element either, a table element is made for the
        // text.
        IDataElementPtr made = value->DataType()->CreateValue(value->GetAsText());
        return made ? made : IDataElementPtr(new_de_table(value->GetAsText()));
    }

    bool Exists(IGPValue* value, bool) override
    {
        const std::wstring path = path_of(value);
        if (path.empty())
            return false;
        // With an error code, exists returns false for a path it cannot look at, where the other
        // overload would throw.
        std::error_code error;
        if (is_plain_file_value(value) || com::query<IDEWorkspace>(value))
            return fs::exists(com::to_path(gdb::normalized_path(path)), error);
        return dataset_exists_at(path, open_workspace_);
    }

    // The order of the cases matters: files and geodatabases are removed from disk, folders are
    // refused, and only what is left is opened as a dataset and told to delete itself.
    void Delete(IGPValue* value) override
    {
        const std::wstring path = gdb::normalized_path(path_of(value));
        std::error_code error;
        if (com::query<IDEFile>(value)) {
            // remove also returns false when there was no such file, with no error set; that
            // counts as done, and only a real error raises.
            if (!fs::remove(path, error) && error)
                _com_issue_errorex(E_FAIL, L"Cannot delete the file '" + path + L"'.");
            return;
        }
        if (com::query<IDEWorkspace>(value)) {
            // Both the extension and the check at the path must say geodatabase, because
            // remove_all below takes away a whole directory tree.
            const auto kind = workspace_kind_of_path(path);
            if (!kind || !gdb::is_workspace_at(*kind, path))
                _com_issue_errorex(E_FAIL, L"'" + path + L"' is not a geodatabase; it is not deleted.");
            // A file geodatabase is a directory, and remove_all reports failure as the largest
            // uintmax_t, not as 0. A GeoPackage is one file, for which remove returns false on
            // failure and also when the file is not there.
            if (*kind == gdb::WorkspaceKind::FileGdb ? fs::remove_all(path, error) == static_cast<std::uintmax_t>(-1)
                                                     : !fs::remove(path, error))
                _com_issue_errorex(E_FAIL, L"Cannot delete the geodatabase '" + path + L"'.");
            return;
        }
        if (com::query<IDEFolder>(value))
            _com_issue_errorex(E_FAIL, L"The folder '" + path + L"' is not deleted.");
        IDatasetPtr dataset = OpenDataset(value);
        if (!dataset)
            _com_issue_errorex(E_FAIL, L"There is no dataset '" + path + L"' to delete.");
        dataset->Delete();
    }

    bool IsValidOutputName(IGPValue* value) override
    {
        const std::wstring path = path_of(value);
        // A text file's folder is the tool's to check when it makes the file,
        // with its own message.
        if (com::query<IDEFile>(value))
            return !com::to_path(gdb::normalized_path(path)).filename().empty();
        // The target need not exist but its parent must: "out/new.gdb" needs the folder "out". A
        // path without a parent is checked against the current directory.
        if (is_plain_file_value(value) || com::query<IDEWorkspace>(value)) {
            const fs::path target = com::to_path(gdb::normalized_path(path));
            std::error_code error;
            return !target.filename().empty() &&
                fs::is_directory(target.has_parent_path() ? target.parent_path() : ".", error);
        }
        const auto location = locate_dataset(path);
        if (!location)
            return false;
        IWorkspacePtr workspace = shelf_.open(*location);
        if (!workspace)
            return false;
        // Which names are allowed depends on the workspace, so the checker is given it before it
        // is asked about the name.
        IFieldCheckerPtr checker = gdb::new_field_checker();
        checker->putref_ValidateWorkspace(workspace);
        std::wstring name = location->name;
        // In a shapefile folder these two extensions are not part of the table name: "roads.shp"
        // is checked as "roads". Other extensions stay in the name.
        if (location->kind == gdb::WorkspaceKind::ShapefileFolder) {
            const std::wstring extension = text::lower(com::path_text(com::to_path(name).extension()));
            if (extension == L".shp" || extension == L".dbf")
                name = com::path_text(com::to_path(name).stem());
        }
        std::wstring fixed;
        return !name.empty() && checker->ValidateTableName(name, fixed) == esriNoTableNameError;
    }

    bool IsDerivedValue(IGPValue*) override { return false; }

    IGPMessagePtr InternalValidate(IGPParameter* parameter, bool, bool, IGPEnvironmentManager*) override
    {
        // With no parameter, value or type there is nothing to check, and the answer is "no
        // problem"; a missing required value is not reported here.
        IGPValuePtr value = parameter ? parameter->Value() : nullptr;
        IGPDataTypePtr type = parameter ? parameter->DataType() : nullptr;
        if (!value || value->IsEmpty() || !type)
            return no_problem();
        IGPDomainPtr domain = parameter->Domain();
        // A feature class domain opens the value's dataset by its path, and a
        // workspace already open at a path is the one handed out: kept on the
        // shelf, it is opened once for the domain and the checks after it.
        // Other domains open nothing, and their values (field names,
        // keywords) are no paths.
        if (shelf_.held() && com::query<IGPFeatureClassDomain>(domain.get()))
            if (const auto location = locate_dataset(path_of(value)))
                shelf_.open(*location);
        return type->ValidateValue(value, domain);
    }

    // Not part of the interface; WorkspaceReuse reaches it after casting to this class.
    WorkspaceShelf& shelf() { return shelf_; }

private:
    WorkspaceShelf shelf_;
    // Captures this, so the opener must not outlive the object, and a copied object would still
    // open through the first one's shelf.
    const WorkspaceOpener open_workspace_ = [this](const CatalogLocation& location) { return shelf_.open(location); };
};

}  // namespace

IGPUtilitiesPtr new_utilities()
{
    return com::make<GPUtilities>();
}

// For another implementation of the interface, or null, the cast gives null and nothing is held.
WorkspaceReuse::WorkspaceReuse(IGPUtilities* utilities) : utilities_(utilities)
{
    if (auto* ours = dynamic_cast<GPUtilities*>(utilities))
        ours->shelf().hold();
}

// Casts the stored pointer again, so the release goes to the object whose shelf was held.
WorkspaceReuse::~WorkspaceReuse()
{
    if (auto* ours = dynamic_cast<GPUtilities*>(utilities_.get()))
        ours->shelf().release();
}

bool same_catalog_path(const std::wstring& a, const std::wstring& b)
{
    return same_path(a, b);
}

bool same_dataset(const std::wstring& a, const std::wstring& b)
{
    return names_same_dataset(a, b);
}

std::wstring same_dataset_by_case(const std::wstring& a, const std::wstring& b)
{
    return case_only_difference(a, b);
}

// Empty when the name will do, otherwise the first reason found, going from the path to the
// workspace to the name. Each later step relies on the earlier ones having passed.
std::wstring output_name_problem(IGPUtilities* utilities, IGPValue* value)
{
    if (utilities->IsValidOutputName(value))
        return {};
    const std::wstring path = path_of(value);
    if (path.empty())
        return L"no name was given";
    std::error_code error;
    if (is_plain_file_value(value) || com::query<IDEWorkspace>(value)) {
        const fs::path target = com::to_path(gdb::normalized_path(path));
        if (target.filename().empty())
            return L"the path names no file";
        // With GPUtilities only folders and workspaces get here: a file is refused just for an
        // empty file name, which is answered above.
        return L"the folder '" + com::path_text(target.parent_path()) + L"' does not exist";
    }
    const auto location = locate_dataset(path);
    if (!location)
        return L"a dataset is named by a folder and a name, 'file.gdb/name', 'file.gdb/dataset/name' or "
               L"'file.gpkg/name'";
    const bool folder = location->kind == gdb::WorkspaceKind::ShapefileFolder;
    // Asked before opening, so that a missing workspace gets a different message from one that is
    // there but cannot be opened.
    if (!fs::exists(com::to_path(location->workspace), error)) {
        if (folder)
            return L"the folder '" + location->workspace + L"' does not exist";
        // Outputs never make a geodatabase on their own; say which tool does.
        const bool geopackage = location->kind == gdb::WorkspaceKind::GeoPackage;
        return L"the geodatabase '" + location->workspace + L"' does not exist (" +
            (geopackage ? L"Create Personal GDB, VelkorPro_CreatePGDB" : L"Create File GDB, VelkorPro_CreateFGDB") +
            L", makes one)";
    }
    std::wstring problem;
    // Opened by this function and not through the utilities, as the reason for a failure is wanted
    // in the message.
    IWorkspacePtr workspace = open_workspace_or_reason(*location, problem);
    if (!workspace)
        return L"'" + location->workspace +
            (folder ? L"' cannot be opened as a folder" : L"' cannot be opened as a geodatabase") +
            (problem.empty() ? L"" : L": " + problem);
    IFieldCheckerPtr checker = gdb::new_field_checker();
    checker->putref_ValidateWorkspace(workspace);
    const std::wstring name = folder ? gdb::shapefile_base_name(location->name) : location->name;
    std::wstring fixed;
    switch (checker->ValidateTableName(name, fixed)) {
    case esriTableNameSQLReservedWord: return L"'" + name + L"' is a reserved word";
    case esriTableNameInvalidCharacter:
        return L"'" + name + L"' holds characters that names cannot hold here (such as '" + fixed + L"')";
    case esriTableNameInvalidStartingCharacter:
        return L"'" + name + L"' starts with a character that names cannot start with here";
    case esriNoTableNameError: break;
    }
    // Reached when the checker finds no error or one without a text above, so a refused name still
    // gets a reason.
    return name.empty() ? L"no name was given" : L"the name does not suit '" + location->workspace + L"'";
}

// Files, folders and workspaces are not opened as datasets, so they give no problem here.
std::wstring unopenable_input_problem(IGPValue* value)
{
    if (!value || is_plain_file_value(value) || com::query<IDEWorkspace>(value))
        return {};
    return unopenable_dataset_problem(path_of(value));
}

std::wstring unreadable_coordinate_system(IGPValue* value)
{
    if (!value || is_plain_file_value(value) || com::query<IDEWorkspace>(value))
        return {};
    const auto location = locate_dataset(path_of(value));
    // Only shapefiles keep their coordinate system in a separate file beside the data, such as
    // roads.prj for roads.shp; for other kinds the result is empty.
    if (!location || location->kind != gdb::WorkspaceKind::ShapefileFolder)
        return {};
    return com::path_text(
        gdb::unreadable_projection_file(com::to_path(location->workspace), gdb::shapefile_base_name(location->name)));
}

bool output_name_taken(IGPUtilities* utilities, IGPValue* value)
{
    if (utilities->Exists(value, true))
        return true;
    // For these Exists has already looked at the path itself. A dataset's name gets a second test
    // below, with an opener that does not use the shelf.
    if (is_plain_file_value(value) || com::query<IDEWorkspace>(value))
        return false;
    const std::wstring path = path_of(value);
    return !path.empty() && dataset_name_taken(path, open_location_workspace);
}

}  // namespace gp
