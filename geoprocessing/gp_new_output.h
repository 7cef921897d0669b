#pragma once
// The new feature class a tool writes. In a geodatabase it is written under
// a name that shows it is unfinished and takes its own name when the run
// succeeded, so that a killed run leaves nothing that looks like a result;
// a dataset of the same name keeps its name until then and is deleted once
// the new one has taken it. In a folder, where a new shapefile cannot be
// renamed, the old one is set aside while the run writes the new one. A run
// that fails or is cancelled deletes what it wrote and leaves the old
// dataset under its name.
#include <memory>
#include <string>

#include "platform/geodatabase/name.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"

namespace utils::detail {
class dataset_set_aside;
}

namespace gputils {

class GpNewOutput {
public:
    explicit GpNewOutput(IDatasetNamePtr name);
    ~GpNewOutput();
    GpNewOutput(const GpNewOutput&) = delete;
    GpNewOutput& operator=(const GpNewOutput&) = delete;

    // Creates the feature class from the fields, which become the field
    // checker's corrected set. An existing dataset of the name that cannot
    // be set aside throws velkor::exception "Output %1 already exists.\nCannot
    // delete %2.  May be locked by another application.". Null, with the
    // reason, when the class cannot be created; the old dataset is then back.
    IFeatureClassPtr create_feature_class(IFieldsPtr& fields, std::wstring& reason);

    // The run succeeded: the new dataset takes its name and the old one
    // goes.
    void keep();

    IDatasetName* name() const { return name_; }

private:
    IDatasetNamePtr name_;
    IFeatureWorkspacePtr workspace_;
    // The dataset of the output's name, set aside when the new one is kept.
    IDatasetPtr replaced_;
    std::unique_ptr<utils::detail::dataset_set_aside> aside_;
    IDatasetPtr created_;
    std::wstring final_name_;
};

}  // namespace gputils
