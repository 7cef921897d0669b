/*
 * Adds a table to the first dataset manager of the band's report, then stores its name and kind on
 * the band. A negative index ends the call before the band is touched.
 */
#include "report/select_table.h"

#include "report/arc_data_source_manager.h"
#include "report/lx_report_section.h"
#include "report/lx_section.h"

bool select_table(CLxDetail& band, QWidget* owner)
{
    CLxReportSection* report = band.Report();
    CArcDataSourceManager* manager = report ? report->DataSourceManager() : nullptr;
    if (!manager)
        return false;
    IDatasetManager& tables = manager->DatasetManagerAt(0);
    const long index = tables.AddDataset(owner);
    if (index < 0)
        return false;
    CLxProperty* property = band.PropertyByTag(L"lxp_datasource");
    if (!property)
        property = band.AddProperty(L"lxp_datasource");
    // Only the text of entry 0 is replaced; its other fields go back as built.
    CLxPropEntry name = property->BuildEntries().at(0);
    name.text = tables.DatasetName(index);
    if (!property->SetEntry(0, name))
        return false;
    band.SetKind(tables.Kind());
    return true;
}
