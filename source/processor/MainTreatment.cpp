/*
 * Moves the processor's state between the host, preset files and two compare slots, and tells
 * whether it has drifted from the last preset. Saving gathers host values into a Preset; loading
 * picks a path by format and version, sets the instance count first, and loads each instance's
 * cabinet before its rows. mReference holds the preset last loaded from or saved to a file, and
 * the modified checks compare with it; the compare slots leave it alone. Presets below version 3
 * hold one instance and are spread over a linked pair whose second member is off.
 */
#include "processor/MainTreatment.h"

#include "foundation/PlatformFolders.h"
#include "foundation/TraceLog.h"
#include "foundation/Utilities.h"

namespace
{
constexpr const char* cabinetExtension = ".vlm";
constexpr const char* presetExtension = ".ksn";
constexpr int firstMultiInstanceVersion = 3;
constexpr int firstVersionWithCabinetPaths = 6;
constexpr int legacyInstanceCountNumber = 3;
constexpr int legacyPowerAmpLinkNumber = 4;
constexpr int legacyPairLinkNumber = 306;
constexpr int lastSingleInstanceHostIndex = 67;

int hostIndex (int instance, int row)
{
    // Row numbers count the global rows too, and those exist once. Only line rows may therefore be
    // passed for instances above 0; a global row would land among the previous instance's
    // parameters.
    return numLineRows * instance + row;
}

float defaultOf (int row)
{
    return parameterInfos[(size_t) row].normalisedDefault;
}

/** A stored value, or the row's default when it lies outside 0..1. */
float valueOrDefault (float value, int row)
{
    // NaN fails both comparisons and an unset legacy value is -1, so both end up as the default.
    return value >= 0.0f && value <= 1.0f ? value : defaultOf (row);
}

int softwareVersionPart (int index)
{
    // A part missing from the version text comes back as an empty string and so as 0.
    return juce::StringArray::fromTokens (KESTRIN_VERSION_TEXT, ".", "")[index].getIntValue();
}

/** Pair links of files from the earliest multi-instance releases only hold for the first pair. */
bool linksFirstPairOnly (int product, int major, int minor, int patch)
{
    // 2.0.10 falls under this rule and 2.0.11 does not. Parts that were never set in a legacy
    // image are -1 and fall under it too.
    return product == Preset::productCurrent && major < 3 && minor < 1 && patch < 11;
}

bool isPairLinkSet (int link)
{
    return link != -1 && link != 0;
}

/** The mixer of a single-instance preset: the first instance on and centred, its partner off. */
void setSingleInstanceReferenceMixer (Preset& preset)
{
    for (int instance = 0; instance < 2; ++instance)
    {
        // isMixerModified() compares each instance with its own rows even for a single-instance
        // preset, so the partner's rows need values as well.
        auto& rows = preset.value[(size_t) instance];
        rows[rowChannelOnOff] = instance == 0 ? 1.0f : 0.0f;
        rows[rowChannelMute] = 0.0f;
        rows[rowChannelSolo] = 0.0f;
        rows[rowChannelVol] = defaultOf (rowChannelVol);
        rows[rowChannelPan] = 0.5f;
    }
}

/** The name a cabinet's data file has, or would have: built-in cabinets are found by it. */
juce::String cabinetFileName (const juce::String& name)
{
    return name + cabinetExtension;
}

/** A library cabinet's data file, or its name where it has none. */
juce::String cabinetReference (const PresetHost::CabinetEntry& cabinet)
{
    // A cabinet named Oak without a data file gives Oak.vlm; an entry without either gives an
    // empty reference.
    return cabinet.filePath.isNotEmpty() || cabinet.name.isEmpty() ? cabinet.filePath : cabinetFileName (cabinet.name);
}

bool isLineRowApplied (int row)
{
    // The cabinet row holds a position in the current library and impulse lists, which can change.
    // It is therefore left out on saving and loading, and the cabinet travels by name or path
    // instead.
    return row != rowMikingCabinet;
}

/** A single-instance preset holds no mode (it predates the Quillet mode): host parameter 2,
    which its first instance's rows overlap, keeps the mode in force. */
bool isSingleInstanceRowApplied (int row)
{
    return isLineRowApplied (row) && row != rowQuilletMode;
}

class ScopedSuspendedProcessing
{
public:
    // The earlier state is read before the body changes it and put back on leaving, so these
    // guards can nest.
    explicit ScopedSuspendedProcessing (PresetHost& host) : mHost (host), mWasSuspended (host.isProcessingSuspended())
    {
        mHost.setProcessingSuspended (true);
    }

