// Prints the cost of the processor's processBlock as a real-time factor
// (seconds of audio processed per second of CPU) for each host rate and block size.
#include <juce_events/juce_events.h>

#include "processor/KestrinProcess.h"

#include <chrono>
#include <cstdio>

namespace
{
// Pushes about five seconds of fixed-seed noise through a newly prepared processor and divides the
// audio duration by the elapsed steady-clock time, so 2.0 means twice as fast as real time.
// Construction and preparation happen before the clock starts, and main repeats this for each cell
// of its table.
double realTimeFactor (double rate, int blockSize)
{
    KestrinProcess processor;
    processor.setPlayConfigDetails (2, 2, rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> source (2, blockSize), buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (1);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            source.setSample (channel, i, random.nextFloat() - 0.5f);

    // At 48000 Hz and 128 samples this gives 1875 blocks; the minimum of 50 matters only for
    // blocks longer than 0.1 s.
    const int blocks = juce::jmax (50, (int) (rate * 5.0 / blockSize));
    const auto start = std::chrono::steady_clock::now();

    for (int block = 0; block < blocks; ++block)
    {
        // Processing overwrites the buffer, so the input is restored each time; passing true
        // avoids needless reallocation inside the timed loop.
        buffer.makeCopyOf (source, true);
        processor.processBlock (buffer, midi);
    }

    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return (blocks * blockSize / rate) / elapsed.count();
}
}

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;

    std::printf ("processBlock real-time factor (audio seconds per CPU second), two default lines\n");
    std::printf ("%10s", "rate \\ n");
    for (const int blockSize : { 32, 64, 128, 256, 512, 1024 })
        std::printf ("%10d", blockSize);
    std::printf ("\n");

    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        std::printf ("%10.0f", rate);
        for (const int blockSize : { 32, 64, 128, 256, 512, 1024 })
            std::printf ("%10.1f", realTimeFactor (rate, blockSize));
        std::printf ("\n");
    }
    return 0;
}
