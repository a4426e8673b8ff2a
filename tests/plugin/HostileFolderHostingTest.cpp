// Data folders a hostile user or a broken tool could leave behind: the bundle
// must load, render and close, and change nothing outside its own folder.
#include "plugin/PluginFixture.h"
#include "support/MessagePump.h"
#include "support/TestEnvironment.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr int firstLineCabinetIndex = 10;   // "Miking Cabinet" of line 0
// Cabinets lie 0.001 apart on this parameter: 0 and 0.001 are the built-in ones, 0.002 the first
// from disk and 0.003 the second.
constexpr float firstDiskCabinet = 0.002f;  // after the two built-in cabinets

enum class Hostile
{
    linkOutOfTheFolder,
    twoLinksToItsOwnFolder,
    fifoPackage,
    fifoDataFileOnASelectedLine,
    fifoSettingsFile
};

struct HostileCase
{
    const char* name;
    Hostile kind;
    const char* logged;   // part of the error the plug-in logs
};

// The names become test names and watchdog labels, so they must be unique and hold only letters,
// digits or underscores.
const HostileCase hostileCases[] = {
    { "LinkOutOfTheFolder", Hostile::linkOutOfTheFolder, "refused, it is a symbolic link" },
    { "TwoLinksToItsOwnFolder", Hostile::twoLinksToItsOwnFolder, "" },
    { "FifoPackage", Hostile::fifoPackage, "Cabinet package refused, it is not a regular file" },
    { "FifoDataFileOnASelectedLine", Hostile::fifoDataFileOnASelectedLine, "Cabinet data file refused, it is not a regular file" },
    { "FifoSettingsFile", Hostile::fifoSettingsFile, "Settings file refused, it is not a regular file" },
};

juce::File makerFolder()
{
    return kestrin::test::temporaryDataRoot().getChildFile ("Marbelle Audio Engineering");
}

juce::File cabinetFolder()
{
    return makerFolder().getChildFile ("Cabinets");
}

/** A cabinet description (and its package) of version 2, zlib-compressed. */
void writeDescription (const juce::String& name)
{
    juce::MemoryOutputStream compressed;
    {
        // The inner scope destroys the compressor, which flushes the end of the zlib stream.
        // Reading the buffer before that would write a truncated package.
        juce::GZIPCompressorOutputStream zlib (compressed, 6, 0);
        zlib << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Cabinet Version=\"2\" Size=\"3\" Instrument=\"0\" Studio=\"Room\"/>";
    }
    cabinetFolder().getChildFile (name + ".mbcab").replaceWithData (compressed.getData(), compressed.getDataSize());
}

// Opening a named pipe for reading blocks until a writer opens it, and the tests never open one
// for writing. A plug-in that simply opened the path would therefore hang.
void makeFifo (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    ASSERT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0644), 0) << file.getFullPathName();
}

// The target is stored as given, so a relative one such as "." is resolved from the folder that
// holds the link.
void makeLink (const juce::File& link, const juce::String& target)
{
    ASSERT_EQ (symlink (target.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0) << link.getFullPathName();
}

/** The modes of every entry below folder (links not followed), by path. */
std::map<juce::String, mode_t> modesBelow (const juce::File& folder)
{
    std::map<juce::String, mode_t> modes;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                             juce::File::FollowSymlinks::no))
    {
        struct stat info {};
        // lstat reads the mode of a link itself, where stat would report on its target.
        lstat (entry.getFile().getFullPathName().toRawUTF8(), &info);
        modes[entry.getFile().getFullPathName()] = info.st_mode;
    }

    // The iterator yields what lies below the folder but not the folder itself, so its own mode is
    // added here. Comparing two such maps shows entries that were added, removed or given another
    // mode.
    struct stat info {};
    lstat (folder.getFullPathName().toRawUTF8(), &info);
    modes[folder.getFullPathName()] = info.st_mode;
    return modes;
}

/** Ends the process when a test hangs, so a blocked open or an endless walk
    fails in a minute rather than at the suite's time-out. */
class HangWatchdog
{
public:
    explicit HangWatchdog (const char* what)
        : watcher ([this, what] {
              std::unique_lock<std::mutex> lock (mutex);

              // The predicate covers both a wake-up without cause and a destructor that set the
              // flag before the wait began. A false result means 60 seconds passed without it.
              if (! finished.wait_for (lock, std::chrono::seconds (60), [this] { return done; }))
              {
                  std::fprintf (stderr, "Hung: %s\n", what);
                  // The blocked thread cannot be made to return from here, so the whole process
                  // ends, after the label was printed to say what hung.
                  std::abort();
              }
          })
    {
    }

