#pragma once

#include "library/CabInfo.h"

/** What a cabinet simulation needs from the processor that owns it. The processor
    outlives its simulations. Functions marked "any thread" may be called from the
    impulse worker while the simulation holds its kernel lock, so they must not block
    on a lock the audio thread or the worker holds. */
class SimulationHost
{
public:
    virtual ~SimulationHost() = default;

    /** The host sample rate in whole hertz (0 while unknown). */
    virtual int getHostSampleRate() const = 0;

    /** The host block size; 0 until the processor has been prepared. */
    virtual int getHostBlockSize() const = 0;

    /** Sets or clears the line's cabinet-missing flag; the chain skips the convolution of a
        line whose flag is set. Any thread. */
    virtual void setCabinetMissing (int line, bool missing) = 0;

    /** Tells the impulse-updated listeners, later on the message thread, that the line's
        impulse changed; nothing happens when the processor is gone by then. Any thread. */
    virtual void postImpulseUpdated (int line) = 0;

    /** True when some line in use has a non-zero (or NaN) "Miking Overload", so shared
        input spectra must carry the square and cube terms. Audio thread. */
    virtual bool isOverloadUsedByAnyLine() const = 0;

    /** True once the cabinet library has been read. */
    virtual bool isCabinetLibraryReady() const = 0;

    /** The number of library cabinets, and a copy of one of them (false when the index is
        no longer valid). */
    virtual int getLibraryCabinetCount() const = 0;
    virtual bool getLibraryCabinet (int index, CabInfo& cabinet) const = 0;

    /** The number of entries of the line's own impulse list, and a copy of one of them. */
    virtual int getLineImpulseCount (int line) const = 0;
    virtual bool getLineImpulse (int line, int index, CabInfo& cabinet) const = 0;

    /** The line took a new cabinet record. */
    virtual void cabinetLoaded (int line, const CabInfo& cabinet) = 0;

    /** The line's "Miking Cabinet" value selects no record; the host tells an open editor
        showing this line. The cabinet-missing flag has already been set. */
    virtual void cabinetNotFound (int line) = 0;
};
