/*
 * Copies attribute domains between GDAL's OGRFieldDomain and the platform's IDomain, in both
 * directions. Reading maps the field type first, since it decides which kind of VARIANT the codes
 * and bounds become; writing maps it back and builds a new GDAL domain that the dataset takes
 * over. Neither side keeps a link to the other, so a later change to one does not reach its copy.
 */
#include "platform/geodatabase/value_access.h"
#include "platform/geodatabase/domain_bridge.h"

#include <gdal_priv.h>
#include <ogr_feature.h>

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/utf8.h"

namespace gdb {
namespace {

// The platform types used here have no 64-bit integer, so OFTInteger64 shares the rule for reals
// and becomes Double unless its subtype is OFSTFloat32. Types not listed are treated as text.
esriFieldType domain_field_type(OGRFieldType type, OGRFieldSubType sub_type)
{
    switch (type) {
    case OFTInteger: return sub_type == OFSTInt16 ? esriFieldTypeSmallInteger : esriFieldTypeInteger;
    case OFTInteger64:
    case OFTReal: return sub_type == OFSTFloat32 ? esriFieldTypeSingle : esriFieldTypeDouble;
    case OFTDate:
    case OFTDateTime: return esriFieldTypeDate;
    default: return esriFieldTypeString;
    }
}

// Not an exact inverse of domain_field_type: an OFTInteger64 domain read as Double is written as
// OFTReal, and an OFTDate one comes back as OFTDateTime.
void ogr_field_type(esriFieldType type, OGRFieldType& ogr_type, OGRFieldSubType& sub_type)
{
    sub_type = OFSTNone;
    switch (type) {
    case esriFieldTypeSmallInteger:
        ogr_type = OFTInteger;
        sub_type = OFSTInt16;
        return;
    case esriFieldTypeInteger: ogr_type = OFTInteger; return;
    case esriFieldTypeSingle:
        ogr_type = OFTReal;
        sub_type = OFSTFloat32;
        return;
    case esriFieldTypeDouble: ogr_type = OFTReal; return;
    case esriFieldTypeDate: ogr_type = OFTDateTime; return;
    default: ogr_type = OFTString; return;
    }
}

VARIANT value_of(const OGRField& field, OGRFieldType type, esriFieldType esri_type)
{
    // GDAL marks a missing bound inside the OGRField itself, so this test must come before a union
    // member is read; otherwise the marker would pass for a number.
    if (OGR_RawField_IsNull(&field) || OGR_RawField_IsUnset(&field))
        return VARIANT();
    switch (type) {
    case OFTInteger:
        return esri_type == esriFieldTypeSmallInteger ? VARIANT(static_cast<std::int16_t>(field.Integer))
                                                      : VARIANT(static_cast<std::int32_t>(field.Integer));
    // A double holds whole numbers exactly up to 2^53; larger bounds are rounded.
    case OFTInteger64: return VARIANT(static_cast<double>(field.Integer64));
    case OFTReal: return VARIANT(field.Real);
    default: return VARIANT();
    }
}

void set_raw(OGRField& field, const VARIANT& value, OGRFieldType type)
{
    // OGRField is a union without initial value. Marking it unset first lets an empty or NULL
    // bound reach GDAL as no bound at all.
    OGR_RawField_SetUnset(&field);
    if (is_empty(value) || is_null(value))
        return;
    if (type == OFTInteger)
        field.Integer = as_int(value);
    else
        field.Real = as_double(value);
}

}  // namespace

IDomainPtr domain_from_dataset(GDALDataset& dataset, const std::string& name)
{
    GdalErrorScope quiet;
    const OGRFieldDomain* domain = dataset.GetFieldDomain(name);
    if (!domain)
        return nullptr;
    const esriFieldType type = domain_field_type(domain->GetFieldType(), domain->GetFieldSubType());
    const std::wstring description = from_utf8(domain->GetDescription());
    if (domain->GetDomainType() == OFDT_CODED) {
        auto coded = new_coded_value_domain(from_utf8(name), type, description);
        // GDAL ends the enumeration with an entry whose code is null, not with a count.
        for (const OGRCodedValue* v = static_cast<const OGRCodedFieldDomain*>(domain)->GetEnumeration();
             v && v->pszCode; ++v) {
            // GDAL keeps codes as text, so each is turned into the domain's own type: "12" becomes
            // a 16-bit 12 for a small integer and 12.0 for a double. CPLAtof expects a decimal
            // point whatever the locale.
            VARIANT code;
            if (type == esriFieldTypeString)
                code = VARIANT(from_utf8(v->pszCode));
            else if (type == esriFieldTypeSmallInteger)
                code = VARIANT(static_cast<std::int16_t>(std::atoi(v->pszCode)));
            else if (type == esriFieldTypeInteger)
                code = VARIANT(static_cast<std::int32_t>(std::atoi(v->pszCode)));
            else
                code = VARIANT(CPLAtof(v->pszCode));
            // GDAL allows a code without a description; the code then serves as its own name.
            coded->AddCode(code, from_utf8(v->pszValue ? v->pszValue : v->pszCode));
        }
        return coded;
    }
    if (domain->GetDomainType() == OFDT_RANGE) {
        auto range = new_range_domain(from_utf8(name), type, description);
        const auto* r = static_cast<const OGRRangeFieldDomain*>(domain);
        bool inclusive = true;
        range->put_MinValue(value_of(r->GetMin(inclusive), domain->GetFieldType(), type));
        range->put_MaxValue(value_of(r->GetMax(inclusive), domain->GetFieldType(), type));
        return range;
    }
    return nullptr;
}

void ensure_domain(GDALDataset& dataset, IDomain* domain)
{
    if (!domain)
        return;
    const std::string name = to_utf8(domain->Name());
    GdalErrorScope quiet;
    // The name alone decides: a domain already there stays as it is, even if its codes or bounds
    // differ from the ones given, and the caller is not told.
    if (dataset.GetFieldDomain(name))
        return;
    OGRFieldType type;
    OGRFieldSubType sub_type;
    ogr_field_type(domain->FieldType(), type, sub_type);
    std::unique_ptr<OGRFieldDomain> ogr_domain;
    // The conversion asks the object for the interface and yields null when it lacks it, so these
    // tests pick the kind of domain without looking at Type().
    if (ICodedValueDomainPtr coded = domain) {
        // The domain takes over the strings.
        std::vector<OGRCodedValue> values;
        // CPLStrdup is needed because OGRCodedFieldDomain releases its strings with CPLFree.
        // Numeric codes are written as their text.
        for (long i = 0; i < coded->CodeCount(); ++i)
            values.push_back(
                {CPLStrdup(to_utf8(as_text(coded->Value(i))).c_str()), CPLStrdup(to_utf8(coded->Name(i)).c_str())});
        ogr_domain = std::make_unique<OGRCodedFieldDomain>(name, to_utf8(domain->Description()), type, sub_type,
                                                           std::move(values));
    } else if (IRangeDomainPtr range = domain) {
        OGRField min, max;
        set_raw(min, range->MinValue(), type);
        set_raw(max, range->MaxValue(), type);
        // The two true arguments make both ends inclusive.
        ogr_domain = std::make_unique<OGRRangeFieldDomain>(name, to_utf8(domain->Description()), type, sub_type, min,
                                                           true, max, true);
    } else {
        return;
    }
    std::string failure;
    // AddFieldDomain gives its reason in the string, not as GDAL's last error, so this calls raise
    // and not raise_gdal.
    if (!dataset.AddFieldDomain(std::move(ogr_domain), failure))
        raise(E_FAIL, L"Cannot add the domain '" + domain->Name() + L"': " + from_utf8(failure));
}

}  // namespace gdb
