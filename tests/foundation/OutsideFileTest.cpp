/*
 * Checks how files from outside are read, using real ones: regular files at and just above the
 * size limit, a link, a pipe, a folder and a missing name. Each case states whether the read
 * succeeds and what it adds to the trace log. A separate test reads and seeks in an opened stream.
 */
#include "foundation/OutsideFile.h"
#include "foundation/TraceLog.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct OutsideCase
{
    const char* name;
    OutsideLinks links;
    bool read;
    const char* logged;   // empty: nothing is logged
};

class OutsideFileTest : public testing::TestWithParam<OutsideCase>
{
protected:
    void SetUp() override
    {
        folder = kestrin::test::temporaryDataRoot().getNonexistentChildFile ("outside", "", false);
        folder.createDirectory();
        // Exactly 12 bytes, the limit passed in the test, so the limit itself is still allowed;
        // the next file has 13.
        folder.getChildFile ("regular").replaceWithText ("twelve bytes");
        folder.getChildFile ("large").replaceWithText ("thirteen byte");
        folder.getChildFile ("folder").createDirectory();
        // Nothing ever writes to this pipe, so an ordinary blocking open for reading would hang
        // the test.
        mkfifo (folder.getChildFile ("fifo").getFullPathName().toRawUTF8(), 0644);
        symlink ("regular", folder.getChildFile ("link").getFullPathName().toRawUTF8());
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder;
};

const OutsideCase outsideCases[] = {
    { "regular", OutsideLinks::refuse, true, "" },
    { "link", OutsideLinks::follow, true, "" },
    { "link", OutsideLinks::refuse, false, "Probe refused, it is a symbolic link" },
    { "fifo", OutsideLinks::follow, false, "Probe refused, it is not a regular file" },
    { "large", OutsideLinks::follow, false, "Probe refused, it is larger than 12 bytes" },
    { "folder", OutsideLinks::follow, false, "" },
    { "missing", OutsideLinks::follow, false, "" },
};
}

TEST_P (OutsideFileTest, ReadsOnlyRegularFilesWithinTheirSizeWithoutBlocking)
{
    const auto& c = GetParam();
    // The log keeps the text of earlier cases, so only what follows this length belongs to the
    // current one.
    const auto logBefore = getTraceLogText().length();
    // Starts with old content to show that a failed read leaves the block empty.
    juce::MemoryBlock content ("stale", 5);

    EXPECT_EQ (readOutsideFile (folder.getChildFile (c.name), content, "Probe", 12, c.links), c.read);
    EXPECT_EQ (content.toString(), c.read ? "twelve bytes" : "");

    const auto logged = getTraceLogText().substring (logBefore);
    if (*c.logged != 0)
        EXPECT_TRUE (logged.contains (c.logged)) << logged;
    else
        EXPECT_TRUE (logged.isEmpty()) << logged;
}

INSTANTIATE_TEST_SUITE_P (Files, OutsideFileTest, testing::ValuesIn (outsideCases),
                          [] (const auto& testCase) {
                              // "link" occurs twice in the table, and test names must be unique,
                              // so the link policy is added.
                              return std::string (testCase.param.name) + (testCase.param.links == OutsideLinks::refuse ? "Refused" : "Followed");
                          });

TEST (OutsideFile, StreamReadsAndSeeksLikeAFileStream)
{
    const auto file = kestrin::test::temporaryDataRoot().getChildFile ("stream.bin");
    file.replaceWithText ("0123456789");
    const auto stream = openOutsideFile (file, "Probe");
    ASSERT_NE (stream, nullptr);

    char bytes[4] {};
    EXPECT_EQ (stream->getTotalLength(), 10);
    // From position 6 of 10, exactly four bytes remain: the first read takes them all and the
    // second returns 0.
    EXPECT_TRUE (stream->setPosition (6));
    EXPECT_EQ (stream->read (bytes, 4), 4);
    EXPECT_EQ (juce::String (bytes, 4), "6789");
    EXPECT_TRUE (stream->isExhausted());
    EXPECT_EQ (stream->read (bytes, 4), 0);
    file.deleteFile();
}
