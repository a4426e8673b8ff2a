/*
 * Runs the cabinet list thread on temporary folders and checks the library it builds from .mbcab
 * descriptions and .vlm data files. The built-in cabinets set before a read lead the list, and
 * cabinets with a description but no data are reported as missing. The worker hands part of its
 * job to the message thread, so a test starts it and dispatches messages until it has stopped,
 * mostly through read(), before looking at results. A later update read takes in data that has
 * arrived since.
 */
#include "library/CblListThread.h"

#include "support/MessagePump.h"
#include "foundation/SharedGlobals.h"
#include "foundation/TraceLog.h"
#include "library/LibraryFixtures.h"

#include <gtest/gtest.h>

using namespace kestrin::test;

namespace
{
// The listeners of a test share one log, so the order of names in it is the order of the calls.
// The log is held by reference and has to outlive them.
class RecordingListener : public CblListThread::Listener
{
public:
    RecordingListener (juce::String listenerName, juce::StringArray& callLog) : name (std::move (listenerName)), calls (callLog) {}
    void cblListThreadFinished() override { calls.add (name); }

private:
    juce::String name;
    juce::StringArray& calls;
};

class CblListThreadTest : public testing::Test
{
protected:
    void SetUp() override { thread.setBuiltInCabinets ({ builtInCabinet ("Factory One"), builtInCabinet ("Factory Two") }); }

    // Messages have to be dispatched while waiting, because the worker waits for calls on the
    // message thread and a plain blocking wait would stall both. A failed ASSERT here returns from
    // this helper alone, so the calling test goes on.
    void read (const juce::String& path, bool updateOnly)
    {
        thread.startReading (path, updateOnly);
        ASSERT_TRUE (dispatchMessagesUntil ([this] { return ! thread.isThreadRunning(); }));
        ASSERT_EQ (thread.getState(), CblListThread::finished);
    }

