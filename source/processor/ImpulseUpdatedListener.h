#pragma once

/** Told on the message thread that a line's impulse response was replaced. */
class ImpulseUpdatedListener
{
public:
    virtual ~ImpulseUpdatedListener() = default;
    virtual void impulseUpdated (int line) = 0;
};
