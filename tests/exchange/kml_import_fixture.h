/*
 * Runs a KML import into shapefiles and reads the result back with GDAL, apart from the importer.
 * The constructor sets the output names in out_, run() adds the input and imports, and the reading
 * methods then find the classes by the same names plus ".shp". A test therefore calls run() first
 * and reads afterwards. Messages of the run gather in tracker_.
 */
#pragma once
// Imports into shapefiles in a test folder, with what they hold read back
// through GDAL; scratch folders go to a folder of the test's own.
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/progress_tracker_headless.h"
#include "exchange/kml_import.h"
#include "platform/com/path_text.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {

class KMLImportTest : public ::testing::Test {
protected:
    // TMPDIR belongs to the whole process, so the destructor has to take it away again before
    // scratch_ is deleted.
    KMLImportTest()
    {
        ::setenv("TMPDIR", scratch_.path().c_str(), 1);
        settings_.points_name = com::path_text(out_ / "tracks_points");
        settings_.lines_name = com::path_text(out_ / "tracks_lines");
        settings_.polygons_name = com::path_text(out_ / "tracks_polygons");
        settings_.keep_name = true;
        settings_.keep_description = true;
    }
    ~KMLImportTest() override { ::unsetenv("TMPDIR"); }

    // Imports the file and releases the outputs, so GDAL reads complete files.
    void run(const std::filesystem::path& input, IGeometry* extent = nullptr)
    {
        settings_.input_path = com::path_text(input);
        KMLImport import;
        import.run(settings_, extent, tracker_);
    }

    // The kind is "points", "lines" or "polygons", the ending of an output name set in the
    // constructor.
    std::vector<velkor::test::ReadBack> read(const char* kind, const char* field = "Name")
    {
        return velkor::test::read_with_gdal(out_ / (std::string("tracks_") + kind + ".shp"), "ESRI Shapefile", field);
    }

    bool created(const char* kind) const
    {
        return std::filesystem::exists(out_ / (std::string("tracks_") + kind + ".shp"));
    }

    std::vector<std::string> field_values(const char* kind, const char* field)
    {
        GDALDatasetUniquePtr dataset(
            GDALDataset::Open((out_ / (std::string("tracks_") + kind + ".shp")).c_str(), GDAL_OF_VECTOR));
        std::vector<std::string> values;
        // A missing class or field gives a marker text, so a comparison fails with a readable
        // difference.
        if (!dataset)
            return {"<no class>"};
        for (auto& feature : *dataset->GetLayer(0))
            values.push_back(feature->GetFieldIndex(field) < 0 ? "<none>" : feature->GetFieldAsString(field));
        return values;
    }

    velkor::test::TempDir in_;
    velkor::test::TempDir out_;
    velkor::test::TempDir scratch_;
    KMLImportSettings settings_;
    velkor::HeadlessProgressTracker tracker_;
};

}  // namespace velkor::test
