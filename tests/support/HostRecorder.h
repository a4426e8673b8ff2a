#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <vector>

namespace kestrin::test
{
/** What reaches the host from a processor: gestures and value changes, in order and per
    host index. */
struct HostRecorder : juce::AudioProcessorListener
{
    struct Event
    {
        char kind;   // 'b' begin, 'v' value, 'e' end
        int index;
        float value;
        bool operator== (const Event& o) const { return kind == o.kind && index == o.index; }
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.push_back ({ 'v', index, value });
        values[index].push_back (value);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ 'b', index, 0.0f });
        ++begins[index];
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ 'e', index, 0.0f });
        ++ends[index];
    }

    void clear()
    {
        events.clear();
        values.clear();
        begins.clear();
        ends.clear();
    }

    int count (char kind, int index) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.kind == kind && e.index == index ? 1 : 0;
        return n;
    }

    /** True when every value write of the index is bracketed by a begin and an end on it. */
    bool bracketed (int index) const
    {
        int open = 0, written = 0;
        for (const auto& e : events)
        {
            if (e.index != index)
                continue;
            if (e.kind == 'b')
                ++open;
            else if (e.kind == 'e')
                --open;
            else if (open != 1)
                return false;
            else
                ++written;
        }
        return open == 0 && written > 0;
    }

    std::vector<Event> events;
    std::map<int, std::vector<float>> values;
    std::map<int, int> begins, ends;
};
}
