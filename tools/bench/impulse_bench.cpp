// Time from an impulse request to the delivered impulse-ready message for a cabinet data
// file, a built-in cabinet and a 10 s 44.1 kHz WAV file (alignment mode 0, the FFT search),
// at a 44.1 kHz host rate and a partition size of 8192.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include <juce_audio_formats/juce_audio_formats.h>

#include "dsp/BuiltInCabinets.h"
#include "dsp/ImpulseThread.h"
#include "foundation/SharedGlobals.h"

namespace
{
// Times each kind of cabinet source through the same request and reply cycle. A request goes to a
// worker thread object, whose callback raises a counter under a mutex, and the requesting thread
// sleeps until that counter reaches the number of the current request. Requests therefore never
// overlap, and each time spans the whole trip. The input files are written to a temporary folder
// that must exist until the last measurement ends.
constexpr int hostRate = 44100;
constexpr int repeats = 5;

class Waiter
{
public:
    void deliver()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        ++count;
        changed.notify_all();
    }

    // The count is never reset, so wanted is the total number of deliveries since construction. A
    // delivery that arrives before this call is not lost, because the predicate is tested before
    // sleeping. There is no timeout: without a delivery this blocks forever.
    void waitFor (int wanted)
    {
        std::unique_lock<std::mutex> lock (mutex);
        changed.wait (lock, [&] { return count >= wanted; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
};

// The body starts at byte 220: a four-byte length of 216, then that many zero bytes.
juce::File writeCabinetFile (const juce::File& folder)
{
    const auto file = folder.getChildFile ("bench.vlm");
    const auto* body = findBuiltInCabinetBody (getBuiltInCabinets()[0].name);
    juce::MemoryOutputStream out;
    out.writeInt (216);
    for (int i = 0; i < 216; ++i)
        out.writeByte (0);
    out.write (body->getData(), body->getSize());
    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}

// The noise envelope restarts every 20000 samples (about 0.45 s), having fallen to roughly
// exp(-10), so there is signal along the full length.
juce::File writeLongWav (const juce::File& folder)
{
    const auto file = folder.getChildFile ("long.wav");
    juce::AudioBuffer<float> buffer (2, 441000);
    juce::Random random (7);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, (random.nextFloat() - 0.5f) * std::exp (-0.0005f * static_cast<float> (i % 20000)));

    juce::WavAudioFormat format;
    // The writer takes over the released stream; its destruction on return completes the file
    // before anyone reads it.
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (file.createOutputStream().release(), 44100.0, 2, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    return file;
}

void measure (const char* label, const CabInfo& cabinet)
{
    // Declared before the thread so that it outlives it, as the callback holds a reference to it.
    Waiter waiter;
    ImpulseThread thread ([&waiter] (const ImpulseReadyMessage&) { waiter.deliver(); }, [] { return hostRate; });
    thread.setPartitionSize (8192);

    ImpulseSettings settings;
    settings.cabinet = cabinet;
    settings.microphone = defaultBuiltInMicrophone;
    settings.overload = 0.3f;

    double total = 0.0, slowest = 0.0;
    // Counts from 1 to match the running total: the third request waits for a count of 3.
    for (int r = 1; r <= repeats; ++r)
    {
        const auto start = std::chrono::steady_clock::now();
        thread.requestImpulse (settings);
        waiter.waitFor (r);
        const double ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        total += ms;
        slowest = std::max (slowest, ms);
    }
    std::printf ("%-28s mean %8.2f ms   slowest %8.2f ms\n", label, total / repeats, slowest);
}
} // namespace

int main()
{
    const juce::TemporaryFile temporary;
    const auto folder = temporary.getFile();
    folder.createDirectory();
    giUserIrOffset = 0;

    // Done ahead of the measurements so that this one-time cost stays out of their figures.
    const auto start = std::chrono::steady_clock::now();
    findBuiltInCabinetBody (getBuiltInCabinets()[0].name);
    getReferenceImpulse();
    std::printf ("built-in bodies synthesised once in %.1f ms\n",
                 std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());

    CabInfo file;
    file.name = "Bench file";
    file.dataFile = writeCabinetFile (folder).getFullPathName();
    measure ("cabinet data file", file);

    CabInfo builtIn;
    builtIn.name = getBuiltInCabinets()[0].name;
    measure ("built-in cabinet", builtIn);

    CabInfo wav;
    wav.name = "long.wav";
    wav.kind = 4;
    wav.dataFile = writeLongWav (folder).getFullPathName();
    measure ("10 s 44.1 kHz WAV, mode 0", wav);

    folder.deleteRecursively();
    return 0;
}
