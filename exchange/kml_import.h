#pragma once
// KML and KMZ files into up to three new feature classes (points, lines,
// polygons) in WGS 1984, each created on the first placemark of its kind.
#include <boost/shared_ptr.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "exchange/kml_object.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/fwd.h"

namespace velkor {
class ProgressTracker;
class MultiProgressor;
}  // namespace velkor
namespace gputils {
class GpNewOutput;
}

class KMLPlacemark;
class KMLGeometry;

// What the import dialog collects.
struct KMLImportSettings {
    std::wstring input_path;
    // Full output paths of the three feature classes.
    std::wstring points_name;
    std::wstring lines_name;
    std::wstring polygons_name;
    // 1 shapefile folder, 2 personal geodatabase, 3 file geodatabase.
    int output_type = 1;
    bool current_dataframe_only = false;
    bool keep_z = false;
    bool keep_name = false;
    bool keep_description = false;
    std::wstring name_field = L"Name";
    std::wstring description_field = L"Descr";
};

class KMLImport {
public:
    enum Kind { points = 0, lines = 1, polygons = 2 };

    KMLImport();
    ~KMLImport();
    KMLImport(const KMLImport&) = delete;
    KMLImport& operator=(const KMLImport&) = delete;

    // Reads the file and writes its placemarks as they are read, so memory
    // holds one placemark whatever the file's size; a first read checks the
    // whole file and counts its features. `view_extent` (any spatial
    // reference, may be null) limits the import when current_dataframe_only
    // is set. Each class is written under a scratch name and takes its own
    // name, replacing an earlier class, only when the whole run succeeded.
    // Throws std::runtime_error for an unreadable file, velkor::exception
    // for a refused archive or output and when nothing at all was imported,
    // and velkor::OperationCancelledException on cancel; the earlier
    // classes are then as they were.
    void run(const KMLImportSettings& settings, IGeometry* view_extent, velkor::ProgressTracker& tracker);

    // The feature class of a kind created by the last run; null when none.
    IFeatureClassPtr output(Kind kind) const { return outputs_[kind]; }

private:
    struct Geometries;
    struct Outline;
    struct Writer;

    IFeatureClassPtr create_output_feature_class(const std::wstring& path, esriGeometryType type);
    void import_placemark(const KMLPlacemark& placemark);
    void collect(const KMLGeometry& geometry, Geometries& found) const;
    void insert(Kind kind, IGeometry* geometry, const KMLPlacemark& placemark);
    void keep_outputs();
    void drop_outputs();

    ISpatialReferencePtr wgs84_;
    IGeometryPtr view_extent_;
    const KMLImportSettings* settings_ = nullptr;
    velkor::ProgressTracker* tracker_ = nullptr;
    std::array<bool, 3> created_{};
    std::array<IFeatureClassPtr, 3> outputs_;
    std::array<std::unique_ptr<gputils::GpNewOutput>, 3> new_outputs_;
    // Whether the file held a placemark of a kind that can be imported.
    bool found_geometry_ = false;
    // One insert cursor and buffer per created class, for the whole run.
    // Placemarks left out for their coordinates: the first ones named.
    std::vector<std::wstring> refusals_;
    std::size_t refused_count_ = 0;
    std::wstring refusal_text() const;
    std::array<IFeatureCursorPtr, 3> cursors_;
    std::array<IFeatureBufferPtr, 3> buffers_;
    std::array<long, 3> name_index_{-1, -1, -1};
    std::array<long, 3> description_index_{-1, -1, -1};
};
