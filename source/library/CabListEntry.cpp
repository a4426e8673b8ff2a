#include "library/CabListEntry.h"

juce::Array<CabListEntry> gaFavouriteEntries;
std::recursive_timed_mutex gFavouritesMutex;
