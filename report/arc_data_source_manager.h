#pragma once
// The report engine's link to the map: the features handed to the report,
// the current feature while a report is laid out, the map document, the map
// options, units and measures, and the drawing of map frames and surrounds.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/carto/ifeature_layer.h"
#include "platform/carto/imx_document.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"
#include "report/dataset_managers.h"
#include "report/device_context.h"
#include "report/lx_datasource.h"

class CLxDetail;
class IGeoScreen;

// How a map frame shows the map: clipping, which layers, feature symbols, marks.
struct LxMapOptions {
    int clip_type = 1;
    int draw_type = 1;
    int draw_style = 1;
    bool mark = false;
};

class CArcDataSourceManager {
public:
    struct entry {
        IFeaturePtr feature;
        std::wstring name;
        IFeatureLayerPtr layer;
    };

    CArcDataSourceManager();
    ~CArcDataSourceManager();

    void SetMapDocument(IMxDocument* document) { document_ = document; }
    IMxDocumentPtr MapDocument() const { return document_; }
    CArcDatasetManager& DatasetManager() { return datasets_; }
    // The groups of the data-source list: the standalone tables first, then
    // the fixed kinds. An index outside the list throws std::out_of_range.
    long DatasetManagerCount() const { return 1 + static_cast<long>(standard_.size()); }
    IDatasetManager& DatasetManagerAt(long index);

    // The feature list. A feature that cannot be read again from its class
    // is not added: the failure goes to the caller. A null feature adds nothing.
    void AddFeature(IFeature* feature, const std::wstring& name, IFeatureLayer* layer);
    void ClearFeatureList();
    const std::vector<entry>& Features() const { return features_; }
    long FeatureCount() const { return static_cast<long>(features_.size()); }
    long DistinctLayerCount() const;

    void Rewind();
    IFeaturePtr Next();
    IFeaturePtr CurrentFeature() const;
    IFeatureLayerPtr CurrentLayer() const;
    std::wstring CurrentName() const;
    // The part chosen by a geometry source, else the current feature's shape.
    IGeometryPtr CurrentShape() const;
    void SetCurrentShape(IGeometry* shape) { current_shape_ = shape; }
    void ForgetCurrentFeature();
    IRowPtr CurrentRelatedRow() const { return related_row_; }
    void SetCurrentRelatedRow(IRow* row, const std::wstring& relate_name);
    const std::wstring& RelateName() const { return relate_name_; }
    std::wstring LayerNameValue() const;
    // The row whose fields a fields detail lists.
    IRowPtr FieldsRow() const;

    // The source of a detail band by its kind; null for an unknown kind or a
    // source that cannot be used.
    std::unique_ptr<ILxDataSource> MakeDataSource(CLxDetail& band);

    std::wstring ReportTitle() const;
    void SetReportTitle(const std::wstring& title) { title_ = title; }

    // Map options.
    void SetMapOptions(int clip_type, int draw_type, int draw_style, bool mark);
    int ClipType() const { return clip_type_; }
    int DrawType() const { return draw_type_; }
    int DrawStyle() const { return draw_style_; }
    bool Mark() const { return mark_; }
    LxMapOptions MapOptions() const { return {clip_type_, draw_type_, draw_style_, mark_}; }
    bool ShowJoins() const { return show_joins_; }
    void SetShowJoins(bool show) { show_joins_ = show; }
    void ReadOptions();
    void WriteOptions() const;

    void DrawMapFrame(IGeoScreen& screen, const LxRectD& frame, const LxMapOptions& options);
    // `marker`: the north arrow's marker (lx::north_arrow_marker_table).
    void DrawMapSurround(int kind, IGeoScreen& screen, const LxRectD& frame, int marker = 0);
    void MapFramePlaced() {}
    // The scale of the last map frame drawn, for scale bars and texts; 0 before any.
    double LastMapScale() const { return last_map_scale_; }
    void SetLastMapScale(double scale) { last_map_scale_ = scale; }
    // The scale that scale bars and scale texts show: the last map frame's,
    // else the focus map's; and the scale text ("1:12,345").
    double SurroundScale() const;
    std::wstring ScaleText() const;

    // Units (esriUnits codes) and measures in the output unit.
    void SetOutputSpatialReference(ISpatialReference* reference) { output_reference_ = reference; }
    ISpatialReferencePtr OutputSpatialReference() const { return output_reference_; }
    int SourceUnitSetting() const { return source_unit_setting_; }
    void SetOutputDistanceUnit(int code) { output_unit_setting_ = code; }
    int OutputDistanceUnit() const { return output_unit_setting_; }
    void SetSourceUnitSetting(int code) { source_unit_setting_ = code; }
    int SourceUnit() const;
    int OutputUnit() const;
    double UnitFactor(int from_unit) const;
    // Empty when the units do not convert or the geometry has no such measure.
    // Shapes in longitudes and latitudes are measured on their ellipsoid.
    VARIANT LengthInOutputUnits(IGeometry* geometry) const;
    VARIANT AreaInOutputUnits(IGeometry* geometry) const;
    std::wstring OutputUnitName() const;
    std::wstring MapUnitName() const;
    std::wstring DisplayUnitName() const;
    std::wstring CoordinateSystemName() const;
    int CurrentShapeDimension() const;
    int CurrentShapeType() const;

private:
    IMapPtr focus_map() const;
    // Metres (power 1) or square metres (power 2) in the output unit.
    VARIANT geodesic_in_output_units(std::optional<double> measure, int power) const;

    IMxDocumentPtr document_;
    CArcDatasetManager datasets_;
    std::vector<CStdDatasetManager> standard_ = standard_dataset_managers();
    std::vector<entry> features_;
    std::ptrdiff_t iterator_ = -1;
    IFeaturePtr current_feature_;
    mutable IGeometryPtr current_shape_;
    IRowPtr related_row_;
    std::wstring relate_name_;
    std::wstring title_;
    int clip_type_ = 1, draw_type_ = 1, draw_style_ = 1;
    bool mark_ = false, show_joins_ = true;
    int output_unit_setting_ = 0, source_unit_setting_ = 0;
    ISpatialReferencePtr output_reference_;
    double last_map_scale_ = 0;
};

// The units table: display name of an esriUnits code ("Unknown units" for 0);
// a code outside 0-12 throws std::runtime_error("Unknown units").
std::wstring unit_name(int code);
// The esriUnits code of a spatial reference's unit: 11 for a geographic
// system, the row of a projected system's linear unit; 0 for none.
int unit_code_of(ISpatialReference* reference);
// Metres per unit of a code, from the platform's units table (0 for unknown
// units and degrees); a code outside 0-12 throws std::runtime_error("Unknown units").
double meters_per_unit(int code);
// A new unit object named as the table names it: "Degrees" at pi/180
// radians per unit, or a linear unit; unknown units and codes outside the
// table throw std::runtime_error("Unknown units").
IUnitPtr unit_object(int code);