    ~ScopedSuspendedProcessing() { mHost.setProcessingSuspended (mWasSuspended); }

private:
    PresetHost& mHost;
    bool mWasSuspended;
};

class ScopedRestoring
{
public:
    explicit ScopedRestoring (PresetHost& host) : mHost (host), mWasRestoring (host.isRestoring())
    {
        mHost.setRestoring (true);
    }

    ~ScopedRestoring() { mHost.setRestoring (mWasRestoring); }

private:
    PresetHost& mHost;
    bool mWasRestoring;
};

class ScopedImpulseUpdatesSuspended
{
public:
    ScopedImpulseUpdatesSuspended (PresetHost& host, int instance) : mHost (host), mInstance (instance)
    {
        mHost.setImpulseUpdatesSuspended (mInstance, true);
    }

    // Unlike the two guards above, this one switches updates back on unconditionally, so a second
    // guard for the same instance inside the first would end the suspension early.
    ~ScopedImpulseUpdatesSuspended() { mHost.setImpulseUpdatesSuspended (mInstance, false); }

private:
    PresetHost& mHost;
    int mInstance;
};
}

//==============================================================================
MainTreatment::MainTreatment (PresetHost& host) : mHost (host)
{
    traceLog (1, "MainTreatment::MainTreatment");
}

MainTreatment::~MainTreatment()
{
    traceLog (1, "MainTreatment::~MainTreatment");
}

//==============================================================================
void MainTreatment::savePreset (Preset& preset) const
{
    traceLog (1, "MainTreatment::savePreset ");
    // Clears leftovers first, since the record may have been used before; instances beyond the
    // current count stay as reset() leaves them.
    preset.reset();
    preset.product = Preset::productCurrent;
    preset.version = Preset::formatVersion;

    for (int row = 0; row < numGlobalRows; ++row)
        preset.global[(size_t) row] = mHost.getHostValue (row);

    const auto count = juce::jlimit (1, maxInstances, mHost.getNumInstances());
    preset.instanceCount = count;
    preset.powerAmpLink = mHost.isPowerAmpLinked() ? 1 : 0;
    preset.softwareMajor = softwareVersionPart (0);
    preset.softwareMinor = softwareVersionPart (1);
    preset.softwarePatch = softwareVersionPart (2);

    for (int instance = 0; instance < count; ++instance)
    {
        const auto i = (size_t) instance;

        for (int row = numGlobalRows; row < numParameterRows; ++row)
            if (isLineRowApplied (row))
                preset.value[i][(size_t) row] = mHost.getHostValue (hostIndex (instance, row));

        const auto cabinet = mHost.getInstanceCabinet (instance);
        auto mode = cabinet.isUserImpulse ? 1 : 0;
        auto name = cabinet.name;
        auto path = cabinet.filePath;

        // The path is settled in three steps: the cabinet's data file, else the path stored for
        // the instance, else a file name formed from a built-in cabinet's name.
        if (path.isEmpty())
        {
            path = cabinet.storedPath;

            if (path.isNotEmpty())
            {
                // Name and mode follow the stored path here, not the host's entry: /irs/room.wav
                // gives room and mode 1, Oak.vlm gives Oak and mode 0.
                const auto extension = presetExtensionPart (path);
                name = presetFileNamePart (path).dropLastCharacters (extension.length());
                mode = extension == cabinetExtension ? 0 : 1;
            }
            else if (mode == 0 && name.isNotEmpty())
            {
                path = cabinetFileName (name);   // a built-in cabinet has no data file
            }
        }

        preset.simulationMode[i] = mode;
        preset.cabinetName[i] = name;
        // A library cabinet is stored by file name alone, so the preset does not depend on where
        // the library lies; a user impulse keeps its full path.
        preset.impulsePath[i] = presetExtensionPart (path) == cabinetExtension ? presetFileNamePart (path) : path;

        // Even instances open a pair: instance 4 writes pair 2.
        if (instance % 2 == 0)
            preset.pairLink[i / 2] = mHost.isPairLinked (instance / 2) ? 1 : 0;
    }

    preset.empty = 0;
    traceLog (1, "MainTreatment::~savePreset ");
}

