// Full read of a generated cabinet folder: time and memory of the library read,
// then the time a new plug-in object takes to be created and prepared with
// those cabinets on disk.

#include "library/CblListThread.h"
#include "processor/KestrinProcess.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <sys/resource.h>

namespace juce
{
// Defined inside JUCE's Linux message loop, so the namespace and signature have to match that
// definition or the program will not link.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
constexpr int cabinetCount = 500;

// This is the peak since the process started, in kilobytes on Linux. It never falls, so a
// difference of two readings shows only growth beyond the earlier peak.
long maxResidentKilobytes()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void writeCabinet (const juce::File& folder, int index)
{
    const auto name = "Bench Cabinet " + juce::String (index);
    juce::MemoryOutputStream compressed;
    {
        // The inner scope matters: destroying the compressor writes out the end of the stream, and
        // without that the file would be cut short.
        juce::GZIPCompressorOutputStream zlib (compressed);
        // The remainders spread the cabinets over different values: index 30 gets size 1,
        // instrument 0 and studio 2.
        zlib << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Cabinet Version=\"2\" Size=\"" << juce::String (index % 29)
             << "\" Instrument=\"" << juce::String (index % 2) << "\" Studio=\"Studio " << juce::String (index % 7)
             << "\" Date=\"2021-03-04\"><CabDsc>Generated cabinet " << name << "</CabDsc>"
             << "<mics><m name=\"Dyn\"/><m name=\"Ribbon\"/></mics><catgs><c name=\"Vintage\"/></catgs></Cabinet>";
    }
    folder.getChildFile (name + ".mbcab").replaceWithData (compressed.getData(), compressed.getDataSize());
    folder.getChildFile (name + ".vlm").replaceWithText ("data");
}

class Finished : public CblListThread::Listener
{
public:
    void cblListThreadFinished() override { done = true; }
    bool done = false;
};
}

int main()
{
    // The folder is a name not yet in use, so the recursive delete at the end removes just what
    // this run created.
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kestrin-library-bench", "");
    // Set before any library or processor object exists.
    setenv ("KESTRIN_DATA_ROOT", root.getFullPathName().toRawUTF8(), 1);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto folder = root.getChildFile ("Marbelle Audio Engineering/Cabinets");
    folder.createDirectory();

    for (int i = 0; i < cabinetCount; ++i)
        writeCabinet (folder, i);

    // Taken after the files are written, so the peak reached in generating them is not charged to
    // the read.
    const auto memoryBefore = maxResidentKilobytes();
    {
        CblListThread thread;
        Finished finished;
        thread.addListener (&finished);

        const auto start = juce::Time::getHighResolutionTicks();
        thread.startReading (folder.getFullPathName(), false);

        // Messages are dispatched here because main runs no message loop of its own. The zero
        // sleep gives up the processor without adding a fixed delay to the measured time.
        while (! finished.done)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (0);

        const auto seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
        std::printf ("full read of %d cabinets: %.1f ms, %d in the library, peak memory +%ld kB\n", cabinetCount, seconds * 1000.0,
                     thread.getLibrary().size(), maxResidentKilobytes() - memoryBefore);
    }

    // Two rounds separate one-time setup in the process from the cost that remains for a further
    // object. The time is taken before the processor is destroyed, so its destruction is not
    // included.
    for (const char* which : { "first", "second" })
    {
        const auto start = juce::Time::getHighResolutionTicks();
        KestrinProcess processor;
        processor.setPlayConfigDetails (2, 2, 48000.0, 256);
        processor.prepareToPlay (48000.0, 256);
        const auto seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
        std::printf ("%s plug-in object and its first prepareToPlay with %d cabinets on disk: %.1f ms (target: well under 200 ms)\n",
                     which, cabinetCount, seconds * 1000.0);
    }

    root.deleteRecursively();
    return 0;
}
