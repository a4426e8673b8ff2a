#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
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

    /** True when exactly these events were recorded, in order: kinds, indices and, for value
        changes, the values (to 1e-6). */
    bool recorded (const std::vector<Event>& expected) const
    {
        const auto same = [] (const Event& a, const Event& b)
        {
            return a == b && (a.kind != 'v' || std::abs (a.value - b.value) < 1.0e-6f);
        };
        return std::equal (events.begin(), events.end(), expected.begin(), expected.end(), same);
    }

    /** The events as text ("b12 v12=0.5 e12"), for a failure message. */
    std::string describe() const
    {
        std::string text;
        for (const auto& e : events)
            text += (text.empty() ? "" : " ") + std::string (1, e.kind) + std::to_string (e.index)
                  + (e.kind == 'v' ? "=" + std::to_string (e.value) : "");
        return text;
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
