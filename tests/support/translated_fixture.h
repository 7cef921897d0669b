#pragma once
// A checked-in fixture of tests/data written anew by GDAL's translator in the
// format and with the options a test asks for (ogr2ogr's arguments).
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <gdal_utils.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace velkor::test {

inline void write_translated_fixture(const std::string& fixture, const std::filesystem::path& target,
                                     std::vector<std::string> arguments)
{
    GDALAllRegister();
    GDALDatasetUniquePtr source(GDALDataset::Open((data_dir() / fixture).c_str(), GDAL_OF_VECTOR));
    ASSERT_TRUE(source) << fixture;
    std::vector<char*> options;
    for (std::string& argument : arguments)
        options.push_back(argument.data());
    options.push_back(nullptr);
    GDALVectorTranslateOptions* translate = GDALVectorTranslateOptionsNew(options.data(), nullptr);
    GDALDatasetH handle = source.get();
    GDALDatasetH written = GDALVectorTranslate(target.c_str(), nullptr, 1, &handle, translate, nullptr);
    GDALVectorTranslateOptionsFree(translate);
    ASSERT_TRUE(written) << target;
    GDALClose(written);
}

}  // namespace velkor::test
