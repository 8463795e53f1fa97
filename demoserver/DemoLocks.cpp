/*
 * Debug builds keep per-thread counts of how deep each lock is held; taking one kind of lock while
 * the other's count is nonzero trips an assert.
 */
#include "DemoLocks.h"

#ifndef NDEBUG
#include <cassert>

namespace lockcheck {
namespace {
thread_local int RxDepth = 0;
thread_local int TableDepth = 0;
} // namespace

void Acquired(Kind kind)
{
    if (kind == Kind::Rx) {
        assert(TableDepth == 0 && "RxLock taken while TableLock is held");
        ++RxDepth;
    } else {
        assert(RxDepth == 0 && "TableLock taken while RxLock is held");
        ++TableDepth;
    }
}

void Released(Kind kind)
{
    if (kind == Kind::Rx)
        --RxDepth;
    else
        --TableDepth;
}
} // namespace lockcheck
#endif