bool MainTreatment::saveFile (const juce::File& file)
{
    const auto name = file.getFileName();
    traceLog (1, "MainTreatment::saveFile %s", name.toRawUTF8());
    // Saving goes through mReference, so the modified checks from here on compare with the state
    // just gathered.
    savePreset (mReference);
    const auto written = mReference.saveXml (file.getFullPathName());

    if (written)
        makeWritableForOwner (file, false);

    traceLog (1, "MainTreatment::~saveFile %s", name.toRawUTF8());
    return written;
}

void MainTreatment::savePresetAs (Completion onDone)
{
    const juce::File current (juce::File::isAbsolutePath (mCurrentPresetPath) ? mCurrentPresetPath : juce::String());
    const juce::File folder (juce::File::isAbsolutePath (mPresetFolder) ? mPresetFolder : juce::String());
    const auto start = current.existsAsFile() ? current : folder;
    // The chooser may answer after this object is gone; the weak reference then turns the answer
    // into nothing, and onDone is not called.
    juce::WeakReference<MainTreatment> self (this);

    mHost.launchSaveChooser ("save the preset as", start, "*.ksn", [self, onDone] (const juce::File& chosen)
    {
        if (self != nullptr)
            self->onPresetFileChosen (chosen, onDone);
    });
}

void MainTreatment::onPresetFileChosen (const juce::File& chosen, const Completion& onDone)
{
    auto saved = false;

    if (chosen != juce::File())
    {
        // Another extension is replaced: lead.txt is written as lead.ksn.
        const auto file = chosen.withFileExtension (presetExtension);
        saved = saveFile (file);

        // A file that could not be written becomes neither the current preset nor the folder.
        if (saved)
        {
            mCurrentPresetPath = file.getFullPathName();
            mPresetFolder = file.getParentDirectory().getFullPathName();
        }
    }

    // Called after a cancel or a failed write too, then with false.
    if (onDone)
        onDone (saved);
}

void MainTreatment::choosePresetFolder (Completion onDone)
{
    const juce::File folder (juce::File::isAbsolutePath (mPresetFolder) ? mPresetFolder : juce::String());
    juce::WeakReference<MainTreatment> self (this);

    mHost.launchFolderChooser ("Please select your preset folder", folder, [self, onDone] (const juce::File& chosen)
    {
        if (self == nullptr)
            return;

        const auto chose = chosen != juce::File();

        if (chose)
            self->mPresetFolder = chosen.getFullPathName();

        if (onDone)
            onDone (chose);
    });
}

//==============================================================================
void MainTreatment::setHostParameter (int index, float value)
{
    mHost.setHostParameter (index, value);
}

void MainTreatment::setInstanceRow (int instance, int row, float value)
{
    setHostParameter (hostIndex (instance, row), value);
}

