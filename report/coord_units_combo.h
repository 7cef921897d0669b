#pragma once
// The units drop-down of the Measuring page: esriUnits codes as item data,
// image 1 for degrees and 0 for the linear units.
#include "platform/ui/classes/cdialog.h"

class CCoordUnitsComboBox {
public:
    CCoordUnitsComboBox(CDialog& page, int id) : page_(page), id_(id) {}

    // The pictures of the items: bitmap 7001, a ruler and an angle.
    void AttachImages();
    // Throws std::runtime_error("Unknown units") for a code outside the table.
    void AddUnit(int code);
    // Codes 1 to 12, without 11 (degrees) when asked.
    void Fill(bool leave_out_degrees);
    void Clear();
    // The index of the item of that code, selected; -1 when there is none.
    int SelectCode(int code);
    // The item data of the selected item; 0 when nothing is selected.
    int SelectedCode() const;
    // Only that unit, selected.
    void ShowOnly(int code);

private:
    CDialog& page_;
    int id_;
};
