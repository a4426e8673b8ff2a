#include "editor/CabinetPictureFile.h"

#include "foundation/OutsideFile.h"
#include "library/CabinetPicture.h"

CabinetPictureFile readCabinetPictureFile (const juce::File& folder, const juce::String& cabinetName, char letter)
{
    CabinetPictureFile result;

    if (cabinetName.isEmpty() || cabinetName.containsAnyOf ("/\\") || cabinetName.contains ("..") || folder == juce::File())
        return result;

    const auto stream = openOutsideFile (folder.getChildFile (cabinetName + juce::String::charToString (letter)),
                                         "Cabinet picture", OutsideLinks::refuse);
    if (stream == nullptr)
        return result;

    result.found = true;
    result.image = decodeCabinetPicture (*stream);
    return result;
}
