#include "platform/geodatabase/partial_rows.h"

#include <string_view>

#include <ogr_feature.h>

namespace gdb {
namespace {

// OGR's per-feature note of a native form, which the drivers we write
// through neither set on reading nor store: it carries the mark.
constexpr const char* partial_mark = "application/x-velkor-partial-row";
constexpr const char* shape_unread_note = "shape-unread";

}  // namespace

void mark_partial(OGRFeature& feature, bool shape_unread)
{
    feature.SetNativeMediaType(partial_mark);
    feature.SetNativeData(shape_unread ? shape_unread_note : "");
}

bool is_partial(const OGRFeature& feature)
{
    const char* type = feature.GetNativeMediaType();
    return type && std::string_view(type) == partial_mark;
}

void complete_partial(OGRFeature& feature, const OGRFeature& stored)
{
    for (int i = 0; i < feature.GetFieldCount(); ++i)
        if (!feature.IsFieldSet(i) && stored.IsFieldSet(i))
            feature.SetField(i, stored.GetRawFieldRef(i));
    const char* note = feature.GetNativeData();
    if (note && std::string_view(note) == shape_unread_note && !feature.GetGeometryRef() && stored.GetGeometryRef())
        feature.SetGeometry(stored.GetGeometryRef());
    feature.SetNativeMediaType(nullptr);
    feature.SetNativeData(nullptr);
}

}  // namespace gdb
