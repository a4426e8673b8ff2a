// Time of one upsample followed by one downsample through the half-band polyphase
// filters, per sample at the lower rate, for both variants and several block sizes.

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "dsp/CFIRFilter_Polyphase_fpu.h"
#include "dsp/CFIRFilter_Polyphase_sse.h"

namespace
{
template <typename Filter>
double nanosecondsPerSample (int blockSize)
{
    constexpr long samplesPerRun = 1 << 23;
    Filter up, down;
    std::vector<float> in (static_cast<size_t> (blockSize)), high (2 * in.size()), out (in.size());

    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float> (i % 17) / 17.0f - 0.5f;

    const auto start = std::chrono::steady_clock::now();

    for (long done = 0; done < samplesPerRun; done += blockSize)
    {
        up.upsample (blockSize, high.data(), in.data());
        down.downsample (blockSize, out.data(), high.data());
        in[0] = out[0] * 1.0e-3f; // keeps the runs dependent on each other
    }

    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / static_cast<double> (samplesPerRun);
}
} // namespace

int main()
{
    std::printf ("%8s %12s %12s   (ns per sample, upsample + downsample)\n", "block", "fpu", "sse");

    for (int blockSize = 32; blockSize <= 1024; blockSize *= 2)
        std::printf ("%8d %12.2f %12.2f\n", blockSize,
                     nanosecondsPerSample<CFIRFilter_Polyphase_fpu> (blockSize),
                     nanosecondsPerSample<CFIRFilter_Polyphase_sse> (blockSize));

    return 0;
}
