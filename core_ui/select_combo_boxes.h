#pragma once
// Combo boxes that offer the layers, tables or raster bands of the current
// map. Each keeps its own list beside the control's items (item i shows
// object i), remembers the current index, refills on a new map, filter or
// raster, and hands the chosen object back, also after the window closed.
#include <memory>
#include <vector>

#include "core/layer_utils_filter.h"
#include "platform/carto/imap.h"
#include "platform/carto/itable_layer.h"
#include "platform/raster/iraster_band_collection.h"
#include "platform/ui/classes/ccontrol.h"

class CSelectLayerComboBox : public CComboBoxEx {
public:
    using layer_filter = utils::filter_pred<ILayerPtr>;

    explicit CSelectLayerComboBox(const layer_filter* filter = nullptr);

    // Cleared before attach_image_list and the fill: text-only items.
    bool images_enabled = true;

    void attach_image_list();
    void set_map(IMap* map);
    void set_filter(const layer_filter* filter);
    // Selects the layer's item, or item 0 when the layer is null or not
    // listed; returns the selection (-1 for an empty list).
    int select_layer(ILayer* layer);
    ILayerPtr selected_layer() const;
    void fill();
    const layer_filter* filter() const { return filter_.get(); }

    // The image of a layer in the strip of bitmap 10504; -1 for none.
    static int layer_image_index(ILayer* layer);

    bool OnReflectedCommand(int code) override;

private:
    std::unique_ptr<layer_filter> filter_;
    IMapPtr map_;
    std::vector<ILayerPtr> layers_;
    int current_ = -1;
};

class CSelectLayerOrTableComboBox : public CComboBoxEx {
public:
    using layer_filter = utils::filter_pred<ILayerPtr>;
    using table_filter = utils::filter_pred<IStandaloneTablePtr>;

    // kind: 1 stand-alone tables, 2 layers, 3 both.
    CSelectLayerOrTableComboBox(const layer_filter* layers, const table_filter* tables, int kind);

    bool images_enabled = true;
    int kind;

    void attach_image_list();
    void set_map(IMap* map);
    int select_layer(ILayer* layer);
    // The layer at the current item; null for a table item or none.
    ILayerPtr selected_layer() const;
    // The stand-alone table at the current item; null for a layer or none.
    ITablePtr selected_table() const;
    IStandaloneTablePtr selected_standalone_table() const;
    void fill();
    bool accepts_table(IStandaloneTable* table) const;
    const layer_filter* layers_filter() const { return layer_filter_.get(); }

    bool OnReflectedCommand(int code) override;

private:
    std::unique_ptr<layer_filter> layer_filter_;
    std::unique_ptr<table_filter> table_filter_;
    IMapPtr map_;
    std::vector<ILayerPtr> layers_;
    std::vector<IStandaloneTablePtr> tables_;
    int current_ = -1;
};

class CSelectTableComboBox : public CComboBoxEx {
public:
    using table_filter = utils::filter_pred<ITablePtr>;

    CSelectTableComboBox() = default;

    void set_filter(const table_filter* filter);
    void set_map(IMap* map);
    void fill();
    ITablePtr selected_table() const;

    bool OnReflectedCommand(int code) override;

private:
    std::unique_ptr<table_filter> filter_;
    IMapPtr map_;
    std::vector<ITablePtr> tables_;
    int current_ = -1;
};

class CSelectRasterBandComboBox : public CComboBoxEx {
public:
    void set_raster(IRasterBandCollection* raster);
    void fill();
    IRasterBandPtr selected_band() const;

    bool OnReflectedCommand(int code) override;

private:
    IRasterBandCollectionPtr raster_;
    std::vector<IRasterBandPtr> bands_;
    int current_ = -1;
};

class CSelectStandAloneTableComboBox : public CComboBoxEx {
public:
    void set_map(IMap* map);
    void fill();
    // Its position, or 0 when null or not listed; selected only when the list is not empty.
    int select_table(IStandaloneTable* table);
    IStandaloneTablePtr selected_table() const;

    bool OnReflectedCommand(int code) override;

private:
    IStandaloneTableCollectionPtr collection_;
    std::vector<IStandaloneTablePtr> tables_;
    int current_ = -1;
};
