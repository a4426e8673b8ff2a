/*
 * Converts a preset record to and from its XML text form. On saving, createXml() builds a tree in
 * which every number or text sits in the "value" attribute of its own element, and normalised rows
 * become whole step counts. On reading, readFrom() takes the product and version numbers before
 * the instances, because those numbers decide how older step counts are converted. An odd instance
 * count is then completed to an even one. Both directions share the tag constants and the
 * parameter tables, so a row's identifier and step count must agree between them.
 */
#include "processor/Preset.h"

#include "foundation/SafeFileWrite.h"
#include "foundation/TraceLog.h"
#include "foundation/Utilities.h"

#include <cmath>

// The extern declaration in the header gives this const external linkage; without it the
// definition would be private to this source.
const juce::StringArray presetFilePatterns { "*.ksn", "*.preset", "*.pqz" };

namespace
{
// These tags are the file format: the reader treats an element under any other name as absent, so
// renaming one loses that setting from existing files.
constexpr const char* rootTag = "KSN";
constexpr const char* productTag = "KSN_PRODUCT";
constexpr const char* versionTag = "KSN_VERSION";
constexpr const char* instanceCountTag = "KSN_NB_INST";
constexpr const char* powerAmpLinkTag = "KSN_LINK_PAMP";
constexpr const char* softwareMajorTag = "KSN_VER_SOFT_MAJ";
constexpr const char* softwareMinorTag = "KSN_VER_SOFT_INT";
constexpr const char* softwarePatchTag = "KSN_VER_SOFT_MIN";
constexpr const char* instancesTag = "INSTANCES";
constexpr const char* instanceTag = "INSTANCE";
constexpr const char* idAttribute = "ID";
constexpr const char* simulationModeTag = "KSN_MODESIMU";
constexpr const char* cabinetNameTag = "KSN_NOM_MESURE";
constexpr const char* impulsePathTag = "KSN_IMPULSE_PATH";
constexpr const char* pairLinkTag = "KSN_LINK";
constexpr const char* valueAttribute = "value";

// Does two jobs: the stored mark for a field without a value, and the result of a conversion that
// has no valid answer.
constexpr int notSet = -1;
constexpr int firstVersionWithNewMicrophones = 7;
// Indexed by the old number, giving the current one: old 0 becomes 7, old 7 becomes 1. Each of
// 0..7 occurs once, so no two old microphones merge.
constexpr int oldMicrophoneToNew[] = { 7, 0, 3, 4, 2, 6, 5, 1 };

// The global rows in the order the file lists them.
constexpr int writtenGlobalRows[] = { rowQuilletMode, rowInVolume, rowOutVolume };

// Accepts both kinds of separator whatever the platform. Gives -1 when there is none, which both
// callers rely on.
int lastSeparator (const juce::String& path)
{
    return juce::jmax (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
}

// Tag names match without regard to case, and the first match wins when a tag is repeated.
const juce::XmlElement* findChild (const juce::XmlElement& parent, const juce::String& name)
{
    for (const auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (name))
            return child;

    return nullptr;
}

int intValue (const juce::XmlElement& element)
{
    return element.getIntAttribute (valueAttribute);
}

// An absent element leaves the field as it was, so after reset() it stays -1.
void readIntField (const juce::XmlElement& root, const char* name, int& field)
{
    if (const auto* element = findChild (root, name))
        field = intValue (*element);
}

void addValueElement (juce::XmlElement& parent, const juce::String& name, const juce::var& content)
{
    parent.createNewChildElement (name)->setAttribute (valueAttribute, content.toString());
}

// Inverse of presetStepsForValue() up to rounding: with 4 steps, 0.7 is stored as 3 and comes back
// as 0.75.
float valueFromSteps (int row, int steps)
{
    return (float) steps / (float) parameterIds[(size_t) row].steps;
}

bool isInstance (int instance)
{
    return instance >= 0 && instance < maxInstances;
}

/** Front and back were stored the other way round by these releases. */
bool hasInvertedFrontBack (const Preset& preset)
{
    return preset.product == 1 && preset.softwareMajor == 3 && preset.softwareMinor == 0
           && preset.softwarePatch >= 3 && preset.softwarePatch <= 5;
}

/** The stored step count of a row after the conversions older files need; false when the
    stored number has no meaning (an old microphone number outside 0..7). */
bool convertStoredSteps (const Preset& preset, int row, int& steps)
{
    // A record whose version is still -1 also counts as old here, so its microphone numbers are
    // converted too.
    if (row == rowMikingMicrophone && preset.version < firstVersionWithNewMicrophones)
    {
        steps = renumberOldMicrophone (steps);
        return steps != notSet;
    }

    if (row == rowMikingFrontBack && hasInvertedFrontBack (preset))
        steps = steps == 0 ? 1 : 0;

    return true;
}

// Rows whose element is absent, holds -1 or cannot be converted keep the value already in the
// record.
void readInstanceRows (Preset& preset, const juce::XmlElement& element, int instance)
{
    for (int row = numGlobalRows; row < numParameterRows; ++row)
    {
        // The cabinet has no step count in the file; readInstance() takes it from the mode, name
        // and impulse path elements.
        if (row == rowMikingCabinet)
            continue;

        const auto* child = findChild (element, parameterIds[(size_t) row].identifier);

        if (child == nullptr)
            continue;

        auto steps = intValue (*child);

        if (steps != notSet && convertStoredSteps (preset, row, steps))
            preset.value[(size_t) instance][(size_t) row] = valueFromSteps (row, steps);
    }
}

void readInstance (Preset& preset, const juce::XmlElement& element)
{
    const auto instance = element.getIntAttribute (idAttribute);

    // The ID comes from the file and indexes the fixed-size arrays below, so it must be checked
    // first.
    if (! isInstance (instance))
    {
        traceLog (1, "readXml : instance ID %d ignored", instance);
        return;
    }

    const auto i = (size_t) instance;

    // Two neighbours share one link: instances 2 and 3 both map to pairLink[1]. Saving writes it
    // with the even one.
    if (const auto* link = findChild (element, pairLinkTag))
        preset.pairLink[i / 2] = intValue (*link);

    readInstanceRows (preset, element, instance);

    if (const auto* name = findChild (element, cabinetNameTag))
        preset.cabinetName[i] = name->getStringAttribute (valueAttribute);

    if (const auto* mode = findChild (element, simulationModeTag))
        preset.simulationMode[i] = intValue (*mode);

    if (const auto* path = findChild (element, impulsePathTag))
        preset.impulsePath[i] = path->getStringAttribute (valueAttribute);
}

/** An odd instance count gets a switched-off partner, both panned to the centre. */
void completeOddInstanceCount (Preset& preset)
{
    const auto count = preset.instanceCount;

    // Also stops an unset count (-1) and a full record, where there is no free slot to add a
    // partner.
    if (count < 1 || count >= maxInstances || count % 2 == 0)
        return;

    // The old count is the index of the new slot: with 3 instances, slot 3 is filled, slot 2 is
    // centred and the count becomes 4.
    const auto added = (size_t) count;
    preset.cabinetName[added] = {};
    preset.impulsePath[added] = {};
    preset.value[added][rowChannelOnOff] = 0.0f;
    preset.value[added][rowChannelPan] = 0.5f;
    preset.value[added - 1][rowChannelPan] = 0.5f;
    preset.instanceCount = count + 1;
    preset.product = Preset::productCompleted;
}

void readGlobals (Preset& preset, const juce::XmlElement& root)
{
    // Unlike instance rows, a global without an element becomes 0; a stored -1 leaves the present
    // value alone.
    for (int row = 0; row < numGlobalRows; ++row)
    {
        auto& global = preset.global[(size_t) row];
        const auto* element = findChild (root, parameterIds[(size_t) row].identifier);

        if (element == nullptr)
            global = 0.0f;
        else if (const auto steps = intValue (*element); steps != notSet)
            global = valueFromSteps (row, steps);
    }
}

void addInstance (const Preset& preset, juce::XmlElement& instances, int instance)
{
    const auto i = (size_t) instance;
    auto* element = instances.createNewChildElement (instanceTag);
    element->setAttribute (idAttribute, instance);

    for (int row = numGlobalRows; row < numParameterRows; ++row)
    {
        if (row == rowMikingCabinet)
        {
            addValueElement (*element, simulationModeTag, preset.simulationMode[i]);
            addValueElement (*element, cabinetNameTag, preset.cabinetName[i]);
            addValueElement (*element, impulsePathTag, preset.impulsePath[i]);
        }
        else
        {
            addValueElement (*element, parameterIds[(size_t) row].identifier,
                             presetStepsForValue (row, preset.value[i][(size_t) row]));
        }
    }

    // Written once per pair, by its even member.
    if (instance % 2 == 0)
        addValueElement (*element, pairLinkTag, preset.pairLink[i / 2]);
}
}

//==============================================================================
int renumberOldMicrophone (int oldNumber)
{
    return oldNumber >= 0 && oldNumber < 8 ? oldMicrophoneToNew[oldNumber] : notSet;
}

int presetStepsForValue (int row, float normalised)
{
    const auto scaled = (float) parameterIds[(size_t) row].steps * normalised;

    // Must precede the cast, since converting NaN or infinity to int is undefined.
    if (! std::isfinite (scaled))
        return notSet;

    // The limits keep the cast within int range. Halves go to the even neighbour in the default
    // rounding mode: 10 steps at 0.25 give 2.5, stored as 2.
    return (int) std::nearbyint (juce::jlimit (-1.0e9f, 1.0e9f, scaled));
}

juce::String presetFileNamePart (const juce::String& path)
{
    // With no separator the index is -1 + 1 = 0, which yields the whole path.
    return path.substring (lastSeparator (path) + 1);
}

juce::String presetExtensionPart (const juce::String& path)
{
    const auto dot = path.lastIndexOfChar ('.');
    // A full stop in a folder name does not count: "a.b/c" gives an empty result. With neither
    // character, both indexes are -1 and the result is empty as well.
    return dot > lastSeparator (path) ? path.substring (dot) : juce::String();
}

//==============================================================================
Preset::Preset()
{
    reset();
}

void Preset::reset()
{
    empty = 1;

    for (auto& name : cabinetName)
        name = {};

    for (auto& path : impulsePath)
        path = {};

    simulationMode.fill (0);

    for (auto& rows : value)
        for (size_t row = 0; row < rows.size(); ++row)
            rows[row] = parameterInfos[row].normalisedDefault;

    for (size_t row = 0; row < global.size(); ++row)
        global[row] = parameterInfos[row].normalisedDefault;

    // These override what the declarations set: pairLink in particular starts at 0 there and
    // becomes -1 here.
    product = version = powerAmpLink = notSet;
    pairLink.fill (notSet);
    softwareMajor = softwareMinor = softwarePatch = notSet;
    instanceCount = notSet;
}

std::unique_ptr<juce::XmlElement> Preset::createXml() const
{
    auto root = std::make_unique<juce::XmlElement> (rootTag);
    addValueElement (*root, productTag, product);
    addValueElement (*root, versionTag, version);

    for (const auto row : writtenGlobalRows)
        addValueElement (*root, parameterIds[(size_t) row].identifier, presetStepsForValue (row, global[(size_t) row]));

    addValueElement (*root, instanceCountTag, instanceCount);
    addValueElement (*root, powerAmpLinkTag, powerAmpLink);
    addValueElement (*root, softwareMajorTag, softwareMajor);
    addValueElement (*root, softwareMinorTag, softwareMinor);
    addValueElement (*root, softwarePatchTag, softwarePatch);

    auto* instances = root->createNewChildElement (instancesTag);

    // An unset count of -1 runs no pass, leaving an empty instances element; the upper limit keeps
    // the index inside the arrays.
    for (int instance = 0; instance < juce::jmin (instanceCount, maxInstances); ++instance)
        addInstance (*this, *instances, instance);

    return root;
}

bool Preset::saveXml (const juce::String& path) const
{
    const auto fileName = presetFileNamePart (path);
    traceLog (1, "Preset::saveXml %s", fileName.toRawUTF8());

    // The whole text is built in memory before the target is touched. The absolute path test comes
    // first because juce::File expects a full path.
    juce::MemoryOutputStream text;
    createXml()->writeTo (text);
    const auto written = juce::File::isAbsolutePath (path)
                         && replaceFileContent (juce::File (path), text.getData(), text.getDataSize());

    if (! written)
        traceLog ("Preset::saveXml : cannot write %s", path.toRawUTF8());

    traceLog (1, "Preset::~saveXml %s", fileName.toRawUTF8());
    return written;
}

// Each failure returns before readFrom() runs, so the record then keeps its earlier content.
bool Preset::readXml (const juce::String& path)
{
    traceLog (1, "readXml %s", presetFileNamePart (path).toRawUTF8());

    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return false;

    const juce::File file (path);

    if (! file.existsAsFile())
        return false;

    const auto root = parseXmlFile (file, "Preset", maxFileBytes);

    if (root == nullptr)
        return false;

    readFrom (*root);
    return true;
}

// Does not call reset(), so settings without an element mostly survive from before; start from a
// fresh record to get defaults. The version fields and the instance count must be read ahead of
// the instances, which depend on them.
void Preset::readFrom (const juce::XmlElement& root)
{
    empty = 0;
    readIntField (root, productTag, product);
    readIntField (root, versionTag, version);
    readGlobals (*this, root);

    if (const auto* element = findChild (root, instanceCountTag))
    {
        const auto count = intValue (*element);

        // A count out of range is logged and the previous one stays, so later loops over instances
        // remain within the arrays.
        if (count >= 1 && count <= maxInstances)
            instanceCount = count;
        else
            traceLog (1, "readXml : instance count %d ignored", count);
    }

    readIntField (root, powerAmpLinkTag, powerAmpLink);
    readIntField (root, softwareMajorTag, softwareMajor);
    readIntField (root, softwareMinorTag, softwareMinor);
    readIntField (root, softwarePatchTag, softwarePatch);

    if (const auto* instances = findChild (root, instancesTag))
    {
        for (const auto* element : instances->getChildIterator())
            readInstance (*this, *element);

        // Runs after all instances are read, so that its centred pans and switched-off partner are
        // not overwritten by the file's rows.
        completeOddInstanceCount (*this);
    }
}
