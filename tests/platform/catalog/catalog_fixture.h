#pragma once
// A folder with one object of every kind the catalog lists, made through
// GDAL: a shapefile, a lone dBASE table, a sub-folder, a file geodatabase
// with a feature dataset, a GeoPackage and a TIFF raster.
#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/temp_dir.h"

class GDALDataset;

namespace velkor::test {

void make_catalog_fixture(const std::filesystem::path& root);

// A new vector dataset of the driver at `path`, filled by `fill`.
void make_vector(const std::filesystem::path& path, const char* driver_name,
                 const std::function<void(GDALDataset&)>& fill);

// build/screenshots, where pictures for review go.
inline std::filesystem::path screenshot_dir()
{
    return VELKOR_SCREENSHOT_DIR;
}

class CatalogFixture : public ::testing::Test {
protected:
    void SetUp() override { make_catalog_fixture(folder.path()); }
    std::wstring path(const std::string& relative) const;

    TempDir folder;
};

class CatalogGuiFixture : public CatalogFixture {
protected:
    void SetUp() override
    {
        CatalogFixture::SetUp();
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { application_.reset(); }

private:
    static inline char name_[] = "test_platform_catalog";
    static inline char* argv_[] = {name_, nullptr};
    static inline int argc_ = 1;
    std::unique_ptr<QApplication> application_;
};

}  // namespace velkor::test
