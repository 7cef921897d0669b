#pragma once
// A layer read whole through GDAL, apart from our own workspaces: what
// another program finds in a tool's output.
#include <ogr_geometry.h>
#include <ogr_spatialref.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace corpus_tools::test {

struct Row {
    // Attribute values as GDAL prints them, by field name; a null value is
    // absent.
    std::map<std::string, std::string> values;
    // Null for a row without a shape.
    std::unique_ptr<OGRGeometry> shape;

    const std::string& value(const std::string& field) const;
};

struct Layer {
    std::vector<std::string> fields;
    std::vector<Row> rows;
    std::unique_ptr<OGRSpatialReference> reference;

    bool has_field(const std::string& field) const;
    // The rows by the value of a field that holds a key of each.
    std::map<std::string, const Row*> by(const std::string& field) const;
};

// "folder/NAME.shp", "x.gpkg/NAME" or "x.gdb/NAME". Fails the test and
// returns an empty layer when it cannot be read.
Layer read_layer(const std::string& path);

// Whether GDAL finds the layer.
bool layer_exists(const std::string& path);

// An empty GeoPackage or file geodatabase, made by GDAL.
void create_container(const std::string& path);

// Deletes the rows whose `field` is `value` from a layer (a copy of a
// corpus store), through GDAL.
void delete_rows(const std::string& path, const std::string& field, const std::string& value);

}  // namespace corpus_tools::test
