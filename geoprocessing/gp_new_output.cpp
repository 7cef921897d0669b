#include "geoprocessing/gp_new_output.h"

#include "core/exception.h"
#include "core/output_dataset.h"
#include "core/output_dataset_replace.h"
#include "core/resource_text.h"
#include "geoprocessing/gp_messages.h"
#include "geoprocessing/gp_string_ids.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/workspace.h"

namespace gputils {
namespace {

IDatasetPtr existing_dataset(IFeatureWorkspace* workspace, const std::wstring& name)
{
    try {
        return IDatasetPtr(workspace->OpenTable(name));
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

GpNewOutput::GpNewOutput(IDatasetNamePtr name) : name_(std::move(name)) {}

GpNewOutput::~GpNewOutput()
{
    // The new dataset goes first, so that the old one can take its name back.
    if (created_) {
        try {
            created_->Delete();
        } catch (...) {
        }
    }
    aside_.reset();
}

IFeatureClassPtr GpNewOutput::create_feature_class(IFieldsPtr& fields, std::wstring& reason)
{
    IFeatureWorkspacePtr workspace = INamePtr(name_->WorkspaceName())->Open();
    if (IDatasetPtr old = workspace ? existing_dataset(workspace, name_->Name()) : nullptr) {
        try {
            aside_ = std::make_unique<utils::detail::dataset_set_aside>(workspace, old);
        } catch (...) {
            throw velkor::exception(velkor::format_string_2(ids::cannot_delete_output, name_->Name(), name_->Name()));
        }
    }
    IFeatureClassPtr created;
    try {
        created = utils::create_feature_class(name_, fields);
    } catch (const _com_error& error) {
        reason = com_error_text(error);
    } catch (const velkor::exception& error) {
        reason = error.message();
    }
    if (!created)
        aside_.reset();
    created_ = created;
    return created;
}

void GpNewOutput::keep()
{
    created_ = nullptr;
    if (aside_)
        aside_->discard();
    aside_.reset();
}

}  // namespace gputils
