#include "platform/geodatabase/safety/file_gdb_read_back.h"

#include <cpl_error.h>
#include <cpl_minixml.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/utf8.h"

namespace gdb {
namespace {

struct DatasetClose {
    void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};

std::wstring failed_read(const std::string& layer_name, const std::wstring& what)
{
    std::wstring text = L"'" + from_utf8(layer_name) + L"' " + what;
    if (CPLGetLastErrorType() >= CE_Failure && *CPLGetLastErrorMsg())
        text += L" (" + from_utf8(CPLGetLastErrorMsg()) + L")";
    return text;
}

// "" when the free-space list of the table `name` matches it, or the table
// has none the driver could check.
std::wstring free_list_problem(GDALDataset& dataset, const std::string& name)
{
    CPLErrorReset();
    const std::string check = "CHECK_FREELIST_CONSISTENCY:" + name;
    OGRLayer* result = dataset.ExecuteSQL(check.c_str(), nullptr, nullptr);
    if (!result)
        return {};
    bool consistent = true;
    if (const OGRFeatureUniquePtr answer(result->GetNextFeature()); answer)
        consistent = std::string(answer->GetFieldAsString(0)) != "0";
    dataset.ReleaseResultSet(result);
    return consistent ? std::wstring() : failed_read(name, L"has a free-space list that does not match it");
}

// The geodatabase opened afresh; with `problem`, what the opening
// complained of (a definition in the catalog it could not read).
std::unique_ptr<GDALDataset, DatasetClose> open_afresh(const std::filesystem::path& gdb,
                                                       std::wstring* problem = nullptr)
{
    const char* const drivers[] = {"OpenFileGDB", nullptr};
    CPLErrorReset();
    std::unique_ptr<GDALDataset, DatasetClose> dataset(
        GDALDataset::Open(gdb.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr));
    if (problem && dataset && CPLGetLastErrorType() >= CE_Failure)
        *problem = L"its catalog does not read back whole (" + from_utf8(CPLGetLastErrorMsg()) + L")";
    return dataset;
}

std::set<std::string> class_names(GDALDataset& dataset)
{
    std::set<std::string> names;
    for (int i = 0; i < dataset.GetLayerCount(); ++i)
        if (OGRLayer* layer = dataset.GetLayer(i))
            names.insert(layer->GetName());
    return names;
}

// "" when each of the classes `held` has a definition in the catalog's
// items that reads as XML; else the first that has none.
std::wstring definitions_problem(GDALDataset& fresh, const std::set<std::string>& held)
{
    OGRLayer* items = fresh.GetLayerByName("GDB_Items");
    if (!items)
        return {};
    const int name_field = items->GetLayerDefn()->GetFieldIndex("Name");
    const int definition_field = items->GetLayerDefn()->GetFieldIndex("Definition");
    if (name_field < 0 || definition_field < 0)
        return {};
    items->SetAttributeFilter(nullptr);
    items->SetSpatialFilter(nullptr);
    items->ResetReading();
    std::set<std::string> defined;
    for (auto& item : *items) {
        const std::string name = item->GetFieldAsString(name_field);
        if (!held.contains(name) || !item->IsFieldSetAndNotNull(definition_field))
            continue;
        const std::unique_ptr<CPLXMLNode, decltype(&CPLDestroyXMLNode)> definition(
            CPLParseXMLString(item->GetFieldAsString(definition_field)), CPLDestroyXMLNode);
        if (definition)
            defined.insert(name);
    }
    for (const std::string& name : held)
        if (!defined.contains(name))
            return L"its catalog holds no readable definition of '" + from_utf8(name) + L"' when it is opened again";
    return {};
}

// "" when the catalog read afresh lists the classes the writer holds, by
// their names, each with a definition that reads: a refused write of a
// name or a definition into the catalog leaves the writer's own view as it
// wished it.
std::wstring catalog_names_problem(GDALDataset& writer, GDALDataset& fresh)
{
    const std::set<std::string> held = class_names(writer);
    const std::set<std::string> read = class_names(fresh);
    for (const std::string& name : held)
        if (!read.contains(name))
            return L"its catalog does not list '" + from_utf8(name) + L"' when it is opened again";
    for (const std::string& name : read)
        if (!held.contains(name))
            return L"its catalog lists '" + from_utf8(name) + L"', which the edit does not hold, when it is opened again";
    return definitions_problem(fresh, held);
}

std::wstring catalog_free_lists_problem(GDALDataset& dataset)
{
    for (const char* table : {"GDB_SystemCatalog", "GDB_Items"})
        if (std::wstring problem = free_list_problem(dataset, table); !problem.empty())
            return problem;
    return {};
}

}  // namespace

std::wstring file_gdb_catalog_read_back_problem(GDALDataset& writer, const std::filesystem::path& gdb)
{
    const GdalErrorScope quiet;
    std::wstring problem;
    const auto dataset = open_afresh(gdb, &problem);
    if (!dataset)
        return {};
    if (problem.empty())
        problem = catalog_free_lists_problem(*dataset);
    if (problem.empty())
        problem = catalog_names_problem(writer, *dataset);
    return problem;
}

std::wstring file_gdb_read_back_problem(GDALDataset& writer, const std::filesystem::path& gdb,
                                        const std::set<std::string>& written)
{
    // The rows the writer holds, where no filter would make it count by reading.
    std::vector<std::pair<std::string, GIntBig>> classes;
    for (const std::string& name : written) {
        OGRLayer* layer = writer.GetLayerByName(name.c_str());
        if (!layer)
            continue;
        const bool counted = !layer->GetAttrQueryString() && !layer->GetSpatialFilter();
        classes.emplace_back(name, counted ? layer->GetFeatureCount(FALSE) : -1);
    }
    // The catalog's lists too: a class renamed or deleted in the edit
    // changed them without a row of a class written.
    const GdalErrorScope quiet;
    std::wstring opening;
    const auto dataset = open_afresh(gdb, &opening);
    if (!dataset)
        return failed_read(gdb.filename().string(), L"cannot be opened again");
    if (!opening.empty())
        return opening;
    if (std::wstring problem = catalog_free_lists_problem(*dataset); !problem.empty())
        return problem;
    if (std::wstring problem = catalog_names_problem(writer, *dataset); !problem.empty())
        return problem;
    for (const auto& [name, rows] : classes) {
        CPLErrorReset();
        OGRLayer* layer = dataset->GetLayerByName(name.c_str());
        if (!layer)
            return failed_read(name, L"cannot be found when the geodatabase is opened again");
        GIntBig read = 0;
        for (auto& row : *layer) {
            (void)row;
            ++read;
        }
        if (CPLGetLastErrorType() >= CE_Failure)
            return failed_read(name, L"cannot be read back");
        if (rows >= 0 && read != rows)
            return L"'" + from_utf8(name) + L"' reads back as " + std::to_wstring(read) + L" of the " +
                std::to_wstring(rows) + L" rows written";
        if (std::wstring problem = free_list_problem(*dataset, name); !problem.empty())
            return problem;
    }
    return {};
}

}  // namespace gdb