void MainTreatment::setSingleInstanceMixer()
{
    // Sets a baseline: the loaders call this first, and the rows they apply afterwards overwrite
    // the global levels and the first instance's part of it, while the partner stays off and
    // centred.
    setHostParameter (rowInVolume, defaultOf (rowInVolume));
    setHostParameter (rowOutVolume, defaultOf (rowOutVolume));
    mHost.setPairLinked (0, true);
    setInstanceRow (1, rowChannelOnOff, 0.0f);

    for (int instance = 0; instance < 2; ++instance)
    {
        setInstanceRow (instance, rowChannelVol, defaultOf (rowChannelVol));
        setInstanceRow (instance, rowChannelPan, 0.5f);
        setInstanceRow (instance, rowChannelSolo, 0.0f);
        setInstanceRow (instance, rowChannelMute, 0.0f);
    }
}

MainTreatment::CabinetChoice MainTreatment::findCabinet (int instance, juce::String name, int mode,
                                                         const juce::String& impulsePath)
{
    // Whatever is not 1, such as an unset -1, counts as a library cabinet.
    mode = mode == 1 ? 1 : 0;

    if (name.isEmpty())
    {
        // Without a name the first library cabinet is taken, or the instance's first user impulse
        // when the library has none; mode and name change together, so the search below matches
        // the fallback.
        const auto cabinet = mHost.getFirstLibraryCabinet();
        mode = cabinet.name.isNotEmpty() ? 0 : 1;
        name = mode == 0 ? cabinet.name : mHost.getFirstUserImpulse (instance).name;
    }

    const auto isUserImpulse = mode == 1;
    return { mHost.findCabinetFile (isUserImpulse, name, isUserImpulse ? impulsePath : juce::String()), name, mode };
}

void MainTreatment::loadCabinet (int instance, const CabinetChoice& choice)
{
    mHost.loadInstanceCabinet (instance, choice.reference, choice.mode == 0);
}

void MainTreatment::loadPreset (const Preset& preset)
{
    traceLog (1, "loadPreset ");
    const ScopedSuspendedProcessing suspended (mHost);

    // Returning here still ends the suspension, because the guard restores the earlier state on
    // leaving.
    if (preset.empty != 0)
        return;

    if (preset.version < firstMultiInstanceVersion)
        loadSingleInstancePreset (preset);
    else
        loadMultiInstancePreset (preset);
}

void MainTreatment::loadSingleInstancePreset (const Preset& preset)
{
    mHost.setNumInstances (2, true);
    setSingleInstanceMixer();
    loadCabinet (0, findCabinet (0, preset.cabinetName[0], preset.simulationMode[0], preset.impulsePath[0]));

    // For the first instance, row and host parameter are the same number, so this loop covers the
    // two global levels as well.
    for (int row = 0; row <= lastSingleInstanceHostIndex; ++row)
        if (isSingleInstanceRowApplied (row))
            setHostParameter (row, valueOrDefault (preset.value[0][(size_t) row], row));
}

void MainTreatment::loadMultiInstancePreset (const Preset& preset)
{
    const auto count = juce::jlimit (1, maxInstances, preset.instanceCount);
    mHost.setNumInstances (count, true);

    const auto inputLevel = valueOrDefault (preset.global[rowInVolume], rowInVolume);
    setHostParameter (rowInVolume, inputLevel);
    setHostParameter (rowOutVolume, valueOrDefault (preset.global[rowOutVolume], rowOutVolume));
    // The input level is written again so that it has the last word, whatever the output level's
    // write does.
    setHostParameter (rowInVolume, inputLevel);
    mHost.setQuilletMode (preset.global[rowQuilletMode] > 0.5f, true);
    mHost.setPowerAmpLinked (preset.powerAmpLink == 1, false);

    const auto firstPairOnly = linksFirstPairOnly (preset.product, preset.softwareMajor,
                                                   preset.softwareMinor, preset.softwarePatch);

    for (int instance = 0; instance < count; ++instance)
    {
        if (instance % 2 == 0)
        {
            const auto pair = instance / 2;
            // With a preset from 2.0.10 that links pairs 0 and 1, only pair 0 ends up linked.
            mHost.setPairLinked (pair, isPairLinkSet (preset.pairLink[(size_t) pair]) && (pair == 0 || ! firstPairOnly));
        }

        loadPresetInstance (preset, instance);
    }
}

