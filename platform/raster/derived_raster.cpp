#include "platform/raster/derived_raster.h"

#include <cpl_string.h>
#include <gdal_priv.h>

#include "platform/com/com_error.h"
#include "platform/raster/gdal_raster_file.h"
#include "platform/raster/raster_dataset.h"
#include "platform/raster/raster_format.h"
#include "platform/raster/raster_replacement.h"
#include "platform/raster/raster_text.h"
#include "platform/raster/raster_workspace.h"

namespace raster {

bool DerivedRaster::CanSaveAs(const std::wstring& format) const
{
    return is_writable_format(format);
}

IRasterDatasetPtr DerivedRaster::SaveAs(const std::wstring& name, IRasterWorkspace* workspace,
                                        const std::wstring& format)
{
    if (!workspace)
        _com_issue_errorex(E_POINTER, L"A null raster workspace was passed to SaveAs");
    auto* folder = dynamic_cast<RasterWorkspace*>(workspace);
    if (!folder)
        _com_issue_errorex(E_INVALIDARG, L"A raster can be saved into a raster workspace folder only");
    GDALDriver& driver = driver_named(driver_of_format(format));
    const std::string path = folder->path_of(name);
    GDALDataset& source = file()->dataset();

    auto write_copy = [&](const std::string& target) {
        CPLStringList options;
        if (EQUAL(driver.GetDescription(), "GTiff"))
            options.SetNameValue("BIGTIFF", "IF_SAFER");
        QuietGdalErrors quiet;
        GDALDataset* copy = driver.CreateCopy(target.c_str(), &source, FALSE, options.List(), nullptr, nullptr);
        if (!copy) {
            driver.Delete(target.c_str());
            quiet.raise(E_FAIL, L"The raster cannot be saved as " + quoted_path(target));
        }
        GDALClose(GDALDataset::ToHandle(copy));
        // Reopened for update: the copy is a dataset like any other.
        GDALDataset* reopened = GDALDataset::FromHandle(
            GDALOpenEx(target.c_str(), GDAL_OF_RASTER | GDAL_OF_UPDATE, nullptr, nullptr, nullptr));
        if (!reopened)
            quiet.raise(E_FAIL, L"The saved raster " + quoted_path(target) + L" cannot be opened");
        return reopened;
    };
    return com::make<RasterDataset>(write_raster_file(path, driver, write_copy));
}

}  // namespace raster
