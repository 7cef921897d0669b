/*
 * Returns 7 if the type matches, -1 if only catch-all does.
 */
#include "shared.h"

int link_check_catch()
{
    try {
        link_check_throw();
    } catch (const link_check_error& error) {
        return error.code;
    } catch (...) {
        return -1;
    }
    return 0;
}
