#pragma once
// Build Thiessen Polygons: the input point layer, the source-ID field and
// the new output, which has polygon shapes whatever the input's.
#include "dialogs/simple_tool_output_dlg.h"
#include "res/dialog_ids.h"

namespace velkor {

// A polygon feature class at the path with the fields: the last geometry
// field of a copy of `fields` is made a polygon one. An existing dataset of
// that name keeps its name until the new class is kept.
utils::staged_output create_polygon_feature_class_at_path(const std::wstring& path, IFields* fields);

class CBuildThiessenPolygonsDlg : public simple_tool_output_dlg {
public:
    static constexpr unsigned IDD = res::build_thiessen_polygons_dlg::IDD;

    CBuildThiessenPolygonsDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                              const utils::filter_pred<ILayerPtr>* layer_filter);

    void on_input_changed() override { UpdateData(true); }

protected:
    bool OnInitDialog() override;
    esriGeometryType output_geometry_type() const override { return esriGeometryPolyline; }
    utils::staged_output create_output(const std::wstring& path, IFields* fields) override;
};

}  // namespace velkor
