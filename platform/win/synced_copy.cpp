/*
 * Copies between two open descriptors through a 64 KiB stack buffer until end of file, then syncs
 * the target.
 */
#include "platform/win/synced_copy.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace win {

int copy_synced(int source, int target)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        // write may take fewer bytes than offered, so the rest is offered again from where it
        // stopped.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(target, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return errno;
            done += put;
        }
    }
    return ::fsync(target) == 0 ? 0 : errno;
}

}  // namespace win
