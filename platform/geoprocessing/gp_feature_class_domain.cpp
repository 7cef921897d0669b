// Geometry types and Z and M presence of feature class values.
#include <algorithm>
#include <vector>

#include "platform/com/com_error.h"
#include "platform/geoprocessing/gp_catalog_path.h"
#include "platform/geoprocessing/gp_data_element.h"
#include "platform/geoprocessing/gp_domains.h"
#include "platform/geoprocessing/gp_type_names.h"
#include "platform/geoprocessing/gp_value_text.h"

namespace gp {
namespace {

// By default nothing is checked; required has a meaning only while check is true.
struct Presence {
    bool check = false;
    bool required = false;
};

// Finds the table behind a value. For a view the map object comes first, which avoids opening the
// dataset by path; next comes the path of its element. Other values are opened by their text. A
// null result tells MemberOf that there is nothing to examine.
ITablePtr table_of(IGPValue* value)
{
    if (IGPTableViewPtr view = com::query<IGPTableView>(value)) {
        if (ITablePtr table = view->MapObject())
            return table;
        return view->DataElement() ? open_table_at(view->DataElement()->CatalogPath()) : nullptr;
    }
    return value ? open_table_at(value->GetAsText()) : nullptr;
}

// Reads Z or M presence from the geometry definition of the shape field. A missing field or
// definition counts as absent, so a domain that requires Z values then reports them as missing.
bool shape_has(IFeatureClass* feature_class, bool z)
{
    IFieldsPtr fields = feature_class->Fields();
    const long index = fields->FindField(feature_class->ShapeFieldName());
    IGeometryDefPtr definition = index >= 0 ? fields->Field(index)->GeometryDef() : nullptr;
    return definition && (z ? definition->HasZ() : definition->HasM());
}

class GPFeatureClassDomain final : public com::Object<IGPFeatureClassDomain> {
public:
    void AddType(esriGeometryType type) override { types_.push_back(type); }
    long TypeCount() const override { return static_cast<long>(types_.size()); }
    esriGeometryType Type(long index) const override
    {
        if (index < 0 || index >= TypeCount())
            _com_issue_errorex(E_INVALIDARG, L"Type index " + std::to_wstring(index) + L" is out of range.");
        return types_[static_cast<std::size_t>(index)];
    }
    // Replaces the earlier rule. For example, (true, false) rejects feature classes with Z values,
    // and (false, true) checks nothing.
    void SetHasZ(bool check, bool required) override { z_ = {check, required}; }
    void SetHasM(bool check, bool required) override { m_ = {check, required}; }

    // Checks run from the general to the particular and stop at the first problem: feature class
    // or not, geometry type, Z values, then measures. The user therefore gets one message even if
    // several rules are broken.
    IGPMessagePtr MemberOf(IGPValue* value) const override
    {
        ITablePtr table = table_of(value);
        if (!table)
            return no_problem();
        const std::wstring name = L"'" + value->GetAsText() + L"'";
        IFeatureClassPtr feature_class = table;
        if (!feature_class)
            return text::error(name + L" is not a feature class.");
        const esriGeometryType type = feature_class->ShapeType();
        // An empty list places no limit on the geometry type, but the value must still be a
        // feature class and meet the Z and M rules.
        if (!types_.empty() && std::find(types_.begin(), types_.end(), type) == types_.end()) {
            std::vector<std::wstring> names;
            for (auto allowed : types_)
                names.push_back(geometry_type_name(allowed));
            return text::error(name + L" holds " + geometry_type_name(type) + L" features; expected " +
                               text::choice_list(names.data(), names.size()) + L".");
        }
        if (IGPMessagePtr problem = presence_problem(name, shape_has(feature_class, true), z_, L"Z values"))
            return problem;
        if (IGPMessagePtr problem = presence_problem(name, shape_has(feature_class, false), m_, L"measures (M values)"))
            return problem;
        return no_problem();
    }

private:
    // Returns null when the rule is met, which lets MemberOf go on to its next check. With check
    // and required both true, a class without Z values gives "has no Z values; they are
    // required."; with required false, one that has them gives "has Z values; they are not
    // allowed."
    static IGPMessagePtr presence_problem(const std::wstring& name, bool has, Presence wanted, const wchar_t* what)
    {
        if (!wanted.check || has == wanted.required)
            return nullptr;
        return text::error(name + (has ? L" has " : L" has no ") + what +
                           (has ? L"; they are not allowed." : L"; they are required."));
    }

    std::vector<esriGeometryType> types_;
    Presence z_;
    Presence m_;
};

}  // namespace

IGPFeatureClassDomainPtr new_feature_class_domain()
{
    return com::make<GPFeatureClassDomain>();
}

}  // namespace gp
