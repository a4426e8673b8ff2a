#pragma once

/** What a line's chain modules read from the processor that owns them. The
    processor implements it; the modules never see the processor itself. */
class ChainContext
{
public:
    virtual ~ChainContext() = default;

    /** The ramp of the block being processed: value k / (n - 1) at sample k of
        an n-sample block. Read it once per block; it changes with the block length. */
    virtual const float* getRampTable() const noexcept = 0;
};
