/*
 * Convolves blocks in the frequency domain, one piece at a time. For each piece the caller runs
 * beginPiece, then convolveHalf for the halves it needs, then endPiece, which moves the windows on
 * once a partition is full. Spectra of past windows sit in a ring indexed from head, and the
 * halves share them. Each half also keeps a sum over its older partitions, which is reused until
 * the partition ends, the live terms change or the kernel version moves.
 */
#include "dsp/UniformConvolution.h"

#include "dsp/BinProducts.h"

#include <algorithm>
#include <cstring>

int UniformConvolution::partitionSizeForBlock (int blockLength) noexcept
{
    int size = smallestPartition;
    // A block of 300 samples gives 128, 256, then 512; zero or negative lengths stay at 128.
    while (size < blockLength)
        size *= 2;
    return size;
}

void UniformConvolution::prepare (int partitionSize, int kernelLength)
{
    partition = std::max (partitionSize, 1);
    // Rounds up so that the last, partly filled partition counts: 1000 taps in partitions of 256
    // give 4.
    partitions = (std::max (kernelLength, 1) + partition - 1) / partition;
    fftSize = 2 * partition;
    fft = std::make_unique<FFT_Real_Lib::FFT_float> (fftSize);

    for (int t = 0; t < numTerms; ++t)
    {
        windows[static_cast<size_t> (t)].allocate (fftSize);
        delayLines[static_cast<size_t> (t)].allocate (partitions * fftSize);
    }
    for (int h = 0; h < numHalves; ++h)
    {
        kernels[static_cast<size_t> (h)].allocate (numTerms * partitions * fftSize);
        tails[static_cast<size_t> (h)].allocate (fftSize);
    }
    accumulator.allocate (fftSize);
    timeBuffer.allocate (fftSize);
    // Room for every term with every partition, so the listing methods can write by index on the
    // audio path without growing the vector.
    products.assign (static_cast<size_t> (numTerms * partitions), SpectrumProduct {});

    fill = head = pieceLength = 0;
    live.fill (false);
    history.fill (0);
    // -1 equals no count of terms, so it marks a half's kept sum as stale.
    tailTerms.fill (-1);
}

int UniformConvolution::kernelSpectraSize (int partitionSize, int kernelLength) noexcept
{
    const int size = std::max (partitionSize, 1);
    return (std::max (kernelLength, 1) + size - 1) / size * 2 * size;
}

void UniformConvolution::makePartitionSpectra (const float* taps, int kernelLength, int partitionSize,
                                               FFT_Real_Lib::FFT_float& transform, float* out)
{
    const int size = std::max (partitionSize, 1), total = kernelSpectraSize (size, kernelLength);
    if (taps == nullptr)
    {
        std::fill (out, out + total, 0.0f);
        return;
    }

    // The taps fill only the first half of each transform. The zero half confines circular
    // wrap-around to the first half of the result, which convolveHalf discards.
    std::vector<float> padded (static_cast<size_t> (2 * size));
    for (int start = 0; start < kernelLength; start += size)
    {
        std::fill (padded.begin(), padded.end(), 0.0f);
        std::copy (taps + start, taps + std::min (start + size, kernelLength), padded.begin());
        // A partition of size taps yields 2 * size floats, so the output offset is twice the tap
        // offset.
        transform.forward (padded.data(), out + 2 * start);
    }
}

void UniformConvolution::setKernel (int half, int term, const float* spectra) noexcept
{
    float* kernel = kernelPartition (half, term, 0);
    if (spectra == nullptr)
        std::fill (kernel, kernel + partitions * fftSize, 0.0f);
    else
        std::copy (spectra, spectra + partitions * fftSize, kernel);
    // Makes this half's kept sum stale without touching the state of the other half.
    ++kernelVersions[static_cast<size_t> (half)];
}

float* UniformConvolution::slot (int term, int age) noexcept
{
    // Adding partitions keeps the dividend from going negative: with head 0, age 1 and 4
    // partitions the index is 3.
    const int index = (head - age + partitions) % partitions;
    return delayLines[static_cast<size_t> (term)].data() + index * fftSize;
}

float* UniformConvolution::kernelPartition (int half, int term, int index) noexcept
{
    return kernels[static_cast<size_t> (half)].data() + (term * partitions + index) * fftSize;
}

// A stopped term's window and delay line are no longer updated, so they still hold old input and
// must be wiped before the term sounds again.
void UniformConvolution::restartTerm (int term) noexcept
{
    windows[static_cast<size_t> (term)].clear();
    delayLines[static_cast<size_t> (term)].clear();
    history[static_cast<size_t> (term)] = 0;
    live[static_cast<size_t> (term)] = true;
    tailTerms.fill (-1);
}