    ~HangWatchdog()
    {
        {
            // The flag changes under the mutex, so the watcher cannot miss it between testing the
            // predicate and going to sleep.
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }
        finished.notify_one();
        // Destroying a thread that is still joinable terminates the process, and the watcher uses
        // the members above until it returns.
        watcher.join();
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // Declared last because members are constructed in this order: the thread starts at once and
    // needs the mutex, the condition and the flag to exist.
    std::thread watcher;
};

class HostileFolderTest : public PluginTest, public ::testing::WithParamInterface<HostileCase>
{
protected:
    // The order matters. The outside folder is built and its modes recorded first, then the
    // hostile entries are laid out, and only then does the base class load the plug-in, so that it
    // meets them from its first moment.
    void SetUp() override
    {
        outside = kestrin::test::temporaryDataRoot().getChildFile ("outside");
        outside.getChildFile ("locked").createDirectory();
        outside.getChildFile ("locked/read-only.txt").replaceWithText ("not ours");
        outside.getChildFile ("read-only.txt").replaceWithText ("not ours");
        chmod (outside.getChildFile ("locked/read-only.txt").getFullPathName().toRawUTF8(), 0444);
        chmod (outside.getChildFile ("read-only.txt").getFullPathName().toRawUTF8(), 0444);
        // The folder is locked after its file was written, because mode 0555 lets an ordinary user
        // create nothing more in it. These restrictive modes also make it visible if something
        // follows a link and makes the target writable.
        chmod (outside.getChildFile ("locked").getFullPathName().toRawUTF8(), 0555);
        outsideModes = modesBelow (outside);

        cabinetFolder().createDirectory();
        // Read after the hostile entries, so the library read has passed them once it is listed.
        writeDescription ("Zed");
        cabinetFolder().getChildFile ("Zed.vlm").replaceWithText ("data of Zed");
        arrange (GetParam().kind);

        const HangWatchdog watchdog ("loading the plug-in");
        PluginTest::SetUp();
    }

    void TearDown() override
    {
        {
            // The inner scope ends the time limit once the instance is gone, so the comparison
            // below also covers whatever closing did.
            const HangWatchdog watchdog ("closing the plug-in");
            PluginTest::TearDown();
        }

        EXPECT_EQ (modesBelow (outside), outsideModes) << "something outside the data folder changed";

        // An entry can be deleted only from a folder that is writable, so the lock is lifted
        // before the clean-up.
        chmod (outside.getChildFile ("locked").getFullPathName().toRawUTF8(), 0755);
        outside.deleteRecursively();
        makerFolder().deleteRecursively();
    }

    // Being static, it cannot use the outside member and builds that path again from the data
    // root.
    static void arrange (Hostile kind)
    {
        switch (kind)
        {
            // One link leads to a folder and the other poses as a package, so both the folder walk
            // and the opening of packages are put to the test.
            case Hostile::linkOutOfTheFolder:
                makeLink (cabinetFolder().getChildFile ("Elsewhere"), kestrin::test::temporaryDataRoot().getChildFile ("outside").getFullPathName());
                makeLink (cabinetFolder().getChildFile ("Elsewhere.mbcab"), kestrin::test::temporaryDataRoot().getChildFile ("outside/read-only.txt").getFullPathName());
                break;
            case Hostile::twoLinksToItsOwnFolder:
                // Both links resolve to the cabinet folder itself. A walk that followed them would
                // find twice as many paths at every level, 1024 of them at depth ten.
                makeLink (cabinetFolder().getChildFile ("here"), ".");
                makeLink (cabinetFolder().getChildFile ("here again"), ".");
                break;
            case Hostile::fifoPackage:
                makeFifo (cabinetFolder().getChildFile ("Hostile.mbcab"));
                break;
            case Hostile::fifoDataFileOnASelectedLine:
                writeDescription ("Hostile");
                makeFifo (cabinetFolder().getChildFile ("Hostile.vlm"));
                break;
            case Hostile::fifoSettingsFile:
                makeFifo (makerFolder().getChildFile ("Kestrin Velmora/Kestrin Velmora.cfg"));
                break;
        }
    }

    /** True once the library read has listed the last cabinet on disk. */
    bool libraryRead()
    {
        // Zed is the first disk cabinet at 0.002 when nothing else is listed, and the second at
        // 0.003 when Hostile is listed ahead of it.
        return host().textForValue (firstLineCabinetIndex, firstDiskCabinet) == "Zed"
               || host().textForValue (firstLineCabinetIndex, firstDiskCabinet + 0.001f) == "Zed";
    }

    juce::File outside;
    std::map<juce::String, mode_t> outsideModes;
};
}

TEST_P (HostileFolderTest, LoadsRendersAndClosesChangingNothingOutsideItsFolder)
{
    const HangWatchdog watchdog (GetParam().name);
    ASSERT_TRUE (kestrin::test::dispatchMessagesUntil ([this] { return libraryRead(); }, 20000));

    if (GetParam().kind == Hostile::fifoDataFileOnASelectedLine)
    {
        ASSERT_EQ (host().textForValue (firstLineCabinetIndex, firstDiskCabinet), "Hostile");
        // Selecting the cabinet is what makes the plug-in turn to the data file that is a pipe.
        host().setValue (firstLineCabinetIndex, firstDiskCabinet);
    }

    const auto output = processBlocks (makeSine (220.0f, 0.25f, 48000));
    kestrin::host::PluginHost::pumpMessages (200);
    const auto later = processBlocks (makeSine (220.0f, 0.25f, 48000));

    EXPECT_TRUE (allFinite (output));
    EXPECT_TRUE (allFinite (later));
    // A sine of amplitude 0.25 has an RMS level near 0.177, so 0.001 merely tells sound from
    // silence.
    EXPECT_GT (later.getRMSLevel (0, 0, later.getNumSamples()), 0.001f) << "the line still plays a cabinet";
    EXPECT_TRUE (readPluginLog().contains (GetParam().logged)) << readPluginLog();
}

INSTANTIATE_TEST_SUITE_P (Folders, HostileFolderTest, ::testing::ValuesIn (hostileCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
