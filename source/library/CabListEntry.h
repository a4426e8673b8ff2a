#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <mutex>

/** One line of the cabinet browser: a library cabinet or a user impulse file.
    Copied freely; a copy shares the Strings and the picture. */
struct CabListEntry
{
    bool valid = false;
    juce::String name;
    bool isCabinet = false;
    int sizeIndex = -1;
    juce::String sizeText;
    int type = -1;            // 0 Guitar, 1 Bass, 2 User
    int location = -1;        // 0 Computer, 1 Exchange
    int libraryIndex = -1;
    juce::String path;
    bool favourite = false;
    juce::String description;
    juce::Image picture;
    int listIndex = -1;
    juce::String studio;
    juce::StringArray microphones;
    juce::StringArray categories;

    /** Back to the cleared values (a default-constructed entry). */
    void clear() { *this = CabListEntry(); }

    /** Orders entries by name without regard to case, for juce::Array::sort. */
    struct NameOrder
    {
        static int compareElements (const CabListEntry& a, const CabListEntry& b)
        {
            return a.name.compareIgnoreCase (b.name);
        }
    };
};

/** The favourite entries shared by every plug-in object; only touched while
    gFavouritesMutex is held. */
extern juce::Array<CabListEntry> gaFavouriteEntries;

/** Guards gaFavouriteEntries. Always taken after a filter thread's own lists lock. */
extern std::recursive_timed_mutex gFavouritesMutex;
