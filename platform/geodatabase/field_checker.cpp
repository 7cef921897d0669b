// Checks field and table names against the target workspace's rules.
#include "platform/geodatabase/field_checker.h"

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/list_enum.h"
#include "platform/geodatabase/name_rules.h"
#include "platform/geodatabase/ascii_case.h"
#include "platform/geodatabase/workspace_object.h"

namespace gdb {
namespace {

// Checks names against the rules of a workspace kind and gives back corrected names with the
// errors found. FieldChecker gets the kind from the workspace set beforehand, turns it into a
// NameRules and lets the name functions do the correcting. Validate works on clones and collects
// one of these items for each field whose name had an error, while ValidateTableName handles a
// single name.
class FieldErrorItem final : public com::Object<IFieldError> {
public:
    FieldErrorItem(long index, esriFieldNameErrorType error) : index_(index), error_(error) {}
    long FieldIndex() const override { return index_; }
    esriFieldNameErrorType FieldError() const override { return error_; }

private:
    long index_;
    esriFieldNameErrorType error_;
};

class FieldChecker final : public com::Object<IFieldChecker> {
public:
    IWorkspacePtr ValidateWorkspace() const override { return workspace_; }
    void putref_ValidateWorkspace(IWorkspace* workspace) override { workspace_ = workspace; }

    void Validate(IFields* fields, IEnumFieldErrorPtr& errors, IFieldsPtr& fixed_fields) override
    {
        // Both results are cleared first, so the caller does not keep old pointers if the check
        // below raises.
        errors = nullptr;
        fixed_fields = nullptr;
        if (!fields)
            raise(E_POINTER, L"No fields were given to check.");
        const NameRules rules = name_rules(kind());
        IFieldsEditPtr fixed = new_fields();
        std::vector<IFieldErrorPtr> found;
        // Lives across the whole loop and goes into every fix_field_name call, so that a name can
        // be compared with those before it.
        std::set<std::wstring> taken;
        for (long i = 0; i < fields->FieldCount(); ++i) {
            // The correction is written to a clone; the caller's fields keep their names.
            IFieldPtr copy = fields->Field(i)->Clone();
            std::wstring name = copy->Name();
            // The name is passed by reference and comes back corrected, while the return value
            // tells what was wrong.
            const esriFieldNameErrorType error = fix_field_name(rules, name, taken);
            if (error != esriNoFieldError) {
                IFieldEditPtr(copy)->put_Name(name);
                found.push_back(com::make<FieldErrorItem>(i, error));
            }
            // Fields without an error are added too, so index i means the same field in both sets.
            fixed->AddField(copy);
        }
        fixed_fields = fixed;
        // Without errors the pointer stays null; no empty list is made.
        if (!found.empty())
            errors = make_list_enum<IEnumFieldError, IFieldError>(std::move(found));
    }

    esriTableNameErrorType ValidateTableName(const std::wstring& table_name, std::wstring& fixed_name) override
    {
        std::wstring name = table_name;
        std::wstring extension;
        // Folder workspaces name tables by file; the extension stays.
        if (kind() == WorkspaceKind::ShapefileFolder && name.size() > 4) {
            // For "roads.shp" the test sees ".SHP", keeps ".shp" in its original case and leaves
            // "roads" to be checked. The size test above leaves a bare ".shp" whole, as cutting it
            // would leave no name.
            const std::wstring ext = to_upper_ascii(name.substr(name.size() - 4));
            if (ext == L".SHP" || ext == L".DBF") {
                extension = name.substr(name.size() - 4);
                name.resize(name.size() - 4);
            }
        }
        // The rules see the name without its extension, so the dot is not judged as part of it;
        // the extension is put back afterwards.
        const esriTableNameErrorType error = fix_table_name(name_rules(kind()), name);
        fixed_name = name + extension;
        return error;
    }

private:
    std::optional<WorkspaceKind> kind() const
    {
        // Asked anew at each check, so a newly set workspace counts at once. Without a core there
        // is no kind, and name_rules receives an empty optional.
        if (WorkspaceCore* core = workspace_core_of(workspace_))
            return core->kind();
        return std::nullopt;
    }

    IWorkspacePtr workspace_;
};

}  // namespace

IFieldCheckerPtr new_field_checker()
{
    return com::make<FieldChecker>();
}

}  // namespace gdb
