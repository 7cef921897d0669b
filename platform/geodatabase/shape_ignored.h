#pragma once
// While it lives, the driver reads a layer's rows without their shapes.
#include <ogr_feature.h>

namespace gdb {

class ShapeIgnored {
public:
    ShapeIgnored(OGRFeatureDefn& definition, bool ignore)
        : definition_(definition), was_ignored_(definition.IsGeometryIgnored()), ignore_(ignore && !was_ignored_)
    {
        if (ignore_)
            definition_.SetGeometryIgnored(TRUE);
    }
    ~ShapeIgnored()
    {
        if (ignore_)
            definition_.SetGeometryIgnored(FALSE);
    }
    ShapeIgnored(const ShapeIgnored&) = delete;
    ShapeIgnored& operator=(const ShapeIgnored&) = delete;

private:
    OGRFeatureDefn& definition_;
    bool was_ignored_;
    bool ignore_;
};

}  // namespace gdb