void MainTreatment::loadPresetInstance (const Preset& preset, int instance)
{
    const auto i = (size_t) instance;
    // Held until the rows below are written, so impulse updates resume only once the cabinet and
    // its settings are both in place.
    const ScopedImpulseUpdatesSuspended suspended (mHost, instance);

    // From version 6 on the stored path is a ready reference for library cabinets as well as user
    // impulses; older files and other products need a search by name.
    if (preset.version < firstVersionWithCabinetPaths || preset.product != Preset::productCurrent)
    {
        loadCabinet (instance, findCabinet (instance, preset.cabinetName[i], preset.simulationMode[i], preset.impulsePath[i]));
    }
    else
    {
        CabinetChoice choice { preset.impulsePath[i], preset.cabinetName[i], preset.simulationMode[i] == 1 ? 1 : 0 };

        // The fallback leaves choice.name alone, since loadCabinet() uses only the reference and
        // the mode.
        if (choice.reference.isEmpty())
        {
            const auto cabinet = mHost.getFirstLibraryCabinet();
            choice.mode = cabinet.name.isNotEmpty() ? 0 : 1;
            choice.reference = choice.mode == 0 ? cabinetReference (cabinet) : mHost.getFirstUserImpulse (instance).filePath;
        }

        loadCabinet (instance, choice);
    }

    for (int row = numGlobalRows; row < numParameterRows; ++row)
        if (isLineRowApplied (row))
            setInstanceRow (instance, row, valueOrDefault (preset.value[i][(size_t) row], row));
}

//==============================================================================
void MainTreatment::loadLegacyPreset (const LegacyPreset& legacy)
{
    if (legacy.isEmpty())
        return;

    const ScopedSuspendedProcessing suspended (mHost);
    // A legacy file gives no Preset to copy, so the methods below fill the reference step by step
    // next to the host parameters. Its version later decides whether the checks treat it as
    // single-instance.
    mReference.reset();
    mReference.empty = 0;
    mReference.version = legacy.getVersion();

    // The .preset and .pqz readers set version 4, so those files take the multi-instance path with
    // a count of two.
    if (legacy.getVersion() < firstMultiInstanceVersion)
        loadLegacySingleInstance (legacy);
    else
        loadLegacyMultiInstance (legacy);
}

void MainTreatment::loadLegacySingleInstance (const LegacyPreset& legacy)
{
    mHost.setNumInstances (2, true);
    setSingleInstanceMixer();
    loadLegacyCabinet (legacy, 0);

    for (int row = 0; row <= lastSingleInstanceHostIndex; ++row)
    {
        if (! isSingleInstanceRowApplied (row))
            continue;

        // A row without a legacy number yields -1 and so its default.
        const auto value = valueOrDefault (legacy.getValue (0, LegacyPreset::legacyRowNumber (row)), row);
        mReference.value[0][(size_t) row] = value;
        setHostParameter (row, value);
    }

    // Has to follow the loop, which writes into the same rows of the first instance.
    setSingleInstanceReferenceMixer (mReference);
}

