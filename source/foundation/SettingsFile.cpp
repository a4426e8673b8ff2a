/*
 * Loads and saves the settings as a small XML document. load first moves an old file into place,
 * then parses the file and lays the values it finds over those passed in, so the caller should
 * pass Values already filled, for instance by defaultValues. save builds a new document from
 * Values and replaces the whole file with it. readValues and createDocument must keep using the
 * same element and attribute names.
 */
#include "foundation/SettingsFile.h"

#include "foundation/PlatformFolders.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/SharedGlobals.h"
#include "foundation/Utilities.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace
{
// guiSizeIndex is a position in this array, so reordering it changes what an index means; entry 0
// is also the fallback for an unknown scale.
constexpr float guiScales[] = { 0.5f, 0.75f, 1.0f };
constexpr int smallDisplayWidth = 1660;
constexpr int smallDisplayHeight = 950;

// Only direct children are searched, without regard to case, and the first match wins.
const juce::XmlElement* findChild (const juce::XmlElement& root, const char* name)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (name))
            return child;

    return nullptr;
}

juce::File existingFolderOr (const juce::XmlElement* element, const juce::File& fallback)
{
    if (element == nullptr)
        return fallback;

    const auto path = element->getStringAttribute ("Path");

    // A saved folder that has since been removed gives the fallback, not a dead path.
    if (! juce::File::isAbsolutePath (path) || ! juce::File (path).isDirectory())
        return fallback;

    return juce::File (path);
}

void readGuiSize (const juce::XmlElement& element, SettingsFile::Values& values)
{
    const auto scale = static_cast<float> (element.getDoubleAttribute ("value", 0.0));
    // Exact comparison works because 0.5, 0.75 and 1 have exact binary forms. A scale of 0.6, or a
    // missing attribute, gives index 0 and scale 0.5.
    const auto* known = std::find (std::begin (guiScales), std::end (guiScales), scale);
    values.guiSizeIndex = known == std::end (guiScales) ? 0 : static_cast<int> (known - std::begin (guiScales));
    values.guiScale = guiScales[values.guiSizeIndex];
}

void readValues (const juce::XmlElement& root, SettingsFile::Values& values)
{
    values.presetFolder = existingFolderOr (findChild (root, "PresetFolder"), values.presetFolder);
    values.userImpulseFolder = existingFolderOr (findChild (root, "UserImpulses"), values.userImpulseFolder);

    // Here and in the next three reads, a missing element leaves the passed value alone, while an
    // element without its attribute gives the default named in the call.
    if (auto* e = findChild (root, "UpdateAlerts"))
        values.updateAlerts = e->getBoolAttribute ("Value", false);

    if (auto* e = findChild (root, "CreateTrace"))
        values.traceLevel = e->getIntAttribute ("Value", 0);

    if (auto* e = findChild (root, "ConvertQuilletAlerts"))
        values.convertQuilletAlerts = e->getBoolAttribute ("Value", false);

    if (auto* e = findChild (root, "UserIROffet"))
        values.userIrOffset = e->getIntAttribute ("value", 1);

    if (auto* e = findChild (root, "GUISize"))
        readGuiSize (*e, values);

    const auto* quillet = findChild (root, "QuilletMode");
    // Unlike the values above, a missing element gives false whatever was passed in, yet an
    // element without the attribute gives true.
    values.quilletMode = quillet != nullptr && quillet->getBoolAttribute ("value", true);
}

void addFolder (juce::XmlElement& root, const char* name, const juce::File& folder)
{
    // A folder that does not exist is left out, so the next load keeps the caller's folder.
    if (folder.isDirectory())
        root.createNewChildElement (name)->setAttribute ("Path", folder.getFullPathName());
}

void addValue (juce::XmlElement& root, const char* name, const char* attribute, const juce::String& value)
{
    root.createNewChildElement (name)->setAttribute (attribute, value);
}

juce::String flag (bool value)
{
    return value ? "1" : "0";
}

std::unique_ptr<juce::XmlElement> createDocument (const SettingsFile::Values& values)
{
    auto root = std::make_unique<juce::XmlElement> ("Velmora");
    root->setAttribute ("Version", giVersionMajor.load());
    root->setAttribute ("SubVersion", giVersionMinor.load());
    root->setAttribute ("SubSubVersion", giVersionRevision.load());

    addFolder (*root, "PresetFolder", values.presetFolder);
    addFolder (*root, "UserImpulses", values.userImpulseFolder);
    addValue (*root, "UpdateAlerts", "Value", flag (values.updateAlerts));
    addValue (*root, "ConvertQuilletAlerts", "Value", flag (values.convertQuilletAlerts));
    addValue (*root, "UserIROffet", "value", juce::String (values.userIrOffset));
    // The format gives the short forms 0.5, 0.75 and 1, which readGuiSize finds again; the index
    // itself is not stored.
    addValue (*root, "GUISize", "value", juce::String::formatted ("%g", static_cast<double> (values.guiScale)));
    addValue (*root, "QuilletMode", "value", flag (values.quilletMode));
    return root;
}
}

SettingsFile::SettingsFile (const juce::File& settingsFile, const juce::File& legacyFile)
    : file (settingsFile), legacy (legacyFile)
{
}

SettingsFile SettingsFile::standard()
{
    return { juce::File (gPluginFolder.get()).getChildFile (fileName),
             currentModuleFile().getParentDirectory().getChildFile (fileName) };
}

SettingsFile::Values SettingsFile::defaultValues (const juce::File& makerFolder, std::optional<juce::Rectangle<int>> mainDisplayArea)
{
    Values values;
    values.presetFolder = makerFolder.getChildFile ("Presets");
    values.userImpulseFolder = makerFolder.getChildFile ("Impulses");

    // A missing display counts as small. An area of 1920 x 1080 gives index 1, scale 0.75; 1600 x
    // 900 gives index 0, scale 0.5.
    const auto small = ! mainDisplayArea.has_value()
                       || mainDisplayArea->getWidth() < smallDisplayWidth
                       || mainDisplayArea->getHeight() < smallDisplayHeight;
    values.guiSizeIndex = small ? 0 : 1;
    values.guiScale = guiScales[values.guiSizeIndex];
    return values;
}

std::optional<juce::Rectangle<int>> SettingsFile::mainDisplayUserArea()
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea;

    return std::nullopt;
}

void SettingsFile::moveLegacyFile() const
{
    // An existing file is not overwritten, so the old one counts only until the new location has
    // one. The result of the move is not needed, as load tests for the file next.
    if (legacy != file && legacy.existsAsFile() && ! file.exists())
        legacy.moveFileTo (file);
}

bool SettingsFile::load (Values& values) const
{
    moveLegacyFile();

    if (! file.existsAsFile())
        return false;

    makeWritableForOwner (file, false);

    const auto root = parseXmlFile (file, "Settings file", maxSmallDocumentBytes);

    // This return comes before readValues, so values is unchanged whenever load gives false.
    if (root == nullptr)
        return false;

    readValues (*root, values);
    return true;
}

bool SettingsFile::save (const Values& values) const
{
    const auto written = replaceFileContent (file, createDocument (values)->toString());

    // The replacement is a different file at the same path, so the owner's write permission is
    // ensured again; the outcome of that does not change what save returns.
    if (written)
        makeWritableForOwner (file, false);

    return written;
}
