#pragma once
// The marks of the display toggles (Show Nodes, Show Directions): while
// switched on, marks are drawn over the map for the features of the layers
// chosen when it was switched on, at every redraw of the map, after its
// graphics phase, for the features in view only (only the selected ones of
// a layer with a selection). The marks are stored nowhere: switching off
// and redrawing takes them away.
//
// A pass draws in steps of the map's drawing, so the window keeps answering
// while a large layer is marked; a click or key press cancels the pass.
#include <chrono>
#include <memory>
#include <vector>

#include "platform/carto/ifeature_layer.h"
#include "platform/carto/imap.h"

VK_INTERFACE(IApplication);
VK_INTERFACE(ITrackCancel);

namespace velkor {

// One layer's marks: built when the layer's turn in a pass comes, with the
// symbols of the settings as they stand.
class LayerMarks {
public:
    virtual ~LayerMarks() = default;
    // Draws the marks of one feature's shape, already in the map's spatial
    // reference. Polls `cancel` and raises OperationCancelledException when
    // it turns false. A long shape may stop at the deadline (false): it is
    // then given again and its marks go on where they stopped.
    virtual bool draw(IGeometry* shape, IDisplay* display, ITrackCancel* cancel,
                      std::chrono::steady_clock::time_point deadline) = 0;
};

class ShowMarks {
public:
    ShowMarks();
    virtual ~ShowMarks();
    ShowMarks(const ShowMarks&) = delete;
    ShowMarks& operator=(const ShowMarks&) = delete;

    // The application hook; null takes it away (and switches off).
    void set_application(IApplication* application);
    IApplication* application() const { return application_.get(); }

    bool is_on() const { return on_; }
    // A map view with layers and, when off, suitable layers selected in the
    // table of contents; when on, layers left to mark. A disabled answer
    // switches the command off. Raises when there is no map document.
    bool is_enabled();
    // The click: switches off when on, else on.
    void run();
    void switch_on();
    void switch_off();
    const std::vector<IFeatureLayerPtr>& layers() const { return layers_; }

    // The layers to mark: the feature layers selected in the table of
    // contents (Show Nodes takes every one).
    virtual std::vector<IFeatureLayerPtr> collect_layers();

protected:
    // The marks of one layer for this pass.
    virtual std::unique_ptr<LayerMarks> make_layer_marks(IFeatureClass* feature_class) = 0;
    // Show Directions: a cancelled or failed layer ends only that layer.
    virtual bool failure_ends_pass() const { return true; }
    // Reloads the settings (at every click).
    virtual void load_config() {}

private:
    class ViewListener;
    friend class ViewListener;
    struct Pass;

    void begin_pass(IDisplay* display);
    bool continue_pass(IDisplay* display, std::chrono::steady_clock::time_point deadline);
    void end_pass(unsigned status_id);
    void show_status(unsigned status_id);

    IApplicationPtr application_;
    bool on_ = false;
    IActiveViewPtr subscribed_view_;
    std::uint32_t cookie_ = 0;
    std::vector<IFeatureLayerPtr> layers_;
    com::ptr<ViewListener> listener_;
    std::unique_ptr<Pass> pass_;
};

}  // namespace velkor
