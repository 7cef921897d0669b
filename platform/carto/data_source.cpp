/*
 * Turns the name of a dataset into a record and back, and opens such names. save_data_source
 * writes the workspace path in two forms, one made for the document's folder and one absolute;
 * load_data_source rebuilds the name from the first and turns to the second when the first does
 * not open. Loading yields a name even if neither opens, and open_name later reports that failure
 * as a note instead of an error.
 */
#include "platform/carto/data_source.h"

#include <filesystem>

#include "platform/com/path_text.h"
#include "platform/carto/relative_path.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_factory.h"

namespace carto {

namespace fs = std::filesystem;

INamePtr name_of_dataset(IUnknown* dataset)
{
    IDatasetPtr typed(dataset);
    return typed ? typed->FullName() : nullptr;
}

IUnknownPtr open_name(IName* name, PersistContext* context)
{
    if (!name)
        return nullptr;
    // Only COM errors become a null result and a note; any other exception passes on to the
    // caller.
    try {
        return name->Open();
    } catch (const _com_error& error) {
        if (context)
            context->notes.push_back(L"The data source " + describe_data_source(name) + L" cannot be opened: " +
                                     error.Description());
        return nullptr;
    }
}

std::wstring describe_data_source(IName* name)
{
    IDatasetNamePtr dataset(name);
    if (!dataset)
        return L"(unknown)";
    auto workspace = dataset->WorkspaceName();
    std::wstring path = workspace ? workspace->PathName() : L"";
    // A feature dataset stands between workspace and name, as in "C:/data/city.gdb/Roads/Streets";
    // otherwise the middle part is left out.
    if (auto container = IFeatureClassNamePtr(name) ? IFeatureClassNamePtr(name)->FeatureDatasetName() : nullptr)
        path += L"/" + container->Name();
    return L"\"" + path + L"/" + dataset->Name() + L"\"";
}

PersistNode save_data_source(IName* name, const PersistContext& context)
{
    IDatasetNamePtr dataset(name);
    // Without a dataset name and a workspace name there is nothing to reopen by, so the caller
    // gets an empty node.
    if (!dataset)
        return {};
    auto workspace = dataset->WorkspaceName();
    if (!workspace)
        return {};
    auto record = PersistNode::record();
    auto factory = workspace->WorkspaceFactory();
    record.set("workspace_factory", com::to_wstring(factory ? factory->GetClassID() : GUID_NULL));
    const fs::path path = com::to_path(workspace->PathName());
    // A relative workspace path is taken from the process's current folder, so it is fixed here,
    // before it is stored.
    const auto absolute = path.is_absolute() ? path : fs::absolute(path);
    record.set("workspace", stored_path(absolute, context));
    record.set("workspace_absolute", com::path_text(absolute.lexically_normal()));
    record.set("dataset", dataset->Name());
    record.set("dataset_type", static_cast<int>(dataset->Type()));
    if (IFeatureClassNamePtr feature_class{name}) {
        if (auto container = feature_class->FeatureDatasetName())
            record.set("feature_dataset", container->Name());
    }
    return record;
}

namespace {

INamePtr dataset_name(IWorkspaceFactory* factory, const std::wstring& path, const PersistReader& record)
{
    auto workspace = gdb::new_workspace_name(factory, path);
    // The range takes in more kinds than can be rebuilt; those other than feature class and table
    // end in the failure at the bottom.
    const auto type = record.integer("dataset_type", esriDTAny, esriDTRasterCatalog);
    const auto name = record.text("dataset");
    if (name.empty())
        record.fail(L"\"dataset\" must name a dataset");
    if (type == esriDTFeatureClass) {
        // Stays null for a feature class that lies directly in the workspace.
        IDatasetNamePtr container;
        if (record.has("feature_dataset"))
            container = gdb::new_feature_dataset_name(workspace, record.text("feature_dataset"));
        return INamePtr(gdb::new_feature_class_name(workspace, name, container));
    }
    if (type == esriDTTable)
        return INamePtr(gdb::new_table_name(workspace, name));
    record.fail(L"\"dataset_type\" must be a feature class (5) or a table (10)");
}

// A trial run that opens the dataset and drops it again, so it costs as much as a real opening.
bool opens(IName* name)
{
    try {
        return name->Open() != nullptr;
    } catch (const _com_error&) {
        return false;
    }
}

}  // namespace

INamePtr load_data_source(const PersistReader& record, const PersistContext& context)
{
    if (record.node().is_null())
        return nullptr;
    const GUID factory_id = record.guid("workspace_factory");
    auto factory = gdb::new_workspace_factory(factory_id);
    if (!factory)
        record.fail(L"the workspace kind " + com::to_wstring(factory_id) + L" is unknown");
    const auto absolute = record.text_or("workspace_absolute", L"");
    const auto path = resolved_path(record.text("workspace"), absolute, context);
    auto name = dataset_name(factory, path, record);
    // A document moved without its data can find a folder at its relative
    // path (its own folder) that lacks the dataset: then the saved absolute
    // path is tried.
    if (absolute.empty())
        return name;
    const auto saved = com::path_text(com::to_path(absolute).lexically_normal());
    // Suppose the path resolves to D:/maps/data and the record holds C:/maps/data. If the dataset
    // opens on D:, that name is returned; if not, C: is tried. Equal paths skip the trial, as a
    // second name would be no different.
    if (saved == path || opens(name))
        return name;
    auto at_saved = dataset_name(factory, saved, record);
    // When neither opens, the name at the resolved path is kept, so the layer still knows its
    // source.
    return opens(at_saved) ? at_saved : name;
}

}  // namespace carto
