#include <cstdio>

#include "shared.h"

// Exits 0 when an exception crosses libraries by type and the program and a
// library see one copy of each shared object.
int main()
{
    link_check_counter() = 42;
    link_check_global = 42;
    const int caught = link_check_catch();
    const int counter = link_check_read_counter();
    const int global = link_check_read_global();
    std::printf("caught %d, counter %d, global %d\n", caught, counter, global);
    return caught == 7 && counter == 42 && global == 42 ? 0 : 1;
}
