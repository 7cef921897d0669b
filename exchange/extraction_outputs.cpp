#include "exchange/extraction_outputs.h"

#include <iostream>

#include "core/text_conversions.h"
#include "platform/com/com_error.h"

namespace velkor {

ExtractionOutputs::~ExtractionOutputs()
{
    if (kept_)
        return;
    // Runs while the run's error unwinds: a failure here is told on stderr
    // and must not replace the message the user is about to see.
    for (auto it = datasets_.rbegin(); it != datasets_.rend(); ++it) {
        try {
            (*it)->Delete();
        } catch (const _com_error& error) {
            std::cerr << "A class of the failed extraction could not be deleted: "
                      << utils::to_utf8(error.Description()) << std::endl;
        }
    }
    datasets_.clear();
    for (auto it = paths_.rbegin(); it != paths_.rend(); ++it) {
        std::error_code error;
        std::filesystem::remove_all(*it, error);
        if (error)
            std::cerr << "What the failed extraction wrote at " << *it << " could not be removed: " << error.message()
                      << std::endl;
    }
}

}  // namespace velkor
