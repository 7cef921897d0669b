#pragma once
// The three pages of the report options sheet: General (title, joins),
// Measuring (source and output units, output projection) and Map (how map
// frames are drawn and clipped).
#include <string>

#include "platform/geodatabase/row.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/ui/classes/cproperty_sheet.h"
#include "report/coord_units_combo.h"

class PPage_General final : public CPropertyPage {
public:
    PPage_General();
    std::wstring title;
    int show_joins = 0;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

class PPage_Measering final : public CPropertyPage {
public:
    PPage_Measering();
    ISpatialReferencePtr source_reference;
    ISpatialReferencePtr output_reference;
    int source_unit = 0;
    int output_unit = 0;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void update();
    void specify();
    bool source_is_unknown() const;

    CCoordUnitsComboBox source_units_;
    CCoordUnitsComboBox output_units_;
};

class PPage_Map final : public CPropertyPage {
public:
    PPage_Map();
    IFeaturePtr first_feature;
    bool graphic_available = false;
    int mark = 0;
    int draw_choice = 0;
    int clip_choice = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void enable_controls();
    bool feature_is_area() const;
};
