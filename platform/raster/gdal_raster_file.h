#pragma once
// One raster file opened through GDAL, shared by the dataset object and its
// bands. Read-only until the first write, which reopens it for update; closed
// (and deleted, when temporary) with its last user. Internal to
// platform_raster.
#include <memory>
#include <string>

class GDALDataset;
class GDALRasterBand;

namespace raster {

class GdalRasterFile {
public:
    // Raises STG_E_FILENOTFOUND for a missing path, E_FAIL for a file that
    // is no raster.
    static std::shared_ptr<GdalRasterFile> open(const std::string& path);
    // Takes over a dataset opened for update.
    static std::shared_ptr<GdalRasterFile> adopt(const std::string& path, GDALDataset* dataset);
    // Takes over a read-only dataset without a file of its own (a virtual
    // raster) that reads from `source`, which it keeps open.
    static std::shared_ptr<GdalRasterFile> derived(GDALDataset* dataset, std::shared_ptr<GdalRasterFile> source);
    // A handle on the same raster that stays valid while this one is
    // reopened: a new read-only one for a file, the same for a virtual raster.
    static std::shared_ptr<GdalRasterFile> stable_copy(const std::shared_ptr<GdalRasterFile>& file);

    ~GdalRasterFile();
    GdalRasterFile(const GdalRasterFile&) = delete;
    GdalRasterFile& operator=(const GdalRasterFile&) = delete;

    // Empty for a virtual raster.
    const std::string& path() const { return path_; }
    // A file that could not be reopened raises E_FAIL.
    GDALDataset& dataset() const;
    GDALDataset& dataset_for_update();
    // Bands by their number, from 1.
    GDALRasterBand& band(int number) const;
    GDALRasterBand& band_for_update(int number);

    void delete_when_closed() { temporary_ = true; }
    // Closes the file and deletes it with its side files; later calls raise.
    void remove();
    // Moves the raster (with its side files) to a new path and reopens it.
    void rename(const std::string& new_path);

private:
    GdalRasterFile(std::string path, GDALDataset* dataset, bool updatable);

    std::shared_ptr<GdalRasterFile> source_;  // closed after dataset_
    std::string path_;
    GDALDataset* dataset_;
    bool updatable_;
    bool temporary_ = false;
};

}  // namespace raster
