#pragma once
// A map with a point layer "Wells" (ZONE text, DEPTH double; zones A and B)
// for the wizards, with helpers to tick list rows as a user does.
#include <QTreeWidget>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/core_ui/dialogs/dialog_fixture.h"
#include "tests/operations/converter_fixture.h"
#include "tests/support/dialog_driver.h"

namespace velkor::test {

class WizardFixture : public DialogFixture {
protected:
    WizardFixture()
    {
        wells_ = create_table(IWorkspacePtr(gpkg_).get(), L"wells", esriGeometryPoint,
                              {{L"ZONE", esriFieldTypeString, 10}, {L"DEPTH", esriFieldTypeDouble}});
        add_rows(wells_.get(),
                 {{"POINT (0 0)", {VARIANT(L"A"), VARIANT(2.0)}},
                  {"POINT (1 0)", {VARIANT(L"A"), VARIANT(3.0)}},
                  {"POINT (5 5)", {VARIANT(L"B"), VARIANT(10.0)}}});
        focus_map()->AddLayer(layer(IFeatureClassPtr(wells_).get(), L"Wells"));
        add_table(focus_map().get(), table(owners_.get(), L"Owners"));
    }

    static std::filesystem::path screenshot(const std::string& name)
    {
        return std::filesystem::path(VELKOR_SCREENSHOT_DIR) / (name + ".png");
    }

    // Ticks the box of the list-view row whose first column reads `text`
    // (blanks around it ignored).
    static void tick_row(ui::window_probe& w, int list_id, const std::wstring& text, bool on = true)
    {
        auto* tree = qobject_cast<QTreeWidget*>(w.control(list_id));
        ASSERT_NE(tree, nullptr);
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->text(0).trimmed().toStdWString() == text) {
                tree->setCurrentItem(tree->topLevelItem(i));
                tree->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
                return;
            }
        }
        FAIL() << "no row " << std::string(text.begin(), text.end());
    }

    static std::wstring row_text(ui::window_probe& w, int list_id, int row, int column)
    {
        auto* tree = qobject_cast<QTreeWidget*>(w.control(list_id));
        return tree && row < tree->topLevelItemCount() ? tree->topLevelItem(row)->text(column).toStdWString() : L"";
    }

    // Whether data.gpkg holds a table or feature class of that name, as GDAL reads the file.
    bool gpkg_has(const std::string& name) const
    {
        GDALDatasetUniquePtr file(GDALDataset::Open((dir_.path() / "data.gpkg").c_str(), GDAL_OF_VECTOR));
        return file && file->GetLayerByName(name.c_str()) != nullptr;
    }

    // Whether data.gpkg holds one whose name starts with `prefix`: a run's
    // own, named with its run id.
    bool gpkg_has_starting(const std::string& prefix) const
    {
        GDALDatasetUniquePtr file(GDALDataset::Open((dir_.path() / "data.gpkg").c_str(), GDAL_OF_VECTOR));
        if (!file)
            return false;
        for (auto* layer : file->GetLayers())
            if (std::string(layer->GetName()).starts_with(prefix))
                return true;
        return false;
    }

    // The wells' table reached another way than by its own path: through
    // "/./" and through a link to the folder that holds the GeoPackage.
    std::vector<std::wstring> other_paths_of_the_wells() const
    {
        const std::filesystem::path link = dir_.path() / "here";
        if (!std::filesystem::is_symlink(link))
            std::filesystem::create_directory_symlink(".", link);
        return {(dir_.path() / "." / "data.gpkg").wstring() + L"/wells", (link / "data.gpkg").wstring() + L"/wells"};
    }

    ITablePtr wells_;
};

}  // namespace velkor::test
