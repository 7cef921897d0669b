#include "platform/raster/raster_replacement.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include <cpl_string.h>
#include <gdal_priv.h>

#include "platform/com/com_error.h"
#include "platform/raster/gdal_raster_file.h"
#include "platform/raster/raster_text.h"

namespace raster {

namespace {

namespace fs = std::filesystem;

// A hidden name beside the target, keeping its extension for the driver.
std::string sibling_path(const std::string& path, const char* role)
{
    static std::atomic<unsigned> counter{0};
    const fs::path target(path);
    const std::string name = std::string(".") + role + "-" + std::to_string(::getpid()) + "-" +
        std::to_string(counter++) + "-" + target.filename().string();
    return (target.parent_path() / name).string();
}

bool path_exists(const std::string& path)
{
    std::error_code ignored;
    return fs::symlink_status(fs::path(path), ignored).type() != fs::file_type::not_found;
}

// The driver of the raster at the path; a file that is no raster raises.
GDALDriver& existing_raster_driver(const std::string& path)
{
    QuietGdalErrors quiet;
    GDALDataset* existing =
        GDALDataset::FromHandle(GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
    if (!existing)
        _com_issue_errorex(E_FAIL, quoted_path(path) + L" exists and is not a raster dataset, so it was not replaced");
    GDALDriver* driver = existing->GetDriver();
    GDALClose(GDALDataset::ToHandle(existing));
    return *driver;
}

// Moves the complete new raster at `fresh` to `path`. The old one is set
// aside first and comes back when the move fails.
void swap_in(const std::string& path, GDALDriver& old_driver, const std::string& fresh, GDALDriver& fresh_driver)
{
    QuietGdalErrors quiet;
    auto give_up = [&](const std::wstring& text) {
        fresh_driver.Delete(fresh.c_str());
        quiet.raise(E_FAIL, text);
    };
    const std::string set_aside = sibling_path(path, "velkor-old");
    if (old_driver.Rename(set_aside.c_str(), path.c_str()) != CE_None)
        give_up(L"The existing raster " + quoted_path(path) + L" cannot be replaced");
    if (fresh_driver.Rename(path.c_str(), fresh.c_str()) != CE_None) {
        old_driver.Rename(path.c_str(), set_aside.c_str());
        give_up(L"The new raster cannot take the place of " + quoted_path(path));
    }
    // The new raster is in place; a leftover of the old one is no reason to fail.
    old_driver.Delete(set_aside.c_str());
}

}  // namespace

std::shared_ptr<GdalRasterFile> write_raster_file(const std::string& path, GDALDriver& driver,
                                                  const RasterWriter& write)
{
    if (!path_exists(path))
        return GdalRasterFile::adopt(path, write(path));

    GDALDriver& old_driver = existing_raster_driver(path);
    const std::string fresh = sibling_path(path, "velkor-new");
    GDALClose(GDALDataset::ToHandle(write(fresh)));
    swap_in(path, old_driver, fresh, driver);

    QuietGdalErrors quiet;
    GDALDataset* dataset =
        GDALDataset::FromHandle(GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_UPDATE, nullptr, nullptr, nullptr));
    if (!dataset)
        quiet.raise(E_FAIL, L"The new raster " + quoted_path(path) + L" cannot be opened");
    return GdalRasterFile::adopt(path, dataset);
}

std::shared_ptr<GdalRasterFile> copy_raster_file(GDALDataset& source, GDALDriver& driver, const std::string& path)
{
    auto write_copy = [&](const std::string& target) {
        CPLStringList options;
        if (EQUAL(driver.GetDescription(), "GTiff"))
            options.SetNameValue("BIGTIFF", "IF_SAFER");
        QuietGdalErrors quiet;
        GDALDataset* copy = driver.CreateCopy(target.c_str(), &source, FALSE, options.List(), nullptr, nullptr);
        // A write that failed on the way (a full disk) may still give a
        // dataset: every error until the file is closed counts.
        if (copy) {
            copy->FlushCache(false);
            const bool failed_on_the_way = CPLGetLastErrorType() >= CE_Failure;
            GDALClose(GDALDataset::ToHandle(copy));
            if (failed_on_the_way || CPLGetLastErrorType() >= CE_Failure)
                copy = nullptr;
        }
        if (!copy) {
            const std::string cause = CPLGetLastErrorMsg();
            driver.Delete(target.c_str());
            std::error_code ignored;
            std::filesystem::remove(target, ignored);
            CPLError(CE_Failure, CPLE_FileIO, "%s", cause.c_str());
            quiet.raise(E_FAIL, L"The raster cannot be copied to " + quoted_path(target));
        }
        // Reopened for update: the copy is a dataset like any other.
        GDALDataset* reopened = GDALDataset::FromHandle(
            GDALOpenEx(target.c_str(), GDAL_OF_RASTER | GDAL_OF_UPDATE, nullptr, nullptr, nullptr));
        if (!reopened)
            quiet.raise(E_FAIL, L"The copied raster " + quoted_path(target) + L" cannot be opened");
        return reopened;
    };
    return write_raster_file(path, driver, write_copy);
}

}  // namespace raster
