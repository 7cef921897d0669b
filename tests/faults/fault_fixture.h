#pragma once
// A test folder with its own registry, the tools registered in it, and the
// programs run as children that meet a fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/faults/faulty_child.h"
#include "tests/geoprocessing/ogr_layers.h"
#include "tests/support/temp_dir.h"

namespace faults::test {

class FaultTest : public ::testing::Test {
protected:
    FaultTest()
    {
        if (const char* previous = std::getenv("VELKOR_REGISTRY_DIR"))
            previous_registry_ = previous;
        std::filesystem::create_directories(registry());
        std::filesystem::create_directories(logs());
        ::setenv("VELKOR_REGISTRY_DIR", registry().c_str(), 1);
    }
    ~FaultTest() override { ::setenv("VELKOR_REGISTRY_DIR", previous_registry_.c_str(), 1); }

    std::filesystem::path registry() const { return dir_ / "registry"; }
    std::filesystem::path logs() const { return dir_ / "logs"; }
    std::string at(const std::string& relative) const { return (dir_ / relative).string(); }

    Child start(const std::string& program, const std::vector<std::string>& arguments, const ChildSetup& setup = {},
                const std::string& name = "run")
    {
        return Child::program(program, arguments, logs(), setup, name);
    }
    Finished velkorgp(const std::vector<std::string>& arguments, const ChildSetup& setup = {})
    {
        return start(VELKORGP_PATH, arguments, setup).wait();
    }
    Finished velkormap(const std::vector<std::string>& arguments, const ChildSetup& setup = {})
    {
        return start(VELKORMAP_PATH, arguments, setup).wait();
    }
    // The tools are registered before a fault can meet the registration.
    void register_tools()
    {
        const Finished listed = velkorgp({"list"});
        ASSERT_EQ(listed.exit_code, 0) << listed.err;
    }

    velkor::test::TempDir dir_;

private:
    std::string previous_registry_;
};

// The multipart points a split turns into twice as many points; `epsg` 0
// for no coordinate system.
inline void write_parts(const std::filesystem::path& folder, const std::string& path, int count, int epsg = 0)
{
    std::vector<std::vector<std::string>> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string x = std::to_string(i);
        rows.push_back({"MULTIPOINT ((" + x + " 0),(" + x + " 1))", x});
    }
    gp::test::write_layer(folder, {path, wkbMultiPoint, {{"id", OFTInteger}}, rows, epsg});
}

// The names of the classes in a geodatabase or GeoPackage, as GDAL reads it.
inline std::vector<std::string> class_names(const std::filesystem::path& container)
{
    GDALAllRegister();
    gp::test::GdalDatasetPtr dataset(static_cast<GDALDataset*>(
        GDALOpenEx(container.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
    std::vector<std::string> names;
    if (!dataset) {
        ADD_FAILURE() << "cannot open " << container;
        return names;
    }
    for (int i = 0; i < dataset->GetLayerCount(); ++i)
        names.emplace_back(dataset->GetLayer(i)->GetName());
    std::sort(names.begin(), names.end());
    return names;
}

// Every class of a container by name, with its rows as text; the classes
// `left_out` are not read.
using ClassRows = std::vector<std::pair<std::string, std::vector<std::string>>>;

inline ClassRows all_rows(const std::filesystem::path& folder, const std::string& container,
                          const std::vector<std::string>& left_out = {})
{
    ClassRows result;
    for (const auto& name : class_names(folder / container)) {
        if (std::find(left_out.begin(), left_out.end(), name) != left_out.end())
            continue;
        std::vector<std::string> rows;
        for (const auto& feature : gp::test::read_layer(folder, container + "/" + name).features) {
            std::string row = feature.wkt;
            for (const auto& [field, value] : feature.values)
                row += "|" + field + "=" + value;
            rows.push_back(row);
        }
        result.emplace_back(name, rows);
    }
    return result;
}

}  // namespace faults::test
