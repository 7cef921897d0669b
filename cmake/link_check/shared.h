#pragma once
// An exception class without a key function, so that each library that
// uses it carries its own typeinfo, and data that must be one per process.
struct link_check_error {
    virtual ~link_check_error() = default;
    int code = 7;
};

inline int& link_check_counter()
{
    static int value = 1;
    return value;
}

extern int link_check_global;

void link_check_throw();
int link_check_read_counter();
int link_check_read_global();
int link_check_catch();
