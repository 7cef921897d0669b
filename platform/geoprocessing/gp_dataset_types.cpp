// Data types of values that name datasets, files, folders and workspaces.
#include "platform/geoprocessing/gp_data_element.h"
#include "platform/geoprocessing/gp_data_type_base.h"
#include "platform/geoprocessing/gp_data_types.h"

namespace gp {
namespace {

// One class covers the dataset types because they differ only in two functions: the maker that
// builds a value from a path, and the test that recognises one. Both are plain function pointers,
// so neither can carry state.
class DatasetType final : public DataTypeBase {
public:
    using Maker = IGPValuePtr (*)(const std::wstring&);
    using Test = bool (*)(IGPValue*);

    DatasetType(std::wstring name, std::wstring display_name, Maker maker, Test test)
        : DataTypeBase(std::move(name), std::move(display_name)), maker_(maker), test_(test)
    {
    }

protected:
    IGPValuePtr make_value(const std::wstring& text) override { return maker_(text); }
    bool accepts(IGPValue* value) override { return test_(value); }

private:
    Maker maker_;
    Test test_;
};

// True as soon as one of the listed interfaces is found on the value. Each instantiation has the
// signature of DatasetType::Test and can be passed as the test.
template <class... Interfaces>
bool offers_any(IGPValue* value)
{
    return ((com::query<Interfaces>(value) != nullptr) || ...);
}

}  // namespace

// Accepts a view as well as a table element, but text becomes a table element, not a view.
IGPDataTypePtr new_table_view_type()
{
    return com::make<DatasetType>(L"GPTableView", L"Table View", new_de_table, offers_any<IGPTableView, IDETable>);
}

// Text becomes a feature class element, whose own DataType is the feature class type. The test
// therefore has to accept IDEFeatureClass too, or the type would reject values it created itself.
IGPDataTypePtr new_feature_layer_type()
{
    return com::make<DatasetType>(L"GPFeatureLayer", L"Feature Layer", new_de_feature_class,
                                  offers_any<IGPFeatureLayer, IDEFeatureClass>);
}

// Narrower than the feature layer type: a value made by new_feature_layer does not offer
// IDEFeatureClass and is rejected.
IGPDataTypePtr new_de_feature_class_type()
{
    return com::make<DatasetType>(L"DEFeatureClass", L"Feature Class", new_de_feature_class,
                                  offers_any<IDEFeatureClass>);
}

IGPDataTypePtr new_de_file_type()
{
    return com::make<DatasetType>(L"DEFile", L"File", new_de_file, offers_any<IDEFile>);
}

IGPDataTypePtr new_de_folder_type()
{
    return com::make<DatasetType>(L"DEFolder", L"Folder", new_de_folder, offers_any<IDEFolder>);
}

IGPDataTypePtr new_de_workspace_type()
{
    return com::make<DatasetType>(L"DEWorkspace", L"Workspace", new_de_workspace, offers_any<IDEWorkspace>);
}

}  // namespace gp
