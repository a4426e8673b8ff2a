/*
 * Checks that the processor constructs and reports its plug-in name.
 */
#include <gtest/gtest.h>
#include "processor/KestrinProcess.h"

TEST (Smoke, ProcessorConstructs)
{
    KestrinProcess p;
    EXPECT_EQ (p.getName(), "Kestrin Velmora");
}
