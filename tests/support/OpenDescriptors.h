#pragma once
// How many file descriptors the process holds, to show that a run leaks none.
#include <dirent.h>

inline int OpenDescriptors()
{
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d))
            ++n;
        ::closedir(d);
    }
    return n;
}
