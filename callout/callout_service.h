#pragma once
// The callout settings of a document: per feature layer how its callouts
// are built and styled, the named styles offered for them, and the stream in
// which the settings travel with the map document. Owned by the product's
// extension, which starts it, stops it and hands it the document's stream.
#include <cstdint>
#include <map>
#include <vector>

#include "callout/callout_settings_stream.h"
#include "callout/layer_callout_settings.h"
#include "platform/carto/ilayer.h"
#include "platform/com/stream.h"
#include "platform/framework/iapplication.h"

namespace velkor {

class CalloutService {
public:
    void start(IApplication* application);
    void stop();
    IApplication* application() const { return application_; }

    // The layer's record, made with the defaults when it has none.
    LayerCalloutSettings& settings_for_layer(ILayer* layer);
    bool has_settings(ILayer* layer) const;
    void set_settings(ILayer* layer, const LayerCalloutSettings& settings);
    // Every eligible visible field of the layer, by its alias; nothing for a
    // layer without a feature class. An existing record stays.
    void make_default_settings(ILayer* layer);
    // Drops the records of layers no longer in the document.
    void purge_settings();

    // The layer's place in a pre-order walk over the document's maps and
    // their layers (group members after their group); -1 when absent.
    long layer_index(ILayer* layer) const;
    ILayerPtr layer_by_index(long index) const;

    bool save(IStream& stream, bool clear_dirty);
    // False for a damaged stream; the records read before the damage stay.
    bool load(IStream& stream);
    std::uint64_t size_max() const;
    bool dirty() const { return dirty_; }
    std::uint16_t version() const { return version_; }

    // Turns the document's stored "XCallout" polygons back into callouts
    // (after the other elements of their container).
    void restore_callout_elements();

    // Pictures of the last callout built, as JPEG, by field name; served to
    // the callout's HTML under "int:" + name.
    void clear_pictures() { pictures_.clear(); }
    // An existing entry of that name stays.
    void add_picture(const std::wstring& name, std::vector<std::uint8_t> jpeg)
    {
        pictures_.emplace(name, std::move(jpeg));
    }
    const std::vector<std::uint8_t>* find_picture(const std::wstring& name) const;

    // Style list: the presets first, "Custom" and others added later.
    void fill_presets();
    void add_or_replace_style(const CalloutStyle& style);
    std::size_t style_count() const { return styles_.size(); }
    const CalloutStyle& style_at(std::size_t index) const { return styles_.at(index); }

private:
    std::vector<PositionedSettings> positioned_settings() const;

    struct Entry {
        ILayerPtr layer;
        LayerCalloutSettings settings;
    };
    std::map<ILayer*, Entry> settings_;
    std::vector<CalloutStyle> styles_;
    std::map<std::wstring, std::vector<std::uint8_t>> pictures_;
    IApplicationPtr application_;
    std::uint16_t version_ = callout_stream_version;
    bool dirty_ = false;
};

// The service of the product's extension; null when it is not loaded.
CalloutService* current_callout_service();

// The bytes of an "int:" address from the current service's pictures; empty
// for any other address or a name it does not hold.
std::vector<std::uint8_t> LoadInternalPicture(const std::wstring& address);

}  // namespace velkor