    TemporaryFolder folder;
    CblListThread thread;
};

TEST_F (CblListThreadTest, EmptyFolderHoldsOnlyTheBuiltInCabinets)
{
    read (folder.get().getFullPathName(), false);

    EXPECT_EQ (namesOf (thread.getLibrary()), juce::StringArray ("Factory One", "Factory Two"));
    EXPECT_EQ (thread.getResult(), CblListThread::resultOnlyBuiltIns);
    // The count covers cabinets found in the folder and leaves the built-in ones out.
    EXPECT_EQ (thread.getLibraryCount(), 0);
    EXPECT_TRUE (thread.getMissingCabinets().isEmpty());
    EXPECT_EQ (thread.getProgress(), 1.0);
}

TEST_F (CblListThreadTest, BuiltInsLeadThenLibraryOrderAndMissingCabinetsListed)
{
    writeCabinet (folder.get(), "Zed", 4, 0);          // 1x12 guitar
    writeCabinet (folder.get(), "alpha", 6, 0);        // 4x12 guitar
    writeCabinet (folder.get(), "Bottom", 5, 1);       // 2x12 bass
    writeCabinet (folder.get(), "Factory Two", 4, 0);  // a built-in name: skipped
    const auto missing = writeDescription (folder.get(), "Later", 6, 0);

    read (folder.get().getFullPathName(), false);

    // Guitar cabinets come before bass ones, and within the guitar cabinets the smaller size index
    // leads: Zed (4), alpha (6), then Bottom with 5 but bass. Sorting by name alone would put
    // alpha first.
    EXPECT_EQ (namesOf (thread.getLibrary()), juce::StringArray ({ "Factory One", "Factory Two", "Zed", "alpha", "Bottom" }));
    EXPECT_EQ (thread.getResult(), CblListThread::resultCabinetsRead);
    // Zed, alpha and Bottom make three. The folder's Factory Two is not counted, and neither is
    // Later, which has no data file.
    EXPECT_EQ (thread.getLibraryCount(), 3);
    EXPECT_EQ (thread.getGuitarCount(), 2);
    EXPECT_EQ (thread.getBassCount(), 1);
    EXPECT_EQ (thread.getMissingCabinets(), juce::StringArray (missing.getFullPathName()));
    EXPECT_EQ (thread.getLibrary()[2].dataFile, folder.get().getChildFile ("Zed.vlm").getFullPathName());
    EXPECT_EQ (thread.getLibrary()[2].studio, "Room Zed");

    const auto& names = thread.getCabinetNames();
    // The name list also holds cabinets without data, marked as not available, although they are
    // absent from the library.
    const auto later = std::find_if (names.begin(), names.end(), [] (const auto& entry) { return entry.name == "Later"; });
    ASSERT_NE (later, names.end());
    EXPECT_FALSE (later->available);
}

TEST_F (CblListThreadTest, UpdateReadTakesInCabinetsWhoseDataArrived)
{
    writeCabinet (folder.get(), "Bravo", 6, 0);
    writeDescription (folder.get(), "Alpha", 6, 0);
    writeDescription (folder.get(), "Still Missing", 6, 0);
    read (folder.get().getFullPathName(), false);

    // Alpha was known by its description alone until now. The update read has to place it before
    // Bravo, in sorted order and not at the end, and leave Still Missing on the missing list.
    writeDataFile (folder.get(), "Alpha");
    read (folder.get().getFullPathName(), true);

    EXPECT_EQ (namesOf (thread.getLibrary()), juce::StringArray ({ "Factory One", "Factory Two", "Alpha", "Bravo" }));
    EXPECT_EQ (thread.getMissingCabinets(), juce::StringArray (folder.get().getChildFile ("Still Missing.mbcab").getFullPathName()));
    EXPECT_EQ (thread.getResult(), CblListThread::resultCabinetsRead);

    const auto& names = thread.getCabinetNames();
    const auto isAlpha = [] (const auto& entry) { return entry.name == "Alpha"; };
    // The name entry made while Alpha was missing has to become available; a second entry beside
    // it would show the cabinet twice.
    EXPECT_EQ (std::count_if (names.begin(), names.end(), isAlpha), 1);
    EXPECT_TRUE (std::find_if (names.begin(), names.end(), isAlpha)->available);
}

TEST_F (CblListThreadTest, PackagesInTheFolderAreUnpackedAndRead)
{
    const auto data = juce::MemoryBlock ("cabinet bytes", 13);
    // No Packed.vlm is written by the test. The read has to unpack the package first, and the data
    // file this creates is what lets Packed into the library.
    writeZlibXml (folder / "Packed.mbcab",
                  "<Cabinet Version=\"2\" Size=\"6\"><Vlm Data=\"" + hexOf (data) + "\"/></Cabinet>");

    read (folder.get().getFullPathName(), false);

    EXPECT_TRUE (namesOf (thread.getLibrary()).contains ("Packed"));
    juce::MemoryBlock written;
    ASSERT_TRUE ((folder / "Packed.vlm").loadFileAsData (written));
    EXPECT_EQ (written, data);
}

TEST_F (CblListThreadTest, ListenersAreCalledLastRegisteredFirst)
{
    juce::StringArray calls;
    RecordingListener p1 ("P1", calls), p2 ("P2", calls), w ("W", calls);

    // p1 is registered twice but keeps its first place and gets one call. Going backwards through
    // P1, P2, W gives W, P2, P1; had the repeated registration moved it to the end, P1 would be
    // called first.
    for (auto* listener : { &p1, &p2, &w, &p1 })
        thread.addListener (listener);

    read (folder.get().getFullPathName(), false);
    EXPECT_EQ (calls, juce::StringArray ({ "W", "P2", "P1" }));
}

TEST_F (CblListThreadTest, StopDuringReadClearsEverythingWithoutCallingListeners)
{
    writeCabinet (folder.get(), "Alpha", 6, 0);
    juce::StringArray calls;
    RecordingListener listener ("L", calls);
    thread.addListener (&listener);

    // Without dispatching, the read waits for its first message-thread call.
    thread.startReading (folder.get().getFullPathName(), false);
    // A start during a read is ignored, so this one neither replaces the first read nor waits to
    // run after the stop.
    thread.startReading ({}, true);
    ASSERT_TRUE (waitUntil ([this] { return thread.isThreadRunning(); }));
    thread.stop();
    // Delivers whatever the worker had posted before it stopped; none of it may reach the listener
    // or bring back results.
    dispatchPendingMessages();

    EXPECT_TRUE (calls.isEmpty());
    EXPECT_EQ (thread.getState(), CblListThread::idle);
    EXPECT_EQ (thread.getResult(), CblListThread::resultNeverRead);
    EXPECT_TRUE (thread.getLibrary().isEmpty());
    EXPECT_TRUE (thread.getCabinetNames().isEmpty());

    // The thread can read again afterwards.
    read (folder.get().getFullPathName(), false);
    // A single entry shows that the listener stayed registered through stop() and was called for
    // the new read, not for the interrupted one.
    EXPECT_EQ (calls, juce::StringArray ("L"));
}

TEST_F (CblListThreadTest, ReadStartedFromAListenerRuns)
{
    class Restarter : public CblListThread::Listener
    {
    public:
        Restarter (CblListThread& t, const juce::File& f) : thread (t), folder (f) {}

        void cblListThreadFinished() override
        {
            // Restarting on the first call only ends the chain after two reads; otherwise each
            // finished read would start another.
            if (++calls == 1)
            {
                // The data has to be in place before the restart, as the update read looks for it
                // at once and would otherwise still find Late missing.
                writeDataFile (folder, "Late");
                thread.startReading (folder.getFullPathName(), true);
            }
        }

        CblListThread& thread;
        juce::File folder;
        int calls = 0;
    };

    writeDescription (folder.get(), "Late", 6, 0);
    Restarter restarter (thread, folder.get());
    thread.addListener (&restarter);

    thread.startReading (folder.get().getFullPathName(), false);
    // Waiting for the thread to stop could end between the two reads. The second callback marks
    // the end of the one started by the listener.
    ASSERT_TRUE (dispatchMessagesUntil ([&restarter] { return restarter.calls == 2; }));
    EXPECT_TRUE (namesOf (thread.getLibrary()).contains ("Late"));
    EXPECT_TRUE (thread.getMissingCabinets().isEmpty());
}

TEST_F (CblListThreadTest, SecondStartWhileReadingIsIgnored)
{
    TemporaryFolder other;
    writeCabinet (other.get(), "Elsewhere", 6, 0);

    thread.startReading (folder.get().getFullPathName(), false);
    thread.startReading (other.get().getFullPathName(), false);
    ASSERT_TRUE (dispatchMessagesUntil ([this] { return ! thread.isThreadRunning(); }));

    // The first folder is empty and the second holds a cabinet, so this result shows that the
    // first read went on undisturbed.
    EXPECT_EQ (thread.getResult(), CblListThread::resultOnlyBuiltIns);
}

TEST_F (CblListThreadTest, DefaultFoldersAreReadSharedFolderFirst)
{
    TemporaryFolder shared, plugin;
    // These settings are globals that other tests see as well, so the old values return straight
    // after the read, which happens even if an assertion inside read() fails.
    const auto oldShared = gSharedCabinetsFolder.get();
    const auto oldPlugin = gPluginCabinetsFolder.get();
    gSharedCabinetsFolder.set (shared.get().getFullPathName());
    gPluginCabinetsFolder.set (plugin.get().getFullPathName());

    writeCabinet (shared.get(), "Both", 6, 0);
    writeCabinet (plugin.get(), "Both", 4, 1);
    writeCabinet (plugin.get(), "Old Only", 6, 0);
    writeDescription (shared.get(), "Moved", 6, 0);
    writeCabinet (plugin.get(), "Moved", 6, 0);

    // An empty path selects the two default folders. Both is taken from the shared folder; the
    // plugin folder's copy is a bass cabinet and would sort behind Old Only. Moved has just a
    // description in the shared folder, so its data is found in the plugin folder and it does not
    // count as missing.
    read ({}, false);
    gSharedCabinetsFolder.set (oldShared);
    gPluginCabinetsFolder.set (oldPlugin);

    const auto& library = thread.getLibrary();
    const auto names = namesOf (library);
    EXPECT_EQ (names, juce::StringArray ({ "Factory One", "Factory Two", "Both", "Moved", "Old Only" }));
    EXPECT_EQ (library[names.indexOf ("Both")].dataFile, shared.get().getChildFile ("Both.vlm").getFullPathName());
    EXPECT_EQ (library[names.indexOf ("Moved")].dataFile, plugin.get().getChildFile ("Moved.vlm").getFullPathName());
    EXPECT_TRUE (thread.getMissingCabinets().isEmpty());
    EXPECT_EQ (thread.getLibraryCount(), 3);
}

// acquire() shares one instance among its holders, and the instance ends with the last of them.
// getInstance() looks it up without creating it, hence null at both ends. The first expectation
// needs that nothing else in the process holds the instance.
TEST (CblListThreadLifetime, SharedInstanceLivesWhileHeld)
{
    EXPECT_EQ (CblListThread::getInstance(), nullptr);
    auto first = CblListThread::acquire();
    auto second = CblListThread::acquire();
    EXPECT_EQ (first, second);
    EXPECT_EQ (CblListThread::getInstance(), first);

    first.reset();
    EXPECT_NE (CblListThread::getInstance(), nullptr);
    second.reset();
    EXPECT_EQ (CblListThread::getInstance(), nullptr);
}
}

