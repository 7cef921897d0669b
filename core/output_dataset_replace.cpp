#include "core/output_dataset_replace.h"

#include <QString>
#include <QtGlobal>

#include "platform/com/com_error.h"

namespace utils::detail {
namespace {

bool name_is_taken(IFeatureWorkspace* workspace, const std::wstring& name)
{
    try {
        workspace->OpenTable(name);
        return true;
    } catch (...) {
        return false;
    }
}

void log(const std::wstring& text)
{
    qWarning("%s", QString::fromStdWString(text).toUtf8().constData());
}

}  // namespace

dataset_set_aside::dataset_set_aside(IFeatureWorkspace* workspace, IDataset* dataset)
    : dataset_(dataset), original_name_(dataset->Name())
{
    if (!dataset_->CanRename())
        _com_issue_errorex(E_FAIL, L"'" + original_name_ + L"' cannot be replaced: it cannot be renamed.");
    for (int counter = 1;; ++counter) {
        aside_name_ = original_name_ + L"_old" + std::to_wstring(counter);
        if (!name_is_taken(workspace, aside_name_))
            break;
    }
    dataset_->Rename(aside_name_);
}

dataset_set_aside::~dataset_set_aside()
{
    if (!dataset_)
        return;
    try {
        dataset_->Rename(original_name_);
    } catch (const _com_error& error) {
        log(L"'" + original_name_ + L"' stays under the name '" + aside_name_ + L"': " + error.Description());
    } catch (...) {
        log(L"'" + original_name_ + L"' stays under the name '" + aside_name_ + L"'.");
    }
}

void dataset_set_aside::discard()
{
    IDatasetPtr old = std::move(dataset_);
    try {
        old->Delete();
    } catch (const _com_error& error) {
        log(L"The replaced '" + original_name_ + L"' stays as '" + aside_name_ + L"': " + error.Description());
    }
}

}  // namespace utils::detail
