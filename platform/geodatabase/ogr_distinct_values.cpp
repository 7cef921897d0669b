/*
 * Collects the distinct values of one attribute column by reading the OGR layer once with the
 * other columns switched off. Each row's raw value becomes a byte key, and only a key not seen
 * before is converted to a VARIANT, so repeated values cost no conversion. Whatever prevents an
 * exact answer ends in an empty optional rather than an error. The layer is shared with other
 * searches, so it is claimed before its ignored fields change, and a scope object restores them on
 * every way out.
 */
#include "platform/geodatabase/ogr_distinct_values.h"

#include <cstring>
#include <string>
#include <unordered_set>

#include <cpl_error.h>
#include <cpl_string.h>

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/table_core.h"

namespace gdb {
namespace {

// The stored value's bytes behind a tag of its kind: equal keys give equal
// platform values.
bool key_of(const OGRFeature& feature, int column, OGRFieldType type, std::string& key)
{
    key.clear();
    if (!feature.IsFieldSetAndNotNull(column)) {
        // Null and unset fields share this key, so together they count as one distinct value. The
        // tags keep it apart from real values: the text "n" has the key "sn".
        key.push_back('n');
        return true;
    }
    const OGRField& raw = *feature.GetRawFieldRef(column);
    auto append = [&key](const void* bytes, std::size_t size) {
        key.append(static_cast<const char*>(bytes), size);
    };
    switch (type) {
    case OFTInteger:
        key.push_back('i');
        append(&raw.Integer, sizeof raw.Integer);
        return true;
    case OFTInteger64:
        key.push_back('l');
        append(&raw.Integer64, sizeof raw.Integer64);
        return true;
    case OFTReal:
        key.push_back('r');
        append(&raw.Real, sizeof raw.Real);
        return true;
    case OFTString:
        key.push_back('s');
        key.append(raw.String);
        return true;
    case OFTDate:
    case OFTTime:
    case OFTDateTime:
        // The parts are added one by one because the structure also has a reserved byte, which
        // must not make equal dates differ.
        key.push_back('d');
        append(&raw.Date.Year, sizeof raw.Date.Year);
        for (const unsigned char part : {raw.Date.Month, raw.Date.Day, raw.Date.Hour, raw.Date.Minute, raw.Date.TZFlag})
            key.push_back(static_cast<char>(part));
        append(&raw.Date.Second, sizeof raw.Date.Second);
        return true;
    default:
        return false;
    }
}

// Reads only `keep` while alive; every column again after.
class OneColumn {
public:
    OneColumn(OGRLayer& layer, int keep) : layer_(layer)
    {
        CPLStringList skipped;
        OGRFeatureDefn& definition = *layer.GetLayerDefn();
        for (int i = 0; i < definition.GetFieldCount(); ++i)
            if (i != keep)
                skipped.AddString(definition.GetFieldDefn(i)->GetNameRef());
        // OGR takes these two special names in the same list to leave out geometry and style.
        skipped.AddString("OGR_GEOMETRY");
        skipped.AddString("OGR_STYLE");
        applied_ = layer.SetIgnoredFields(const_cast<const char**>(skipped.List())) == OGRERR_NONE;
        // Reading starts again from the first row, now with the reduced set of columns.
        layer.ResetReading();
    }
    // Runs on the early returns too, so a pass given up halfway leaves no columns ignored for the
    // next reader. A null list clears the ignored fields.
    ~OneColumn()
    {
        layer_.SetIgnoredFields(nullptr);
        layer_.ResetReading();
    }
    OneColumn(const OneColumn&) = delete;
    OneColumn& operator=(const OneColumn&) = delete;
    bool applied() const { return applied_; }

private:
    OGRLayer& layer_;
    bool applied_ = false;
};

}  // namespace

std::optional<std::vector<VARIANT>> read_distinct_values_in_one_pass(TableCore& table, long field, std::size_t most)
{
    if (table.deleted() || field < 0 || field >= table.field_count())
        return std::nullopt;
    const FieldBinding& binding = table.binding(field);
    if (binding.kind != FieldBinding::Kind::Attribute || binding.ogr_index < 0)
        return std::nullopt;
    try {
        table.check_readable();
    } catch (const _com_error&) {
        return std::nullopt;  // the cursor's pass reports the damage
    }
    // Takes the layer from any search (it keeps its remaining ids) and
    // clears the filters.
    table.claim_layer(nullptr);
    OGRLayer& layer = table.layer();
    GdalErrorScope quiet;
    const OneColumn only(layer, binding.ogr_index);
    if (!only.applied())
        return std::nullopt;
    const OGRFieldType type = layer.GetLayerDefn()->GetFieldDefn(binding.ogr_index)->GetType();
    std::unordered_set<std::string> seen;
    std::vector<VARIANT> values;
    std::string key;
    // GetNextFeature gives null both at the end and on a failure. Clearing the error state here
    // lets the check after the loop tell a complete pass from a broken one.
    CPLErrorReset();
    while (std::unique_ptr<OGRFeature> feature{layer.GetNextFeature()}) {
        if (!key_of(*feature, binding.ogr_index, type, key))
            return std::nullopt;
        if (!seen.insert(key).second)
            continue;
        // Tested after the insertion, so exactly `most` values are still accepted: with a limit of
        // 2, the third distinct key gives up. A null counts towards the limit.
        if (seen.size() > most)
            return std::nullopt;
        // The values stand in the order in which the rows first show them; nothing sorts them.
        values.push_back(table.value(*feature, field));
    }
    if (CPLGetLastErrorType() >= CE_Failure)
        return std::nullopt;
    return values;
}

}  // namespace gdb
