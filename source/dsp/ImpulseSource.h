#pragma once

#include "library/CabInfo.h"

/** One snapshot of the settings an impulse is computed from. */
struct ImpulseSettings
{
    CabInfo cabinet;
    int microphone = 0;           // 0 .. 7
    bool front = true;            // front measurement set, else the back set
    float distance = 0.0f;        // 0 .. 1
    float center = 0.0f;          // 0 .. 1
    float tolvane = 0.0f;         // amount of the fractional delay, 0 .. 1
    float overload = 0.0f;        // 0 .. 1; term gains are 1, 2 x overload, 2 x overload
    bool settingsChanged = true;  // cabinet name or a microphone value changed since the last snapshot
    bool reloadData = true;       // the source must be loaded
    bool forceReload = false;     // load even when the cabinet name is empty
    unsigned requestNumber = 0;   // echoed by the result, so the asker knows which request it answers
};

/** Computes convolution kernels in the background for one simulation.

    A result is delivered by calling the simulation's handleMessage with an
    ImpulseReadyMessage on the source's own thread; the source may hold its own
    lock meanwhile, so the simulation never calls into the source while it holds
    its kernel lock. */
class ImpulseSource
{
public:
    virtual ~ImpulseSource() = default;

    /** Stops any computation, rebuilds the kernel spectra for sizes 2048 .. size and
        (re)starts the worker. Called on every prepare. */
    virtual void setPartitionSize (int size) = 0;

    /** Queues a computation from the snapshot; a newer request replaces a waiting one
        and cancels a running one. */
    virtual void requestImpulse (const ImpulseSettings& settings) = 0;

    /** Ends the worker and waits for it. Never called from the worker itself. */
    virtual void stop() = 0;
};
