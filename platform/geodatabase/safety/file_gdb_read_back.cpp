/*
 * Compares what a writer's open handle holds with what a second, read-only open of the same
 * geodatabase gets from the files. The writer's row counts are taken first; then the dataset is
 * opened afresh, the catalog's free-space lists are checked, and each written class is read
 * through row by row, counted, and its own list checked. The first difference ends the check and
 * comes back as text; an empty string means none was found.
 */
#include "platform/geodatabase/safety/file_gdb_read_back.h"

#include <cpl_error.h>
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

// Quotes GDAL's last error when it is a failure or worse, so a stale one would be given as the
// reason: hence the CPLErrorReset calls before the reads.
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
    // Only a "0" counts as a mismatch; a result without a row passes. The feature is destroyed at
    // the end of this statement, before the layer it came from is released.
    if (const OGRFeatureUniquePtr answer(result->GetNextFeature()); answer)
        consistent = std::string(answer->GetFieldAsString(0)) != "0";
    dataset.ReleaseResultSet(result);
    return consistent ? std::wstring() : failed_read(name, L"has a free-space list that does not match it");
}

std::unique_ptr<GDALDataset, DatasetClose> open_afresh(const std::filesystem::path& gdb)
{
    const char* const drivers[] = {"OpenFileGDB", nullptr};
    return std::unique_ptr<GDALDataset, DatasetClose>(
        GDALDataset::Open(gdb.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr));
}

std::wstring catalog_free_lists_problem(GDALDataset& dataset)
{
    for (const char* table : {"GDB_SystemCatalog", "GDB_Items"})
        if (std::wstring problem = free_list_problem(dataset, table); !problem.empty())
            return problem;
    return {};
}

}  // namespace

std::wstring file_gdb_catalog_free_list_problem(const std::filesystem::path& gdb)
{
    const GdalErrorScope quiet;
    const auto dataset = open_afresh(gdb);
    return dataset ? catalog_free_lists_problem(*dataset) : std::wstring();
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
        // Without forcing, GDAL may answer -1 where a count would be costly; a filtered layer gets
        // the same -1, which turns the comparison below off.
        const bool counted = !layer->GetAttrQueryString() && !layer->GetSpatialFilter();
        classes.emplace_back(name, counted ? layer->GetFeatureCount(FALSE) : -1);
    }
    // The catalog's lists too: a class renamed or deleted in the edit
    // changed them without a row of a class written.
    const GdalErrorScope quiet;
    const auto dataset = open_afresh(gdb);
    if (!dataset)
        return failed_read(gdb.filename().string(), L"cannot be opened again");
    if (std::wstring problem = catalog_free_lists_problem(*dataset); !problem.empty())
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
        // The loop ends the same way after the last row and after a failed read; only the error
        // state, cleared for this class, tells them apart.
        if (CPLGetLastErrorType() >= CE_Failure)
            return failed_read(name, L"cannot be read back");
        // With 120 rows held and 100 read, the text says "100 of the 120 rows written".
        if (rows >= 0 && read != rows)
            return L"'" + from_utf8(name) + L"' reads back as " + std::to_wstring(read) + L" of the " +
                std::to_wstring(rows) + L" rows written";
        if (std::wstring problem = free_list_problem(*dataset, name); !problem.empty())
            return problem;
    }
    return {};
}

}  // namespace gdb
