#pragma once
// The new feature class a tool writes. It is written under a name that
// shows it is unfinished and takes its own name when the run succeeded, so
// that a reader never finds a partial result under that name; a dataset of
// the same name keeps its name until then and is deleted once the new one
// has taken it. A new name written inside the run's own transaction is
// taken at once: nothing of it outlasts a failed run. A run that fails or
// is cancelled deletes what it wrote and leaves the old dataset under its
// name; what a killed run leaves is put right at the next start of a
// program, from the replacement's record.
#include <memory>
#include <string>

#include "platform/geodatabase/name.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"

namespace utils::detail {
class dataset_set_aside;
}
namespace gdb {
class ReplacementRecord;
}

namespace gputils {

class GpNewOutput {
public:
    // In a GeoPackage a tool with this one output can have the creation, its
    // writes and the rename made one transaction (`WholeRun`): one commit
    // and its syncs instead of three, and a killed run leaves no trace. A
    // failed run then takes back everything written in the workspace since
    // the creation, so a tool with more outputs keeps `EachStep`.
    enum class Transaction { EachStep, WholeRun };

    explicit GpNewOutput(IDatasetNamePtr name, Transaction transaction = Transaction::EachStep);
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
    // Ends the run's own transaction, keeping or discarding what it holds.
    void end_run_transaction(bool save);

    IDatasetNamePtr name_;
    Transaction transaction_;
    IFeatureWorkspacePtr workspace_;
    // The edit session this output opened for the whole run, while open.
    IWorkspaceEditPtr run_session_;
    // The dataset of the output's name, set aside when the new one is kept.
    IDatasetPtr replaced_;
    // The record of the replacement, from before the creation until the
    // run's end.
    std::unique_ptr<gdb::ReplacementRecord> record_;
    std::unique_ptr<utils::detail::dataset_set_aside> aside_;
    IDatasetPtr created_;
    std::wstring final_name_;
};

}  // namespace gputils
