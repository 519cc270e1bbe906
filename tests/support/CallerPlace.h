#pragma once

// Where a test helper was called from, so that the failure it reports points at the test's line.
// std::source_location does this, but clang 14 cannot compile it with this standard library: the
// compiler built-ins below, evaluated where the default argument is used, do the same with GCC and
// clang alike.
struct CallerPlace
{
    const char *file;
    int line;
};

#define VELMORA_CALLER_PLACE                                                                                           \
    CallerPlace                                                                                                        \
    {                                                                                                                  \
        __builtin_FILE(), __builtin_LINE()                                                                             \
    }
