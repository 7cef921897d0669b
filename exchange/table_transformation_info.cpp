/*
 * Carries the display settings of a source layer over to its exported copy. One index map, holding
 * a source field index or -1 per target field, drives it all: map_field_name turns source names
 * into target names, and copy_layer_field_info walks the indexes directly. extract_renderer clones
 * a renderer, finds its class in a rule table and runs that class's rules, which rewrite the
 * clone's field names through map_field_name. Renderers that contain other renderers are handled
 * by rules that call extract_renderer again.
 */
#include "exchange/table_transformation_info.h"

#include <functional>

#include "core/exception.h"
#include "core/object_clone.h"
#include "core/resource_text.h"
#include "core/text_conversions.h"
#include "platform/carto/bivariate_renderer.h"
#include "platform/carto/chart_renderer.h"
#include "platform/carto/class_breaks_renderer.h"
#include "platform/carto/dot_density_renderer.h"
#include "platform/carto/fixed_symbol_renderer.h"
#include "platform/carto/inumeric_format.h"
#include "platform/carto/proportional_symbol_renderer.h"
#include "platform/carto/scale_dependent_renderer.h"
#include "platform/carto/simple_renderer.h"
#include "platform/carto/unique_value_renderer.h"
#include "platform/com/persist_stream.h"
#include "res/string_ids.h"

