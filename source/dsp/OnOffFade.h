#pragma once

/** The on/off switch of a chain module: a change is heard as a linear cross-fade between
    the dry and the processed signal over the next block. */
class OnOffFade
{
public:
    /** Switches the module; a change makes the next block fade. */
    void set (bool on) noexcept
    {
        if (on != enabled)
        {
            enabled = on;
            pending = true;
        }
    }

    /** Switches the module without a fade of its own. */
    void setWithoutFade (bool on) noexcept { enabled = on; }

    bool isOn() const noexcept { return enabled; }
    bool isFading() const noexcept { return pending; }

    /** True while the module is off and the block passes unchanged. */
    bool isBypassed() const noexcept { return ! enabled && ! pending; }

    /** The output of one sample at ramp value r of the block. */
    float mix (float dry, float processed, float r) const noexcept
    {
        if (! pending)
            return processed;

        return enabled ? r * processed + (1.0f - r) * dry
                       : (1.0f - r) * processed + r * dry;
    }

    /** Ends the fade once its block is done. */
    void endBlock() noexcept { pending = false; }

private:
    bool enabled = false;
    bool pending = false;
};
