#include "core/staged_output.h"

#include <system_error>

#include "core/exception.h"
#include "core/resource_text.h"
#include "res/string_ids.h"

namespace velkor {

win::staged_file staged_output(const std::filesystem::path& target)
{
    try {
        // Made in place: the file is neither copied nor moved.
        return win::staged_file(target);
    } catch (const std::system_error&) {
        throw velkor::exception(load_string(res::str::cannot_create_output_file));
    }
}

}  // namespace velkor
