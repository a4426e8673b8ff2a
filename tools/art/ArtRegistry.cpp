/*
 * Gathers the pictures that Registration objects add during static initialisation and hands them
 * out as one list, sorted by name on request.
 */
#include "art/ArtRegistry.h"

#include <algorithm>

namespace kestrin::art
{
namespace
{
std::vector<Picture>& registry()
{
    // Built on first use, so it exists before any push_back.
    static std::vector<Picture> pictures;
    return pictures;
}

bool sorted = false;
}

Registration::Registration (Picture picture)
{
    registry().push_back (std::move (picture));
    sorted = false;
}

const std::vector<Picture>& allPictures()
{
    auto& pictures = registry();

    if (! sorted)
    {
        std::sort (pictures.begin(), pictures.end(),
                   [] (const Picture& a, const Picture& b) { return a.name < b.name; });
        sorted = true;
    }

    return pictures;
}
}