void MainTreatment::loadLegacyMultiInstance (const LegacyPreset& legacy)
{
    // Number 3 has one step, so a stored 2 stays 2; an unset -1 is raised to one instance.
    const auto count = juce::jlimit (1, maxInstances, (int) legacy.getGlobalValue (legacyInstanceCountNumber));
    mReference.instanceCount = count;
    mHost.setNumInstances (count, true);

    for (int row : { rowInVolume, rowOutVolume })
    {
        // The legacy numbers of the two levels lie one above their rows; a stored 60 gives 60 /
        // 120 = 0.5.
        const auto level = valueOrDefault (legacy.getGlobalValue (row + 1), row);
        mReference.global[(size_t) row] = level;
        setHostParameter (row, level);
    }

    const auto link = (int) legacy.getGlobalValue (legacyPowerAmpLinkNumber) == 1 ? 1 : 0;
    mReference.powerAmpLink = link;
    mHost.setPowerAmpLinked (link == 1, false);

    const auto firstPairOnly = linksFirstPairOnly (legacy.getProduct(), (int) legacy.getGlobalValue (5),
                                                   (int) legacy.getGlobalValue (6), (int) legacy.getGlobalValue (7));

    for (int instance = 0; instance < count; ++instance)
    {
        if (instance % 2 == 0)
        {
            const auto pair = instance / 2;
            // The link is stored in the even instance's block; unset and 0 both mean unlinked.
            const auto linked = legacy.getByte (instance, legacyPairLinkNumber) > 0;
            mReference.pairLink[(size_t) pair] = linked ? 1 : 0;
            mHost.setPairLinked (pair, linked && (pair == 0 || ! firstPairOnly));
        }

        loadLegacyInstance (legacy, instance);
    }
}

void MainTreatment::loadLegacyCabinet (const LegacyPreset& legacy, int instance)
{
    int mode = 0;
    juce::String name, path;
    legacy.getCabinet (instance, mode, name);
    legacy.getImpulsePath (instance, path);

    const auto choice = findCabinet (instance, name, mode, path);
    // The reference takes the mode and name of the cabinet chosen, a fallback included, and not
    // what the file said.
    mReference.simulationMode[(size_t) instance] = choice.mode;
    mReference.cabinetName[(size_t) instance] = choice.name;
    loadCabinet (instance, choice);
}

void MainTreatment::loadLegacyInstance (const LegacyPreset& legacy, int instance)
{
    const ScopedImpulseUpdatesSuspended suspended (mHost, instance);
    loadLegacyCabinet (legacy, instance);

    for (int row = numGlobalRows; row < numParameterRows; ++row)
    {
        if (! isLineRowApplied (row))
            continue;

        const auto value = valueOrDefault (legacy.getValue (instance, LegacyPreset::legacyRowNumber (row)), row);
        mReference.value[(size_t) instance][(size_t) row] = value;
        setInstanceRow (instance, row, value);
    }
}

//==============================================================================
bool MainTreatment::loadPresetFile (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
    {
        traceLog ("MainTreatment::loadPresetFile : not a full path: %s", path.toRawUTF8());
        return false;
    }

    // Stays in force for the whole load, so the host counts as restoring during each parameter
    // change below.
    const ScopedRestoring restoring (mHost);
    const auto extension = presetExtensionPart (path);
    auto loaded = false;

    // A .ksn file can hold either of two formats, told apart by whether it parses as XML; an
    // extension not listed here leaves loaded false.
    if (extension == ".preset")
        loaded = loadLegacyFile (path, &LegacyPreset::readPresetFile);
    else if (extension == ".pqz")
        loaded = loadLegacyFile (path, &LegacyPreset::readPqzFile);
    else if (extension == presetExtension)
        loaded = isXmlFile (juce::File (path)) ? loadXmlFile (path) : loadLegacyFile (path, &LegacyPreset::readKsnFile);

    if (loaded)
        mCurrentPresetPath = path;

    return loaded;
}

bool MainTreatment::loadLegacyFile (const juce::String& path, bool (LegacyPreset::*read) (const juce::String&))
{
    // The image alone takes 1322 * 20 + 10 = 26450 bytes, so the record goes on the heap and not
    // on the stack.
    auto legacy = std::make_unique<LegacyPreset>();

    if (! ((*legacy).*read) (path))
    {
        traceLog ("MainTreatment : cannot read the preset %s", path.toRawUTF8());

        // An unsupported version is only logged; an unreadable file is also shown to the user.
        if (legacy->getReadFailure() == LegacyPreset::ReadFailure::unreadable)
            mHost.showPresetWarning ("Preset", "Cannot read file: " + path);

        return false;
    }

    loadLegacyPreset (*legacy);
    return true;
}