void UniformConvolution::beginPiece (const ConvolutionInput& input, int n) noexcept
{
    pieceLength = n;
    // A foreign spectrum can replace the transform only if its window had the same size, fill
    // position and piece length; the history test below adds that both windows hold equally many
    // samples since their last restart.
    const bool spectraFit = input.partitionSize == partition && input.phase == fill && input.length == n;

    for (int t = 0; t < numTerms; ++t)
    {
        const auto term = static_cast<size_t> (t);
        if (input.samples[term] == nullptr)
        {
            // The kept sums still contain this term's products, so they must be rebuilt without
            // it.
            if (live[term])
                tailTerms.fill (-1);
            live[term] = false;
            continue;
        }
        if (! live[term])
            restartTerm (t);

        float* window = windows[term].data();
        // Goes behind the samples of earlier pieces. The rest of the window is still zero, so
        // every piece transforms the partition as far as it is known and overwrites the age 0
        // spectrum.
        std::copy (input.samples[term], input.samples[term] + n, window + partition + fill);

        const int windowHistory = std::min (history[term] + n, fftSize);
        if (spectraFit && input.spectra[term] != nullptr && input.windowHistory[term] == windowHistory)
            std::copy (input.spectra[term], input.spectra[term] + fftSize, slot (t, 0));
        else
            fft->forward (window, slot (t, 0));
        history[term] = windowHistory;
    }
}

int UniformConvolution::listOlderPartitions (int half, int usedTerms) noexcept
{
    int count = 0;
    for (int t = 0; t < usedTerms; ++t)
        if (live[static_cast<size_t> (t)])
            for (int j = 1; j < partitions; ++j)
                products[static_cast<size_t> (count++)] = { kernelPartition (half, t, j), slot (t, j) };
    return count;
}

int UniformConvolution::listFirstPartitions (int half, int usedTerms, int count) noexcept
{
    for (int t = 0; t < usedTerms; ++t)
        if (live[static_cast<size_t> (t)])
            products[static_cast<size_t> (count++)] = { kernelPartition (half, t, 0), slot (t, 0) };
    return count;
}

void UniformConvolution::computeTail (int half, int usedTerms) noexcept
{
    spectrumSumOfProducts (products.data(), listOlderPartitions (half, usedTerms), nullptr,
                           tails[static_cast<size_t> (half)].data(), fftSize);
    tailTerms[static_cast<size_t> (half)] = usedTerms;
    tailVersions[static_cast<size_t> (half)] = kernelVersions[static_cast<size_t> (half)];
}

void UniformConvolution::convolveHalf (int half, int usedTerms, float* out) noexcept
{
    const auto h = static_cast<size_t> (half);
    float* sum = accumulator.data();

    // The sum of the older partitions' products is kept for the later pieces of the partition;
    // the piece that ends the partition (every piece when blocks fill whole partitions) adds
    // them in the same pass as the first partition's, in the same order.
    const float* base = nullptr;
    int count = 0;
    if (partitions > 1)
    {
        const bool tailKept = tailTerms[h] == usedTerms && tailVersions[h] == kernelVersions[h];
        // With partitions of 256 and blocks of 128, the first piece computes the sum and the
        // second reuses it. A block of 256 ends the partition at once, so a stored sum would never
        // be read again.
        if (! tailKept && fill + pieceLength >= partition)
            count = listOlderPartitions (half, usedTerms);
        else
        {
            if (! tailKept)
                computeTail (half, usedTerms);
            base = tails[h].data();
        }
    }
    count = listFirstPartitions (half, usedTerms, count);

    if (count == 0 && base == nullptr)
    {
        std::fill (out, out + pieceLength, 0.0f);
        return;
    }
    spectrumSumOfProducts (products.data(), count, base, sum, fftSize);

    float* time = timeBuffer.data();
    fft->inverse (sum, time);
    // Only the second half of the inverse transform is free of wrap-around. Within it the samples
    // before fill were already delivered by earlier pieces.
    const float* piece = time + partition + fill;
    for (int k = 0; k < pieceLength; ++k)
    {
        float value = piece[k];
        flushDenormal (value);
        out[k] = value;
    }
}

void UniformConvolution::endPiece() noexcept
{
    fill += pieceLength;
    pieceLength = 0;
    if (fill < partition)
        return;

    for (int t = 0; t < numTerms; ++t)
    {
        if (! live[static_cast<size_t> (t)])
            continue;
        float* window = windows[static_cast<size_t> (t)].data();
        // The full partition becomes the history half of the next window. Clearing the other half
        // matters because later partial pieces are transformed with it.
        std::memcpy (window, window + partition, static_cast<size_t> (partition) * sizeof (float));
        std::fill (window + partition, window + fftSize, 0.0f);
    }
    // The newest spectrum thereby becomes age 1, and the oldest slot is the one the next piece
    // overwrites. Moving head earlier would pair kernels with the wrong windows.
    head = (head + 1) % partitions;
    tailTerms.fill (-1);
    fill = 0;
}

void UniformConvolution::skip (int n) noexcept
{
    clearHistory();
    // With a partition of 128, fill 100 and n 60 the phase becomes 32. Head can stay, because each
    // term's whole delay line is wiped before its next use.
    fill = partition > 0 ? (fill + n) % partition : 0;
}

void UniformConvolution::clearHistory() noexcept
{
    // Nothing is wiped here; restartTerm clears a term's buffers when its next samples arrive.
    live.fill (false);
    history.fill (0);
    tailTerms.fill (-1);
}

const float* UniformConvolution::getWindowSpectrum (int term) const noexcept
{
    // The lower bound of 1 avoids a division by zero before prepare has run.
    const int index = head % std::max (partitions, 1);
    return delayLines[static_cast<size_t> (term)].data() + index * fftSize;
}

int UniformConvolution::getWindowHistory (int term) const noexcept
{
    return history[static_cast<size_t> (term)];
}
