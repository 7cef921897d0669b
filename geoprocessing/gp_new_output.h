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
class staged_replacement;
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
    // The edit session this output opened for the whole run, while open.
    IWorkspaceEditPtr run_session_;
    // The new dataset under its unfinished name, until the run keeps it.
    std::unique_ptr<utils::detail::staged_replacement> staged_;
    // A shapefile written under its own name in a folder being edited: the
    // old one set aside before the creation, with the record of both.
    std::unique_ptr<gdb::ReplacementRecord> record_;
    std::unique_ptr<utils::detail::dataset_set_aside> aside_;
    // The new dataset when it was created under its own name.
    IDatasetPtr created_;
};

}  // namespace gputils
