/*
 * Turns field values into display text and stores the alias, visibility and number format that
 * shape it. default_field_info builds the starting settings from a field.
 */
#include "platform/carto/field_info.h"

#include "platform/carto/numeric_format.h"
#include "platform/geodatabase/field.h"

namespace carto {

namespace {
const PersistClassRegistrar<FieldInfo> registrar(CLSID_FieldInfo, L"FieldInfo");

// Object ids are not counted as numeric here, so they get no number format by default.
bool is_numeric(esriFieldType type)
{
    return type == esriFieldTypeSmallInteger || type == esriFieldTypeInteger || type == esriFieldTypeSingle ||
        type == esriFieldTypeDouble;
}
}  // namespace

std::wstring FieldInfo::AsString(const VARIANT& value)
{
    // A variant may only refer to its value, so the reference is resolved before the type is
    // tested.
    const VARIANT plain = value.deref();
    if (plain.vt() == VT_EMPTY || plain.vt() == VT_NULL)
        return L"<Null>";
    if (format_) {
        VARIANT number;
        // A value that cannot become a double, such as the text "abc", skips the format and is
        // converted to text below.
        if (SUCCEEDED(VariantChangeType(number, plain, 0, VT_R8)))
            return format_->ValueToString(number.dblVal());
    }
    VARIANT text;
    if (SUCCEEDED(VariantChangeType(text, plain, 0, VT_BSTR)))
        return text.bstrVal();
    return L"";
}

void FieldInfo::SaveProperties(PersistNode& record, PersistContext& context)
{
    record.set("alias", alias_);
    record.set("visible", visible_);
    if (format_)
        record.set("number_format", save_object(format_, context));
}

void FieldInfo::LoadProperties(const PersistReader& record, PersistContext& context)
{
    alias_ = record.text_or("alias", L"");
    visible_ = record.flag_or("visible", true);
    format_ = load_member<INumberFormat>(record, "number_format", L"a number format", context);
}

com::ptr<FieldInfo> default_field_info(IField* field)
{
    auto info = com::make<FieldInfo>();
    // A field without an alias shows its name.
    info->put_Alias(field->AliasName().empty() ? field->Name() : field->AliasName());
    if (is_numeric(field->Type()))
        info->put_NumberFormat(com::make<NumericFormat>());
    return info;
}

}  // namespace carto
