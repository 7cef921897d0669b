/*
 * Owns one GDAL dataset handle and manages its reopening, renaming and deletion. A file starts
 * read-only through open, or updatable through adopt; the first write closes the handle and opens
 * it again for update. An empty path marks a virtual raster, which cannot be written, renamed or
 * deleted here. Since reopening replaces the dataset, references to it or its bands must be
 * fetched again after a first write or a rename.
 */
#include "platform/raster/gdal_raster_file.h"

#include <filesystem>

#include <gdal_priv.h>

#include "platform/com/com_error.h"
#include "platform/geodatabase/gdal_drivers.h"
#include "platform/raster/raster_text.h"
#include "platform/win/file_operations.h"

namespace raster {

namespace {

GDALDataset* open_dataset(const std::string& path, unsigned int access)
{
    return GDALDataset::FromHandle(
        GDALOpenEx(path.c_str(), GDAL_OF_RASTER | access | GDAL_OF_VERBOSE_ERROR, nullptr, nullptr, nullptr));
}

}  // namespace

std::shared_ptr<GdalRasterFile> GdalRasterFile::open(const std::string& path)
{
    // The drivers must be registered before GDALOpenEx can recognise a format.
    gdb::register_gdal_drivers();
    std::error_code ignored;
    // The error_code overload does not throw; a path that cannot be examined gives false and is
    // reported as missing.
    if (!std::filesystem::exists(std::filesystem::path(path), ignored))
        _com_issue_errorex(STG_E_FILENOTFOUND, L"The raster dataset " + quoted_path(path) + L" does not exist");
    if (win::is_special_file(std::filesystem::path(path)))
        _com_issue_errorex(E_FAIL, quoted_path(path) + L" is not a regular file");
    QuietGdalErrors quiet;
    GDALDataset* dataset = open_dataset(path, GDAL_OF_READONLY);
    if (!dataset)
        quiet.raise(E_FAIL, quoted_path(path) + L" is not a raster dataset");
    return std::shared_ptr<GdalRasterFile>(new GdalRasterFile(path, dataset, false));
}

std::shared_ptr<GdalRasterFile> GdalRasterFile::adopt(const std::string& path, GDALDataset* dataset)
{
    return std::shared_ptr<GdalRasterFile>(new GdalRasterFile(path, dataset, true));
}

std::shared_ptr<GdalRasterFile> GdalRasterFile::derived(GDALDataset* dataset, std::shared_ptr<GdalRasterFile> source)
{
    // The empty path is what later marks this raster as virtual. Keeping the source shared holds
    // its file open for as long as the virtual raster reads from it.
    std::shared_ptr<GdalRasterFile> file(new GdalRasterFile({}, dataset, false));
    file->source_ = std::move(source);
    return file;
}

std::shared_ptr<GdalRasterFile> GdalRasterFile::stable_copy(const std::shared_ptr<GdalRasterFile>& file)
{
    // A virtual raster is never reopened for update, so sharing it is enough. A file may have its
    // handle replaced by a first write, hence the separate handle.
    return file->path_.empty() ? file : open(file->path_);
}

GdalRasterFile::GdalRasterFile(std::string path, GDALDataset* dataset, bool updatable)
    : path_(std::move(path)), dataset_(dataset), updatable_(updatable)
{
}

GdalRasterFile::~GdalRasterFile()
{
    if (!dataset_)
        return;
    QuietGdalErrors quiet;
    // The driver is fetched while the dataset still exists, since it is needed after the close to
    // delete a temporary file. The source member is released only after this body has run, so it
    // outlives the dataset reading from it.
    GDALDriver* driver = dataset_->GetDriver();
    GDALClose(GDALDataset::ToHandle(dataset_));
    if (temporary_ && driver)
        driver->Delete(path_.c_str());
}

GDALDataset& GdalRasterFile::dataset_for_update()
{
    if (updatable_)
        return *dataset_;
    if (path_.empty())
        _com_issue_errorex(E_ACCESSDENIED, L"A clipped or projected raster is read-only: save it to change it");
    QuietGdalErrors quiet;
    // Close first: some drivers refuse a second handle on the same file.
    GDALClose(GDALDataset::ToHandle(dataset_));
    dataset_ = open_dataset(path_, GDAL_OF_UPDATE);
    if (dataset_) {
        updatable_ = true;
        return *dataset_;
    }
    // The file is opened read-only again so that readers sharing this object can go on after the
    // refused write, which still raises below.
    dataset_ = open_dataset(path_, GDAL_OF_READONLY);
    if (!dataset_)
        quiet.raise(E_FAIL, L"The raster dataset " + quoted_path(path_) + L" can no longer be opened");
    quiet.raise(E_ACCESSDENIED, L"The raster dataset " + quoted_path(path_) + L" cannot be written");
}

void GdalRasterFile::remove()
{
    GDALDataset& open = dataset();
    if (path_.empty())
        _com_issue_errorex(E_ACCESSDENIED, L"A clipped or projected raster has no file to delete");
    QuietGdalErrors quiet;
    GDALDriver* driver = open.GetDriver();
    GDALClose(GDALDataset::ToHandle(dataset_));
    // Cleared before the deletion, so that the destructor neither closes the handle again nor
    // deletes a temporary file a second time, even when the deletion fails.
    dataset_ = nullptr;
    if (driver->Delete(path_.c_str()) != CE_None)
        quiet.raise(E_FAIL, L"The raster dataset " + quoted_path(path_) + L" cannot be deleted");
}

void GdalRasterFile::rename(const std::string& new_path)
{
    GDALDataset& open = dataset();
    if (path_.empty())
        _com_issue_errorex(E_ACCESSDENIED, L"A clipped or projected raster has no file to rename");
    QuietGdalErrors quiet;
    GDALDriver* driver = open.GetDriver();
    // Closed first, so that nothing is written under the old name afterwards.
    GDALClose(GDALDataset::ToHandle(dataset_));
    // GDAL takes the new name first and the old name second.
    const bool moved = driver->Rename(new_path.c_str(), path_.c_str()) == CE_None;
    if (moved)
        path_ = new_path;
    // The path has changed only if the move succeeded, so this reopens whichever file now exists,
    // with the same access as before. A failed rename is raised afterwards, leaving the object
    // usable under its old name.
    dataset_ = open_dataset(path_, updatable_ ? GDAL_OF_UPDATE : GDAL_OF_READONLY);
    if (!moved)
        quiet.raise(E_FAIL,
                    L"The raster dataset " + quoted_path(path_) + L" cannot be renamed to " + quoted_path(new_path));
    if (!dataset_)
        quiet.raise(E_FAIL, L"The renamed raster dataset " + quoted_path(path_) + L" cannot be opened");
}

GDALDataset& GdalRasterFile::dataset() const
{
    // The handle is null after remove, or after a reopen that failed.
    if (!dataset_)
        _com_issue_errorex(E_FAIL, L"The raster dataset " + quoted_path(path_) + L" is no longer open");
    return *dataset_;
}

GDALRasterBand& GdalRasterFile::band(int number) const
{
    return *dataset().GetRasterBand(number);
}

// May replace the dataset, which invalidates band references obtained earlier from this object.
GDALRasterBand& GdalRasterFile::band_for_update(int number)
{
    return *dataset_for_update().GetRasterBand(number);
}

}  // namespace raster
