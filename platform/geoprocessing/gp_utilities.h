#pragma once
// What tools ask the geoprocessor about values: unpacking them from their
// parameters, opening the datasets they name, testing for and deleting
// existing outputs. Dataset paths name the workspace and the dataset in it:
// "roads.shp" (a shapefile in a folder), "data.gdb/roads",
// "data.gdb/transport/roads" (in a feature dataset), "data.gpkg/roads";
// "\" is accepted for "/".
#include <string>

#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geoprocessing/gp_data_element.h"
#include "platform/geoprocessing/gp_environment.h"
#include "platform/geoprocessing/gp_parameter.h"

class IGPUtilities : public virtual IUnknown {
public:
    // The value of a parameter, or the value itself; null for null.
    virtual IGPValuePtr UnpackGPValue(IUnknown* parameter_or_value) = 0;
    // Stores the value into the parameter.
    virtual void PackGPValue(IGPValue* value, IGPParameter* parameter) = 0;

    // The table or feature class a value names: a map object's, else the
    // dataset at the value's catalog path. Null when there is none.
    virtual ITablePtr DecodeTableView(IGPValue* value) = 0;
    virtual IFeatureClassPtr DecodeFeatureLayer(IGPValue* value) = 0;
    // The dataset at a path; null when it cannot be opened.
    virtual ITablePtr OpenTableFromString(const std::wstring& path) = 0;
    virtual IFeatureClassPtr OpenFeatureClassFromString(const std::wstring& path) = 0;
    virtual IDatasetPtr OpenDataset(IGPValue* value) = 0;
    // The workspace that holds (or would hold) the dataset at a path; null
    // when there is none.
    virtual IWorkspacePtr OpenWorkspaceFromLocation(const std::wstring& path) = 0;

    // The value as a data element: itself, the element of a table view, or
    // a new element of the kind the data type makes for the value's text.
    virtual IDataElementPtr MakeDataElementFromValue(IGPValue* value) = 0;

    // Whether the dataset, file or folder a value names exists.
    virtual bool Exists(IGPValue* value, bool final_validation) = 0;
    // Deletes it; _com_error when that fails.
    virtual void Delete(IGPValue* value) = 0;
    // Whether the value can name a new output: its location exists and its
    // name suits the workspace.
    virtual bool IsValidOutputName(IGPValue* value) = 0;
    // True while a value stands for a dataset that an earlier step of a
    // chain of tools has yet to make; such values are not tested for
    // existence before the final validation. Values typed by the user
    // never are.
    virtual bool IsDerivedValue(IGPValue* value) = 0;

    // The standard check of a parameter's value: its data type and domain.
    virtual IGPMessagePtr InternalValidate(IGPParameter* parameter, bool updating, bool final_validation,
                                           IGPEnvironmentManager* environment) = 0;
};
VK_SMARTPTR(IGPUtilities);

namespace gp {

IGPUtilitiesPtr new_utilities();

// While it lives, utilities made by new_utilities() open each workspace once
// and hand the same one out again; other utilities ignore it. For a pass
// that changes no dataset, such as a validation: it asks for the same input
// and output workspaces many times, and each open of a geodatabase costs
// milliseconds.
class WorkspaceReuse {
public:
    explicit WorkspaceReuse(IGPUtilities* utilities);
    ~WorkspaceReuse();
    WorkspaceReuse(const WorkspaceReuse&) = delete;
    WorkspaceReuse& operator=(const WorkspaceReuse&) = delete;

private:
    IGPUtilitiesPtr utilities_;
};

// Whether two catalog paths name the same dataset: their canonical forms
// (the existing part resolved, "\" read as "/") are equal.
bool same_catalog_path(const std::wstring& a, const std::wstring& b);
// Whether two catalog paths name one dataset: the same workspace and names
// that its driver takes for one ("Roads.shp" and "roads.SHP" in a folder).
bool same_dataset(const std::wstring& a, const std::wstring& b);
// Why two paths of a folder of shapefiles name one dataset when their
// names differ only in case (two files on Linux): "'Roads' and 'roads'
// differ only in the case of their letters, ..."; "" otherwise.
std::wstring same_dataset_by_case(const std::wstring& a, const std::wstring& b);
// Whether an output named by the value would meet existing data: the
// dataset exists, or (in a folder) any file of a shapefile of that name in
// any spelling, such as a lone .dbf or a stray .cpg.
bool output_name_taken(IGPUtilities* utilities, IGPValue* value);
// Why the value cannot name a new output (a missing folder or geodatabase,
// a reserved word, characters the workspace refuses); "" when it can.
std::wstring output_name_problem(IGPUtilities* utilities, IGPValue* value);
// Why an input that was not found may still be there: its geodatabase, or
// the files of its shapefile, exist but cannot be opened (a damaged or
// foreign file); "" when the input is simply missing.
std::wstring unopenable_input_problem(IGPValue* value);
// The .prj of an input shapefile that holds no readable coordinate system;
// "" when there is none or it reads.
std::wstring unreadable_coordinate_system(IGPValue* value);

}  // namespace gp
