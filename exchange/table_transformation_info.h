#pragma once
// How the fields of an exported table came from its source, and what that
// means for the layer that shows the copy: the new name of a source field,
// the per-field display settings, and the renderer with its field
// references re-pointed (or dropped when it cannot follow).
#include <string>
#include <vector>

#include "platform/carto/ifeature_renderer.h"
#include "platform/carto/itable_layer.h"
#include "platform/geodatabase/table.h"

namespace velkor {

class TableTransformationInfo {
public:
    // `field_map`: per target field, the index of its source field or -1.
    // Raises velkor::exception "Bad TableTransformationInfo params" for a
    // missing table or field set, or a map longer than the target's fields.
    TableTransformationInfo(ITable* source, ITable* target, std::vector<int> field_map);

    IFieldsPtr source_fields() const { return source_->Fields(); }
    IFieldsPtr target_fields() const { return target_->Fields(); }

    // The target name of the source field (compared ignoring case); "" when
    // it was dropped.
    std::wstring map_field_name(const std::wstring& source_name) const;
    // Some source field has no target field of exactly its name.
    bool has_changed_field_names() const;

private:
    ITablePtr source_;
    ITablePtr target_;
    std::vector<int> field_map_;
};

// Alias, visibility and number format of the surviving fields; nothing when
// either side is null.
void copy_layer_field_info(const std::vector<int>& field_map, ILayerFields* source, ILayerFields* target);

// A copy of the renderer whose field references carry the new names; null
// when the renderer's kind is unknown or it cannot follow the fields.
IFeatureRendererPtr extract_renderer(IFeatureRenderer* renderer, const TableTransformationInfo& info);

}  // namespace velkor