TEST (CblListThreadUnreadable, ACabinetWhoseDescriptionCannotBeReadCountsNowhere)
{
    // The four files fail at different points: plain text that was not compressed, compressed text
    // that is no XML, a file of zero bytes, and well-formed XML that carries a document type
    // declaration.
    const struct
    {
        const char* name;
        std::function<void (const juce::File&)> write;
    } cases[] = {
        { "Not Compressed", [] (const juce::File& file) { file.replaceWithText ("<Cabinet Version=\"2\"/>"); } },
        { "Not Xml", [] (const juce::File& file) { writeZlibXml (file, "no markup at all"); } },
        { "Empty", [] (const juce::File& file) { file.create(); } },
        { "Document Type", [] (const juce::File& file) { writeZlibXml (file, "<!DOCTYPE c [<!ENTITY e \"x\">]><c Version=\"2\">&e;</c>"); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TemporaryFolder folder;
        CblListThread thread;
        thread.setBuiltInCabinets ({ builtInCabinet ("Factory One") });
        // A readable cabinet beside the broken one shows that the read goes on past it.
        writeCabinet (folder.get(), "Good", 4, 0);
        const auto broken = folder / (juce::String (c.name) + ".mbcab");
        c.write (broken);
        // With its data file present the cabinet is not short of data, so the description alone
        // keeps it out. It must not turn up as missing either.
        writeDataFile (folder.get(), c.name);
        const auto mark = getTraceLogText().length();

        thread.startReading (folder.get().getFullPathName(), false);
        ASSERT_TRUE (dispatchMessagesUntil ([&] { return ! thread.isThreadRunning(); }));

        EXPECT_EQ (namesOf (thread.getLibrary()), juce::StringArray ("Factory One", "Good"));
        EXPECT_EQ (thread.getLibraryCount(), 1);
        EXPECT_EQ (thread.getGuitarCount(), 1);
        EXPECT_TRUE (thread.getMissingCabinets().isEmpty());
        // Factory One and Good; the broken file gets no name entry, not even an unavailable one.
        EXPECT_EQ (thread.getCabinetNames().size(), 2);
        EXPECT_TRUE (getTraceLogText().substring (mark).contains ("its description cannot be read: " + broken.getFullPathName()));
        EXPECT_TRUE (broken.existsAsFile()) << "the user's file is kept";
    }
}

TEST_F (CblListThreadTest, AnUpdateReadDropsAMissingCabinetWhoseDescriptionTurnedUnreadable)
{
    const auto description = writeDescription (folder.get(), "Late", 6, 0);
    read (folder.get().getFullPathName(), false);
    ASSERT_EQ (thread.getMissingCabinets(), juce::StringArray (description.getFullPathName()));

    // The first read put this path on the missing list, and now its data arrives together with a
    // damaged description. The update read must not take the cabinet in on the strength of the
    // data file, and has to drop it from the missing list and from the names.
    description.replaceWithText ("damaged");
    writeDataFile (folder.get(), "Late");
    read (folder.get().getFullPathName(), true);

    EXPECT_EQ (namesOf (thread.getLibrary()), juce::StringArray ("Factory One", "Factory Two"));
    EXPECT_TRUE (thread.getMissingCabinets().isEmpty());
    EXPECT_TRUE (thread.getCabinetNames().size() == 2) << "only the built-in cabinets are named";
}

TEST_F (CblListThreadTest, ADescriptionListedByItsExtensionInAnyCaseIsRead)
{
    // The search of the folder and the later opening of the description both have to cope with the
    // capital extension. Studio and bass count come from inside the file, so they show that it was
    // read and not merely listed.
    writeDescription (folder.get(), "Upper", 6, 1).moveFileTo (folder.get().getChildFile ("Upper.MBCAB"));
    writeDataFile (folder.get(), "Upper");

    read (folder.get().getFullPathName(), false);

    EXPECT_EQ (namesOf (thread.getLibrary()), juce::StringArray ({ "Factory One", "Factory Two", "Upper" }));
    EXPECT_EQ (thread.getLibrary()[2].studio, "Room Upper");
    EXPECT_EQ (thread.getBassCount(), 1);
    EXPECT_EQ (thread.getResult(), CblListThread::resultCabinetsRead);
    EXPECT_TRUE (thread.getMissingCabinets().isEmpty());
}
