#pragma once
// Show Nodes: marks every vertex of the features of the chosen layers, the
// first and the last vertex of each shape with the special symbol.
#include "commands/show_marks.h"
#include "config/config.h"
#include "config/show_nodes_config.h"
#include "res/string_ids.h"

class ShowNodesMarks : public velkor::ShowMarks {
public:
    velkor::config::Config<velkor::config::ShowNodesConfig, res::str::show_nodes_caption, 10011> settings;

protected:
    void load_config() override { settings.load(); }
    std::unique_ptr<velkor::LayerMarks> make_layer_marks(IFeatureClass* feature_class) override;
};
