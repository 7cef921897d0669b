/*
 * Gives each test a live results window over a fresh temporary data set. SetUp builds in
 * dependency order: application, document, data, map layers, then the dialog and the probe that
 * drives its widgets; TearDown drops the last two in reverse. Tests act through dlg_, probe_ and
 * driver_, and read results back as text with tree_lines, node and grid_row. The view transform is
 * fixed, so pixel positions in a test translate to known map coordinates.
 */
#pragma once
// The Identify Pro results window over a headless application whose map
// holds overlapping layers, with the helpers its tests share.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTreeWidget>

#include <memory>

#include "identify/window/feature_info_grid.h"
#include "identify/window/identify_dlg.h"
#include "platform/framework/headless_application.h"
#include "res/dialog_ids.h"
#include "tests/identify/identify_data.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {

class IdentifyWindowTest : public ::testing::Test {
protected:
    using CIdentifyDlg = velkor::CIdentifyDlg;
    void SetUp() override
    {
        framework::ApplicationOptions options;
        options.untitled_folder = dir_ / "untitled";
        options.load_extensions = false;
        app_ = com::make<framework::HeadlessApplication>(options);
        document_ = IMxDocumentPtr(app_->Document());
        data_ = std::make_unique<velkor::test::IdentifyData>(dir_.path());
        // Tree rows are titled by the display field, so the names the tests look up, such as
        // "Parcel West" or "W1", depend on these three calls.
        IFeatureLayerPtr(data_->parcels)->put_DisplayField(L"NAME");
        IFeatureLayerPtr(data_->wells)->put_DisplayField(L"WELL");
        IFeatureLayerPtr(data_->zones)->put_DisplayField(L"ZONE");
        // The window lists the layer added last first: this order comes out as wells, zones,
        // parcels, heights.tif.
        for (const ILayerPtr& layer : {data_->heights, data_->parcels, data_->zones, data_->wells})
            document_->FocusMap()->AddLayer(layer);
        document_->put_SearchTolerancePixels(2);

        dlg_ = std::make_unique<CIdentifyDlg>(app_.get());
        ASSERT_TRUE(dlg_->Create(nullptr));
        // 100 x 100 pixels over the map's 0..100 square: a pixel is a map unit, y up.
        dlg_->view_of = [] { return carto::ViewTransform({0, 0, 100, 100}, {0, 0, 100, 100}); };
        // Must follow the AddLayer calls, since the layer choice is filled from the map here; a
        // test that changes the map calls it again.
        dlg_->refresh_layers(document_);
        dlg_->show();
        probe_ = std::make_unique<ui::window_probe>(*static_cast<QWidget*>(dlg_->window()->native_widget()));
    }

    void TearDown() override
    {
        // The probe holds a reference to the dialog's widget, so it goes before the dialog.
        probe_.reset();
        dlg_.reset();
    }

    // The tree as "layer: row, row" lines in its order.
    std::vector<std::wstring> tree_lines() const
    {
        std::vector<std::wstring> lines;
        QTreeWidget* tree = dlg_->results_tree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* layer = tree->topLevelItem(i);
            std::wstring line = layer->text(0).toStdWString() + L":";
            for (int r = 0; r < layer->childCount(); ++r)
                line += L" " + layer->child(r)->text(0).toStdWString();
            lines.push_back(line);
        }
        return lines;
    }

    QTreeWidgetItem* node(const std::wstring& layer, const std::wstring& row) const
    {
        QTreeWidget* tree = dlg_->results_tree();
        // Returns the first match, so of two rows with one title the upper is found; nullptr when
        // layer or row is missing.
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0).toStdWString() == layer)
                for (int r = 0; r < tree->topLevelItem(i)->childCount(); ++r)
                    if (tree->topLevelItem(i)->child(r)->text(0).toStdWString() == row)
                        return tree->topLevelItem(i)->child(r);
        return nullptr;
    }

    int grid_row(const std::wstring& field) const
    {
        // A field's index doubles as its grid row. Needs a feature shown in the grid; an unknown
        // field gives -1.
        const auto& fields = dlg_->grid()->feature_info()->fields();
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].name() == field)
                return static_cast<int>(i);
        return -1;
    }

    static inline char name_[] = "test_identify";
    // QApplication keeps referring to argc and argv, so they are static and outlive it.
    static inline char* argv_[] = {name_, nullptr};
    static inline int argc_ = 1;
    // Declared first, so it is constructed before the other members and destroyed after them;
    // widgets need a living QApplication.
    std::unique_ptr<QApplication> qt_ = std::make_unique<QApplication>(argc_, argv_);
    velkor::test::TempDir dir_;
    com::ptr<framework::HeadlessApplication> app_;
    IMxDocumentPtr document_;
    std::unique_ptr<velkor::test::IdentifyData> data_;
    ui::dialog_driver driver_;
    std::unique_ptr<CIdentifyDlg> dlg_;
    std::unique_ptr<ui::window_probe> probe_;
};

}  // namespace velkor::test
