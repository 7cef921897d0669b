/*
 * Keeps callout settings in memory by layer pointer and moves them to and from a stream by layer
 * position. Saving drops the records of absent layers, numbers the rest by a walk over the
 * document and writes them; loading runs the same walk to turn numbers back into layers, then
 * restores the callout elements in the graphics. Both directions need the application given to
 * start. The pictures and styles kept beside the settings are not part of that stream.
 */
#include "callout/callout_service.h"

#include <algorithm>
#include <functional>

#include "callout/callout_element.h"
#include "core/extension_access.h"
#include "core/extension_internal.h"
#include "core/map_access.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/igraphics_container.h"
#include "platform/carto/imap.h"
#include "platform/carto/itable_layer.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/table.h"

namespace velkor {
namespace {

// Calls `visit` for each layer of the document in pre-order until it
// answers true.
void walk_layers(IApplication* application, const std::function<bool(ILayer*)>& visit)
{
    IMxDocumentPtr document = utils::document_of(application);
    if (!document)
        return;
    IMapsPtr maps = document->Maps();
    std::function<bool(ILayer*)> walk = [&](ILayer* layer) {
        // A group is visited before its members, and a true answer ends the whole recursion at
        // once.
        if (visit(layer))
            return true;
        if (ICompositeLayerPtr group{layer}) {
            for (long i = 0; i < group->Count(); ++i)
                if (walk(group->Layer(i)))
                    return true;
        }
        return false;
    };
    for (long m = 0; m < maps->Count(); ++m) {
        IMapPtr map = maps->Item(m);
        for (long i = 0; i < map->LayerCount(); ++i)
            if (walk(map->Layer(i)))
                return;
    }
}

}  // namespace

void CalloutService::start(IApplication* application)
{
    fill_presets();
    application_ = application;
}

// Lets go of the pictures and the application; settings and styles stay in the object.
void CalloutService::stop()
{
    pictures_.clear();
    application_ = nullptr;
}

// The reference holds for as long as the record exists, since a std::map does not move its nodes.
// load and purge_settings can remove the record and so end it.
LayerCalloutSettings& CalloutService::settings_for_layer(ILayer* layer)
{
    // The entry holds a counted pointer to the layer, which keeps the raw pointer used as the key
    // from dangling.
    auto [entry, added] = settings_.try_emplace(layer, Entry{ILayerPtr(layer), {}});
    return entry->second.settings;
}

bool CalloutService::has_settings(ILayer* layer) const
{
    return settings_.contains(layer);
}

void CalloutService::set_settings(ILayer* layer, const LayerCalloutSettings& settings)
{
    settings_[layer] = Entry{ILayerPtr(layer), settings};
    dirty_ = true;
}

void CalloutService::make_default_settings(ILayer* layer)
{
    if (!layer || has_settings(layer))
        return;
    IFeatureClassPtr feature_class;
    // The display table is asked first; the layer's own feature class serves only when that gives
    // none.
    if (IDisplayTablePtr display{layer})
        feature_class = IFeatureClassPtr(display->DisplayTable());
    if (!feature_class)
        if (IFeatureLayerPtr feature_layer{layer})
            feature_class = feature_layer->FeatureClass();
    if (!feature_class)
        return;
    ILayerFieldsPtr layer_fields{layer};
    IFieldsPtr fields = feature_class->Fields();
    LayerCalloutSettings settings;
    for (long i = 0; i < fields->FieldCount(); ++i) {
        IFieldPtr field = fields->Field(i);
        if (!is_callout_field_type(field->Type()))
            continue;
        IFieldInfoPtr info = layer_fields ? layer_fields->FieldInfo(i) : nullptr;
        // Here a field without layer information is left out, whereas the rows of the property
        // page show such a field as checked.
        if (!info || !info->Visible())
            continue;
        CalloutField row;
        row.fieldName = field->Name();
        const std::wstring alias = info->Alias();
        row.caption = alias.empty() ? row.fieldName : alias;
        row.kind = is_picture_field_type(field->Type()) ? field_picture : field_text;
        settings.fields.push_back(std::move(row));
    }
    settings_.try_emplace(layer, Entry{ILayerPtr(layer), std::move(settings)});
}

void CalloutService::purge_settings()
{
    std::erase_if(settings_, [this](const auto& entry) { return layer_index(entry.first) < 0; });
}

// Positions run on from one map to the next. With layer A, a group G holding B and C, and then D,
// the numbers are A 0, G 1, B 2, C 3 and D 4. layer_by_index must count in the same way, or stored
// positions would lead to other layers.
long CalloutService::layer_index(ILayer* layer) const
{
    long position = 0, found = -1;
    try {
        walk_layers(application_, [&](ILayer* visited) {
            // COM gives an object one IUnknown pointer, while pointers to its other interfaces may
            // differ, so identity is compared through IUnknown.
            if (IUnknownPtr(visited) == IUnknownPtr(layer)) {
                found = position;
                return true;
            }
            ++position;
            return false;
        });
    } catch (const _com_error&) {
        // A COM failure during the walk gives the same answer as an absent layer.
        return -1;
    }
    return found;
}

ILayerPtr CalloutService::layer_by_index(long index) const
{
    ILayerPtr found;
    long position = 0;
    try {
        walk_layers(application_, [&](ILayer* visited) {
            if (position++ == index) {
                found = visited;
                return true;
            }
            return false;
        });
    } catch (const _com_error&) {
        return nullptr;
    }
    return found;
}

// Positions are worked out anew on each call, with one walk of the document per record. A layer
// that is not found gets -1, which is why save purges first.
std::vector<PositionedSettings> CalloutService::positioned_settings() const
{
    std::vector<PositionedSettings> entries;
    for (const auto& [layer, entry] : settings_)
        entries.push_back({static_cast<std::int32_t>(layer_index(layer)), entry.settings});
    return entries;
}

// A failed write leaves dirty_ as it was, so changes not yet saved still count as unsaved. With
// clear_dirty false, a successful write leaves it too.
bool CalloutService::save(IStream& stream, bool clear_dirty)
{
    version_ = callout_stream_version;
    purge_settings();
    if (!write_callout_settings(stream, positioned_settings()))
        return false;
    if (clear_dirty)
        dirty_ = false;
    return true;
}

// Positions are resolved by walking the document, so its maps must already hold their layers when
// this runs. If two entries carry the same position, the later one wins.
bool CalloutService::load(IStream& stream)
{
    settings_.clear();
    pictures_.clear();  // they belong to the callouts of the document before
    CalloutSettingsRead read = read_callout_settings(stream);
    version_ = read.version;
    for (auto& [position, settings] : read.entries) {
        // Entries of layers no longer in the document are dropped.
        if (ILayerPtr layer = position >= 0 ? layer_by_index(position) : nullptr)
            settings_[layer.get()] = Entry{layer, std::move(settings)};
    }
    // The callouts are kept in the graphics, not in this stream: they come
    // back even when the settings were damaged.
    restore_callout_elements();
    // After a damaged read the records in memory no longer match the stream, so the settings count
    // as changed.
    dirty_ = !read.complete;
    return read.complete;
}

// Nothing is purged here, so the figure may include records that save would drop before writing.
std::uint64_t CalloutService::size_max() const
{
    return callout_settings_size(positioned_settings());
}

// The pointer leads into the map and holds until the pictures are cleared.
const std::vector<std::uint8_t>* CalloutService::find_picture(const std::wstring& name) const
{
    const auto found = pictures_.find(name);
    return found == pictures_.end() ? nullptr : &found->second;
}

std::vector<std::uint8_t> LoadInternalPicture(const std::wstring& address)
{
    constexpr std::wstring_view scheme = L"int:";
    // "int:Photo" looks up "Photo"; a bare "int:" carries no name and gives no bytes.
    if (address.size() <= scheme.size() || address.compare(0, scheme.size(), scheme) != 0)
        return {};
    const CalloutService* service = current_callout_service();
    const std::vector<std::uint8_t>* picture = service ? service->find_picture(address.substr(scheme.size())) : nullptr;
    return picture ? *picture : std::vector<std::uint8_t>();
}

void CalloutService::restore_callout_elements()
{
    IMxDocumentPtr document = utils::document_of(application_);
    if (!document)
        return;
    IMapsPtr maps = document->Maps();
    for (long m = 0; m < maps->Count(); ++m) {
        IGraphicsContainerPtr container(maps->Item(m)->BasicGraphicsLayer());
        if (!container)
            continue;
        // Matches are collected first and exchanged afterwards, so that the container is not
        // changed while Next is still going through it. The smart pointers keep both elements of a
        // pair alive across the deletion.
        std::vector<std::pair<IElementPtr, IElementPtr>> found;
        container->Reset();
        while (IElementPtr element = container->Next()) {
            if (IElementPtr callout = ElementFromStoredElement(element))
                found.emplace_back(element, callout);
        }
        for (const auto& [stored, callout] : found)
            container->DeleteElement(stored);
        for (const auto& [stored, callout] : found)
            container->AddElement(callout, 0);
    }
}

void CalloutService::fill_presets()
{
    // Only the presets not listed yet: a second start adds nothing.
    for (const CalloutStyle& preset : callout_style_presets()) {
        const bool listed = std::any_of(styles_.begin(), styles_.end(),
                                        [&](const CalloutStyle& style) { return style.name == preset.name; });
        if (!listed)
            styles_.push_back(preset);
    }
}

// A replaced style keeps its index; a new name goes to the end, so the indexes of the styles
// before it do not shift.
void CalloutService::add_or_replace_style(const CalloutStyle& style)
{
    for (CalloutStyle& listed : styles_) {
        if (listed.name == style.name) {
            listed = style;
            return;
        }
    }
    styles_.push_back(style);
}

CalloutService* current_callout_service()
{
    Private::IVelkorProExtensionInternalPtr own(get_extension());
    return own ? own->callout_service() : nullptr;
}

}  // namespace velkor
