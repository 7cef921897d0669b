#pragma once
// Settings of Add X,Y,Z Coordinates.
#include "config/bool_property.h"
#include "config/comp_config.h"
#include "config/enum_items.h"
#include "config/string_property.h"

namespace velkor::config {

class AddXYConfig : public CompConfig {
public:
    AddXYConfig();

    // Besides the property checks, the three field names must differ
    // (compared exactly, whatever the add flags say).
    std::wstring validate() const override;

    BoolProperty* addX;
    StringProperty* xCoordFieldName;
    BoolProperty* addY;
    StringProperty* yCoordFieldName;
    BoolProperty* addZ;
    StringProperty* zCoordFieldName;
    BoolProperty* onlyFor3D;
    CentroidPointLocationProperty* MultipointPoint;
    CentroidPolylineLocationProperty* PolylinePoint;
    CentroidPolygonLocationProperty* PolygonPoint;
    BoolProperty* warnIfFieldExists;
    XYCalculatorModeProperty* ConvertAngularUnitsMode;
};

}  // namespace velkor::config
