// File name extensions.
#include <filesystem>
#include <vector>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geoprocessing/gp_domains.h"
#include "platform/geoprocessing/gp_value_text.h"

namespace gp {
namespace {

// Extensions are stored with their leading dot, the form in which a path's extension is returned,
// so MemberOf can compare them directly.
class GPFileDomain final : public com::Object<IGPFileDomain> {
public:
    void AddType(const std::wstring& extension) override
    {
        // "csv" is stored as ".csv", and ".csv" stays as it is. An empty entry gets no dot, so
        // that it can match a file without an extension.
        extensions_.push_back(extension.empty() || extension.front() == L'.' ? extension : L"." + extension);
    }
    long TypeCount() const override { return static_cast<long>(extensions_.size()); }
    std::wstring Type(long index) const override
    {
        if (index < 0 || index >= TypeCount())
            _com_issue_errorex(E_INVALIDARG, L"Type index " + std::to_wstring(index) + L" is out of range.");
        return extensions_[static_cast<std::size_t>(index)];
    }

    IGPMessagePtr MemberOf(IGPValue* value) const override
    {
        const std::wstring path = value ? value->GetAsText() : std::wstring();
        // An empty path is not judged here, and without listed extensions any file passes.
        if (extensions_.empty() || path.empty())
            return no_problem();
        // Takes the last extension only: "roads.shp.xml" gives ".xml", so a domain that lists
        // ".shp" rejects it.
        const std::wstring extension = com::path_text(com::to_path(path).extension());
        for (const auto& allowed : extensions_)
            if (text::equal_ignoring_case(extension, allowed))
                return no_problem();
        return text::error(L"'" + path + L"' is not a file of the kind " +
                           text::choice_list(extensions_.data(), extensions_.size()) + L".");
    }

private:
    std::vector<std::wstring> extensions_;
};

}  // namespace

IGPFileDomainPtr new_file_domain()
{
    return com::make<GPFileDomain>();
}

}  // namespace gp