bool MainTreatment::loadXmlFile (const juce::String& path)
{
    Preset preset;

    // A failed read returns before the host or the reference is touched.
    if (! preset.readXml (path))
        return false;

    loadPreset (preset);
    mReference = preset;

    if (preset.version < firstMultiInstanceVersion)
        setSingleInstanceReferenceMixer (mReference);

    return true;
}

bool MainTreatment::isXmlFile (const juce::File& file)
{
    return parseXmlFile (file, "Preset", Preset::maxFileBytes) != nullptr;
}

//==============================================================================
void MainTreatment::saveCompareSlot (bool slotA)
{
    savePreset (slotA ? mSlotA : mSlotB);
}

void MainTreatment::loadCompareSlot (bool slotA)
{
    mCompareState = slotA;
    loadPreset (slotA ? mSlotA : mSlotB);
}

void MainTreatment::resetCompare()
{
    // Only slot A takes the current state; slot B and the compare state stay as they are.
    saveCompareSlot (true);
}

void MainTreatment::setCompare (bool on)
{
    // The state in force is filed under the slot being left: switching to A stores it in B, then
    // loads A. A call for the slot already in force would therefore store A's state in B.
    saveCompareSlot (! on);
    loadCompareSlot (on);
}

//==============================================================================
int MainTreatment::referenceInstance (int instance) const
{
    const auto valid = instance >= 0 && instance < maxInstances;
    // A single-instance preset answers every query from instance 0, and so does an index out of
    // range.
    return mReference.version < firstMultiInstanceVersion || ! valid ? 0 : instance;
}

float MainTreatment::getReferenceParameter (int instance, int row) const
{
    if (row < 0 || row >= numParameterRows)
        return 0.0f;

    return mReference.value[(size_t) referenceInstance (instance)][(size_t) row];
}

void MainTreatment::getReferenceCabinet (int instance, int& mode, juce::String& name) const
{
    const auto i = (size_t) referenceInstance (instance);
    mode = mReference.simulationMode[i];
    name = mReference.cabinetName[i];
}

bool MainTreatment::areGlobalsModified() const
{
    // The comparison is exact, and written so that NaN counts as modified.
    for (int row = 0; row < numGlobalRows; ++row)
        if (! (mHost.getHostValue (row) == mReference.global[(size_t) row]))
            return true;

    return false;
}

bool MainTreatment::isMixerModified() const
{
    const auto count = juce::jlimit (0, maxInstances, mHost.getNumInstances());
    const auto singleInstance = mReference.version < firstMultiInstanceVersion;

    for (int instance = 0; instance < count; ++instance)
    {
        // Each instance uses its own rows here and not referenceInstance(), since the partner of a
        // single-instance preset has mixer rows of its own.
        const auto i = (size_t) instance;

        // Relies on the channel rows lying next to each other, from on/off to pan.
        for (int row = rowChannelOnOff; row <= rowChannelPan; ++row)
            if (! (mHost.getHostValue (hostIndex (instance, row)) == mReference.value[i][(size_t) row]))
                return true;

        if (instance % 2 == 0)
        {
            // Loading a single-instance preset links its pair, so a link is expected there
            // whatever pairLink holds.
            const auto expected = singleInstance || isPairLinkSet (mReference.pairLink[i / 2]);

            if (mHost.isPairLinked (instance / 2) != expected)
                return true;
        }
    }

    return false;
}

bool MainTreatment::isInstanceCountModified() const
{
    const auto count = mHost.getNumInstances();
    // Loading a single-instance preset sets two instances, so only a count above two is a change.
    return mReference.version >= firstMultiInstanceVersion ? count != mReference.instanceCount : count > 2;
}
