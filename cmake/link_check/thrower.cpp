/*
 * Holds the throw, the global's definition and this library's readers.
 */
#include "shared.h"

int link_check_global = 1;

void link_check_throw()
{
    throw link_check_error{};
}

int link_check_read_counter()
{
    return link_check_counter();
}

int link_check_read_global()
{
    return link_check_global;
}
