#pragma once

#include "library/CblListThread.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace kestrin::test
{
/** Lets the background read of the cabinet folders finish and be taken over. The read
    marks itself finished before it calls its listeners on the message thread, and its
    thread ends after them. */
inline void letLibraryArrive()
{
    ASSERT_TRUE (dispatchMessagesUntil ([]
    {
        const auto read = CblListThread::getInstance();
        return read->getState() == 2 && ! read->isThreadRunning();
    }));
    dispatchPendingMessages();
}
}