namespace velkor {

TableTransformationInfo::TableTransformationInfo(ITable* source, ITable* target, std::vector<int> field_map)
    : source_(source), target_(target), field_map_(std::move(field_map))
{
    // The target may have more fields than the map has entries, but not fewer, so every position
    // in the map is also a valid target index here. The source indexes inside the map are not
    // checked at this point; map_field_name tests them as it goes.
    if (!source_ || !source_->Fields() || !target_ || !target_->Fields() ||
        target_->Fields()->FieldCount() < static_cast<long>(field_map_.size()))
        throw velkor::exception(load_string(res::str::bad_table_transformation_params));
}

// With source fields OBJECTID, NAME, POP, target fields FID, POP_1 and the map {0, 2}, "pop"
// matches at i = 1 and gives "POP_1", while "NAME" matches nothing and gives "". If one source
// field feeds two target fields, the lower target index wins.
std::wstring TableTransformationInfo::map_field_name(const std::wstring& source_name) const
{
    IFieldsPtr source = source_fields();
    IFieldsPtr target = target_fields();
    for (std::size_t i = 0; i < field_map_.size(); ++i) {
        const int s = field_map_[i];
        // The range test comes first so that Field() is not asked for -1 or an index past the
        // source's end.
        if (s >= 0 && s < source->FieldCount() && utils::equal_ignoring_case(source->Field(s)->Name(), source_name))
            return target->Field(static_cast<long>(i))->Name();
    }
    return {};
}

bool TableTransformationInfo::has_changed_field_names() const
{
    IFieldsPtr source = source_fields();
    for (long i = 0; i < source->FieldCount(); ++i) {
        const std::wstring name = source->Field(i)->Name();
        // The lookup ignores case but this comparison does not, so "Name" exported as "NAME"
        // counts as changed. A dropped field maps to "" and counts too.
        if (map_field_name(name) != name)
            return true;
    }
    return false;
}

namespace {

// Decides which fields can carry a number format; object ids, dates and text are left out.
bool is_numeric(esriFieldType type)
{
    return type == esriFieldTypeSmallInteger || type == esriFieldTypeInteger || type == esriFieldTypeSingle ||
        type == esriFieldTypeDouble;
}

}  // namespace

void copy_layer_field_info(const std::vector<int>& field_map, ILayerFields* source, ILayerFields* target)
{
    if (!source || !target)
        return;
    // Target fields beyond the map, like those mapped to -1, keep the settings they already have.
    const long count = std::min(static_cast<long>(field_map.size()), target->FieldCount());
    for (long i = 0; i < count; ++i) {
        const int s = field_map[static_cast<std::size_t>(i)];
        if (s < 0)
            continue;
        IFieldInfoPtr from = source->FieldInfo(s);
        IFieldInfoPtr to = target->FieldInfo(i);
        if (!from || !to)
            continue;
        to->put_Alias(from->Alias());
        to->put_Visible(from->Visible());
        INumberFormatPtr format = from->NumberFormat();
        // Both sides must be numeric because an export may change a field's type: a number written
        // as text takes no number format. The format is cloned so that the two layers do not share
        // one object, where a change to one would show in the other.
        if (format && is_numeric(target->Field(i)->Type()) && is_numeric(source->Field(s)->Type()))
            to->put_NumberFormat(INumberFormatPtr(utils::clone_object(IPersistStreamPtr(format).get())).get());
    }
}

namespace {

using predicate = std::function<bool(IFeatureRenderer*, const TableTransformationInfo&)>;

// A check edits the renderer while testing it. When it returns false, `required` decides whether
// the whole renderer is given up or kept with whatever the check left in it.
struct RendererRule {
    predicate check;
    bool required;
};

// A predicate over one interface of the renderer; a renderer without it
// passes untouched.
template <class I, class F>
predicate through(F f)
{
    // `f` is captured by value because the predicate outlives this call. The pointer conversion
    // asks the renderer for interface I, and a renderer lacking it passes even a required rule.
    return [f](IFeatureRenderer* renderer, const TableTransformationInfo& info) {
        com::ptr<I> part(renderer);
        return part ? f(*part, info) : true;
    };
}

// A single field reference: mapped, and the renderer follows only when the
// field survived.
template <class I, std::wstring (I::*get)(), void (I::*put)(const std::wstring&)>
predicate one_field()
{
    return through<I>([](I& part, const TableTransformationInfo& info) {
        const std::wstring name = (part.*get)();
        if (name.empty())
            return true;
        // The mapped name is written even when empty. Under an optional rule this switches the
        // feature off: a rotation field that was not exported becomes "", and the renderer stays,
        // without rotation.
        const std::wstring mapped = info.map_field_name(name);
        (part.*put)(mapped);
        return !mapped.empty();
    });
}

// A value field and a normalisation field.
template <class I>
predicate field_pair()
{
    // An unset value field is no failure, and the normalisation field is still looked at. The
    // early return may leave the pair half rewritten, which does no harm while every use of this
    // rule is required, since the copy is then discarded.
    return through<I>([](I& part, const TableTransformationInfo& info) {
        if (const std::wstring value = part.Field(); !value.empty()) {
            const std::wstring mapped = info.map_field_name(value);
            part.put_Field(mapped);
            if (mapped.empty())
                return false;
        }
        const std::wstring norm = part.NormField();
        if (norm.empty())
            return true;
        const std::wstring mapped = info.map_field_name(norm);
        part.put_NormField(mapped);
        return !mapped.empty();
    });
}

template <class I>
predicate field_list()
{
    // Each position is read once and then overwritten, so a new name is not looked up again as an
    // old one: with A exported as B and B as A, the list A, B correctly becomes B, A.
    return through<I>([](I& part, const TableTransformationInfo& info) {
        for (long i = 0; i < part.FieldCount(); ++i) {
            const std::wstring mapped = info.map_field_name(part.Field(i));
            if (mapped.empty())
                return false;
            part.put_Field(i, mapped);
        }
        return true;
    });
}

// A where clause cannot be re-pointed: it is cleared and the rule fails.
predicate clear_field()
{
    return through<IDataExclusion>([](IDataExclusion& part, const TableTransformationInfo&) {
        if (part.ExclusionClause().empty())
            return true;
        // Every row uses this rule as optional, so the false result does not drop the renderer;
        // what counts is the emptied clause, which could still name source fields.
        part.put_ExclusionClause(L"");
        return false;
    });
}

// Both parts go through extract_renderer, and the rule is required: if either part is absent or
// cannot follow its fields, the whole bivariate renderer is given up.
predicate bivariate_parts()
{
    return through<IBivariateRenderer>([](IBivariateRenderer& part, const TableTransformationInfo& info) {
        IFeatureRendererPtr main = extract_renderer(part.MainRenderer().get(), info);
        if (!main)
            return false;
        part.putref_MainRenderer(main.get());
        IFeatureRendererPtr variation = extract_renderer(part.VariationRenderer().get(), info);
        if (!variation)
            return false;
        part.putref_VariationRenderer(variation.get());
        return true;
    });
}

predicate scale_ranges()
{
    return through<IScaleDependentRenderer>([](IScaleDependentRenderer& part, const TableTransformationInfo& info) {
        bool all = true;
        // The index moves on only after a range is kept, because removal shifts the next one into
        // the same slot. With three ranges of which the second fails, i = 1 is visited twice and
        // the loop ends at a count of 2.
        for (long i = 0; i < part.RendererCount();) {
            IFeatureRendererPtr range = part.Renderer(i);
            if (IFeatureRendererPtr extracted = extract_renderer(range.get(), info)) {
                part.putref_Renderer(i, extracted.get());
                ++i;
            } else {
                part.RemoveRenderer(range.get());
                all = false;
            }
        }
        return all;
    });
}

// The rows of renderer_table copy this function object when the table is first used, so that first
// use has to come after static initialisation; an empty copy would throw when called.
const predicate rotation =
    one_field<IRotationRenderer, &IRotationRenderer::RotationField, &IRotationRenderer::put_RotationField>();
const predicate transparency = one_field<ITransparencyRenderer, &ITransparencyRenderer::TransparencyField,
                                         &ITransparencyRenderer::put_TransparencyField>();

// Rules run in the order listed. An empty list means the class is known and its clone is returned
// unchanged.
struct RendererRow {
    const CLSID* clsid;
    std::vector<RendererRule> rules;
};

// A class without a row here cannot be extracted at all, so a new renderer kind needs an entry
// even if it refers to no fields, as the fixed symbol one shows. For charts, losing the size field
// drops the renderer, while losing the label field only clears the labels.
const std::vector<RendererRow>& renderer_table()
{
    static const std::vector<RendererRow> rows{
        {&CLSID_BivariateRenderer, {{bivariate_parts(), true}}},
        {&CLSID_ChartRenderer,
         {{through<IChartRenderer>([](IChartRenderer&, const TableTransformationInfo&) { return true; }), true},
          {one_field<IChartSizeRenderer, &IChartSizeRenderer::SizeField, &IChartSizeRenderer::put_SizeField>(), true},
          {field_list<IRendererFields>(), false},
          {clear_field(), false},
          {one_field<IChartLabelRenderer, &IChartLabelRenderer::LabelField, &IChartLabelRenderer::put_LabelField>(),
           false}}},
        {&CLSID_ClassBreaksRenderer,
         {{field_pair<IClassBreaksRenderer>(), true}, {clear_field(), false}, {rotation, false}}},
        {&CLSID_DotDensityRenderer, {{field_list<IRendererFields>(), false}, {clear_field(), false}}},
        {&CLSID_ProportionalSymbolRenderer,
         {{field_pair<IProportionalSymbolRenderer>(), true}, {clear_field(), false}, {rotation, false}}},
        {&CLSID_UniqueValueRenderer,
         {{field_list<IUniqueValueRenderer>(), true}, {rotation, false}, {transparency, false}}},
        {&CLSID_ScaleDependentRenderer, {{scale_ranges(), false}}},
        {&CLSID_FixedSymbolRenderer, {}},
        {&CLSID_SimpleRenderer, {{rotation, false}, {transparency, false}}},
    };
    return rows;
}

bool check_rules(const std::vector<RendererRule>& rules, IFeatureRenderer* renderer,
                 const TableTransformationInfo& info)
{
    for (const RendererRule& rule : rules) {
        // The check must stand before `required` in this condition. Swapped, optional checks would
        // be short-circuited and their field names never rewritten.
        if (!rule.check(renderer, info) && rule.required)
            return false;
    }
    return true;
}

}  // namespace

// Gives null for a null renderer or one that cannot be persisted, since the class id and the clone
// both come from that interface. The rules run on the clone because they write to what they check.
IFeatureRendererPtr extract_renderer(IFeatureRenderer* renderer, const TableTransformationInfo& info)
{
    IPersistStreamPtr persist(renderer);
    if (!persist)
        return nullptr;
    const CLSID clsid = persist->GetClassID();
    IFeatureRendererPtr copy(utils::clone_object(persist.get()));
    for (const RendererRow& row : renderer_table()) {
        if (*row.clsid == clsid)
            return copy && check_rules(row.rules, copy.get(), info) ? copy : nullptr;
    }
    return nullptr;
}

}  // namespace velkor
