#pragma once
// Show Directions: arrows along the lines and polygon outlines of the chosen
// layers, turned the way each shape runs, a fixed number of pixels apart.
#include "commands/show_marks.h"
#include "config/config.h"
#include "config/show_directions_config.h"
#include "res/string_ids.h"

class ShowDirectionsMarks : public velkor::ShowMarks {
public:
    velkor::config::Config<velkor::config::ShowDirectionsConfig, res::str::show_directions_caption, 10051> settings;

    // Only the selected polyline and polygon layers.
    std::vector<IFeatureLayerPtr> collect_layers() override;

protected:
    void load_config() override { settings.load(); }
    std::unique_ptr<velkor::LayerMarks> make_layer_marks(IFeatureClass* feature_class) override;
    bool failure_ends_pass() const override { return false; }
};
