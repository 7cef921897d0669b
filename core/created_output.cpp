#include "core/created_output.h"

#include <iostream>

#include "core/text_conversions.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/dataset.h"

namespace velkor {

CreatedOutput::~CreatedOutput()
{
    if (kept_ || !dataset_ || staged_)
        return;
    // Runs while an exception unwinds: a failure here must not replace the
    // message the user is about to see.
    try {
        IDatasetPtr dataset{dataset_};
        dataset_ = nullptr;
        if (dataset)
            dataset->Delete();
    } catch (const _com_error& error) {
        std::cerr << "The unfinished output could not be deleted: " << utils::to_utf8(error.Description()) << std::endl;
    } catch (...) {
        std::cerr << "The unfinished output could not be deleted." << std::endl;
    }
}

}  // namespace velkor
