#include "library/CabInfoFile.h"

#include "foundation/DefinitionTables.h"
#include "foundation/OutsideFile.h"
#include "library/CabinetPicture.h"
#include "foundation/TraceLog.h"
#include "foundation/Utilities.h"

#include <ctime>

namespace
{
juce::String sizeText (int sizeCode)
{
    return sizeCode >= 0 && sizeCode < numCabSizeNames ? cabSizeNames[static_cast<size_t> (sizeCode)] : juce::String (" -- ");
}

int sign (int value) noexcept
{
    return (value > 0) - (value < 0);
}

void appendChildNames (const juce::XmlElement* parent, juce::StringArray& names)
{
    if (parent == nullptr)
        return;
    for (const auto* child : parent->getChildIterator())
        names.add (child->getStringAttribute ("name"));
}

const juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& root, const juce::String& tag)
{
    for (const auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;
    return nullptr;
}

/** The description beside cabinetFile: its name with ".mbcab", or, when no file has
    that exact name, the sibling whose extension differs only in letter case (the
    library lists description files by their extension in any case). */
juce::File descriptionBeside (const juce::File& cabinetFile)
{
    const auto exact = cabinetFile.withFileExtension (cabinetDescriptionExtension);

    if (exact.exists())
        return exact;

    const auto name = exact.getFileName();

    for (const auto& entry : juce::RangedDirectoryIterator (cabinetFile.getParentDirectory(), false, "*", juce::File::findFiles))
        if (entry.getFile().getFileName().equalsIgnoreCase (name)
            && entry.getFile().getFileNameWithoutExtension() == exact.getFileNameWithoutExtension())
            return entry.getFile();

    return exact;
}

juce::Image loadPictureC (const juce::File& cabinetFile)
{
    const auto picture = cabinetFile.getSiblingFile (cabinetFile.getFileNameWithoutExtension() + "C");
    const auto stream = openOutsideFile (picture, "Cabinet picture");
    return stream != nullptr ? decodeCabinetPicture (*stream) : juce::Image();
}
} // namespace

std::unique_ptr<juce::XmlElement> parseCabInfoDescription (const void* compressed, size_t size)
{
    juce::MemoryInputStream source (compressed, size, false);
    juce::GZIPDecompressorInputStream inflater (&source, false, juce::GZIPDecompressorInputStream::zlibFormat);

    juce::MemoryBlock inflated;
    inflater.readIntoMemoryBlock (inflated, static_cast<ssize_t> (maxCabInfoDescriptionSize + 1));
    if (inflated.getSize() > maxCabInfoDescriptionSize)
    {
        traceLog ("Cabinet description refused: it inflates to more than %d bytes", static_cast<int> (maxCabInfoDescriptionSize));
        return {};
    }

    auto root = parseXmlText (inflated.getData(), inflated.getSize());
    if (root == nullptr)
        traceLog ("Cabinet description unreadable: not UTF-8 XML, or it declares a document type, entities or instructions");
    return root;
}

bool readCabInfoDescription (const juce::File& cabinetFile, CabInfo& record)
{
    if (cabinetFile.getFullPathName().isEmpty())
        return false;

    const auto description = descriptionBeside (cabinetFile);
    if (description.isDirectory())
        return false;

    juce::MemoryBlock compressed;
    if (! readOutsideFile (description, compressed, "Cabinet description", maxCabinetPackageBytes))
        return false;

    const auto root = parseCabInfoDescription (compressed.getData(), compressed.getSize());
    if (root == nullptr)
        return false;

    applyCabInfoDescription (*root, cabinetFile, record);
    return true;
}

void applyCabInfoDescription (const juce::XmlElement& root, const juce::File& cabinetFile, CabInfo& record)
{
    record.date = cabInfoDateToMillis (root.getStringAttribute ("Date"));
    record.height = root.getIntAttribute ("Hauteur");
    record.heightCm = root.getIntAttribute ("HauteurCm");
    record.offsetY = root.getIntAttribute ("OffsetY");
    record.micY = root.getIntAttribute ("CrdMicY");
    record.micX = root.getIntAttribute ("CrdMicX");
    record.micYBack = root.getIntAttribute ("CrdMicY_b");
    record.micXBack = root.getIntAttribute ("CrdMicX_b");
    if (record.micYBack == 0)
        record.micYBack = record.micY;
    if (record.micXBack == 0)
        record.micXBack = record.micX;

    if (const auto* text = root.getChildByName ("CabDsc"))
        record.description = decodeCharacterReferences (text->getAllSubText());

    if (root.getIntAttribute ("Version") < 2)
        return;

    record.pictureC = loadPictureC (cabinetFile);
    record.infoDate = cabInfoDateToMillis (root.getStringAttribute ("InfDate", "0000-00-00"));
    record.onSale = root.getIntAttribute ("OnSale", 1) != 0;
    record.studio = root.getStringAttribute ("Studio");
    appendChildNames (root.getChildByName ("mics"), record.microphones);
    appendChildNames (findChildIgnoringCase (root, "catgs"), record.categories);
    record.sizeCode = root.getIntAttribute ("Size");
    record.kind = root.getIntAttribute ("Instrument");
    record.openBack = root.getIntAttribute ("Open") != 0;
}

juce::int64 cabInfoDateToMillis (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text, "-", {});
    const auto field = [&tokens] (int index) { return index < tokens.size() ? tokens[index].getIntValue() : 0; };

    std::tm calendar {};
    calendar.tm_year = field (0) - 1900;
    calendar.tm_mon = field (1) - 1;
    calendar.tm_mday = field (2);
    calendar.tm_isdst = -1;

    const std::time_t seconds = std::mktime (&calendar);
    if (seconds < 0)
        return -1000;
    return static_cast<juce::int64> (seconds) * 1000;
}

int compareCabInfo (const CabInfo& a, const CabInfo& b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;

    const auto sizeA = sizeText (a.sizeCode), sizeB = sizeText (b.sizeCode);
    if (const int byWidth = sign (sizeA.upToFirstOccurrenceOf ("x", false, false)
                                      .compare (sizeB.upToFirstOccurrenceOf ("x", false, false))); byWidth != 0)
        return byWidth;

    const int numberA = sizeA.fromFirstOccurrenceOf ("x", false, false).getIntValue();
    const int numberB = sizeB.fromFirstOccurrenceOf ("x", false, false).getIntValue();
    if (numberA != numberB)
        return numberA < numberB ? -1 : 1;

    return sign (a.name.compareIgnoreCase (b.name));
}
