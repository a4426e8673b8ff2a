#pragma once

#include "dsp/BinProducts.h"
#include "dsp/FFT_float.h"
#include "dsp/SampleBuffer.h"

#include <array>
#include <memory>
#include <vector>

/** The input of one piece of a block, per term (x, x squared, x cubed): its samples and,
    when another convolution of the same input has transformed them already, the spectrum
    of that convolution's window with its phase and history. */
struct ConvolutionInput
{
    static constexpr int numTerms = 3;

    std::array<const float*, numTerms> samples {};
    std::array<const float*, numTerms> spectra {};
    std::array<int, numTerms> windowHistory {};
    int length = 0;
    int phase = 0;
    int partitionSize = 0;
};

/** Uniformly partitioned overlap-save convolution of up to three input terms with the
    kernels of two kernel halves, without latency for any block length.

    The kernel of each half and term is cut into partitions of P samples, each kept as the
    spectrum of a 2P-point transform. The input of each term is kept as a window of 2P
    samples (the last complete partition, then the partition being filled) and a delay line
    of the spectra of the last windows. A piece of n <= P - getPhase() samples transforms
    its window once; each half adds the product of its first partition to the sum of the
    older partitions' products, which is computed once per partition, and transforms back.
    Both halves read the same input history, so newly installed kernels sound at once.

    Threads: setKernel may run on another thread than the convolution of the other half;
    everything else on one thread at a time. prepare allocates. */
class UniformConvolution
{
public:
    static constexpr int numTerms = ConvolutionInput::numTerms;
    static constexpr int numHalves = 2;
    static constexpr int smallestPartition = 128;

    /** The smallest power of two, at least 128, that holds blockLength samples. */
    static int partitionSizeForBlock (int blockLength) noexcept;

    /** Sizes every buffer for partitions of partitionSize (a power of two) and kernels of
        kernelLength taps, with silent history and zero kernels. Allocates. */
    void prepare (int partitionSize, int kernelLength);

    int getPartitionSize() const noexcept { return partition; }
    int getNumPartitions() const noexcept { return partitions; }
    /** Samples of the partition being filled. */
    int getPhase() const noexcept { return fill; }
    /** Samples a term's contribution still sounds after its input ends (at most). */
    int getTailLength() const noexcept { return (partitions + 1) * partition; }

    /** Floats of one term's kernel spectra (all partitions) for the given sizes. */
    static int kernelSpectraSize (int partitionSize, int kernelLength) noexcept;

    /** Writes the partition spectra of kernelLength taps (null: a zero kernel) to out
        (kernelSpectraSize floats), using fft, a transform of 2 partitionSize points.
        Allocates; any thread. */
    static void makePartitionSpectra (const float* taps, int kernelLength, int partitionSize,
                                      FFT_Real_Lib::FFT_float& fft, float* out);

    /** Copies spectra made by makePartitionSpectra (null: zeros) into one half and term,
        which must not be convolved meanwhile. */
    void setKernel (int half, int term, const float* spectra) noexcept;

    /** Takes the next n samples (n <= P - getPhase()) of each term whose samples are given;
        a term without samples stops and restarts from silence when it is given again.
        Spectra in input are used where they fit this convolution's window. */
    void beginPiece (const ConvolutionInput& input, int n) noexcept;

    /** Writes the piece's n output samples of one half, summed over the given terms. */
    void convolveHalf (int half, int usedTerms, float* out) noexcept;

    /** Ends the piece begun last. */
    void endPiece() noexcept;

    /** Advances the phase by n samples without input: every term restarts from silence. */
    void skip (int n) noexcept;

    /** Forgets the input history; the phase is kept. */
    void clearHistory() noexcept;

    /** The spectrum of a term's current window, after beginPiece. */
    const float* getWindowSpectrum (int term) const noexcept;
    int getWindowHistory (int term) const noexcept;

private:
    float* slot (int term, int age) noexcept;
    float* kernelPartition (int half, int term, int index) noexcept;
    void restartTerm (int term) noexcept;
    /** Lists the products of the older partitions of the live terms below usedTerms, term by
        term; returns their number. */
    int listOlderPartitions (int half, int usedTerms) noexcept;
    /** Appends the first partition's products of those terms after count products. */
    int listFirstPartitions (int half, int usedTerms, int count) noexcept;
    void computeTail (int half, int usedTerms) noexcept;

    int partition = 0, partitions = 0, fftSize = 0;
    int fill = 0, head = 0, pieceLength = 0;
    std::unique_ptr<FFT_Real_Lib::FFT_float> fft;
    std::array<SampleBuffer, numTerms> windows, delayLines;
    std::array<SampleBuffer, numHalves> kernels, tails;
    SampleBuffer accumulator, timeBuffer;
    std::vector<SpectrumProduct> products;
    std::array<bool, numTerms> live {};
    std::array<int, numTerms> history {};
    // The terms and the kernel version each half's sum of older partitions was made with;
    // a half's version changes only while that half is not convolved.
    std::array<int, numHalves> tailTerms {};
    std::array<unsigned, numHalves> kernelVersions {}, tailVersions {};
};
