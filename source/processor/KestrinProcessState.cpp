/*
 * Writes the plugin state as one binary block and restores it from such a block. Its fields carry
 * no markers, so the reader must take them in the writer's order: version and counts, globals,
 * each line's values with pair link and cabinet reference, GUI size, preset name, filters, and
 * closing XML. Version comparisons decide which fields a block has. The XML comes last and
 * replaces host and audio values restored before it, except the host cabinet rows. Once the size
 * check has passed, every exit hands the rows to the modules while the restoring flag is still
 * set.
 */
#include "processor/KestrinProcess.h"

#include "foundation/SharedGlobals.h"
#include "foundation/Utilities.h"
#include "processor/StateReader.h"

namespace
{
constexpr int versionWithCounts = 0x030300;       // global count and values per line are stored
constexpr int lastVersionWithoutLines = 0x020016; // the block ends after the power-amp link
constexpr int versionWithPresetName = 0x030002;
constexpr int versionWithFilters = 0x030211;
constexpr int versionWithNewMicrophones = 0x030200;
constexpr int oldGlobalCount = 2;
constexpr int oldValuesPerLine = 38;
constexpr int maxPresetNameBytes = 100;

constexpr int oldMicrophoneToNew[] = { 7, 0, 3, 4, 2, 6, 5, 1 };

void writeText (juce::MemoryOutputStream& out, const juce::String& text)
{
    // sizeInBytes counts the terminating zero, which is not stored: "abc" becomes the integer 3
    // followed by three bytes.
    const auto utf8 = text.toUTF8();
    const auto count = (int) utf8.sizeInBytes() - 1;
    out.writeInt (count);
    out.write (utf8.getAddress(), (size_t) count);
}

juce::String fileNameOfPath (const juce::String& path)
{
    // Both separators are handled in turn, and a text without either comes through whole, so a
    // bare preset name survives.
    return path.fromLastOccurrenceOf ("\\", false, false).fromLastOccurrenceOf ("/", false, false);
}

/** The current preset's name as a state stores it: a reader stops the restore at a name above
    100 bytes, so a longer one is cut after the last whole character that fits. */
juce::String presetNameForState (const juce::String& path)
{
    auto name = fileNameOfPath (path);

    while (name.getNumBytesAsUTF8() > (size_t) maxPresetNameBytes)
        name = name.dropLastCharacters (1);

    return name;
}

float convertOldMicrophone (float value)
{
    // A value of 0.25 gives old index 2, new index 3 and so 0.375. A value of 1.0 would give index
    // 8, so it is held at 7.
    const auto oldIndex = juce::jmin ((int) (value * 8.0f), 7);
    return (float) oldMicrophoneToNew[juce::jmax (0, oldIndex)] * 0.125f;
}

/** The extension of a stored reference: from the last full stop after the last separator. */
juce::String referenceExtension (const juce::String& reference)
{
    const auto dot = reference.lastIndexOfChar ('.');
    const auto separator = juce::jmax (reference.lastIndexOfChar ('\\'), reference.lastIndexOfChar ('/'));
    // In "cab.v2/room" the full stop at 3 lies before the separator at 6, so there is no
    // extension. With neither present both are -1, and the result is empty too.
    return dot > separator ? reference.substring (dot) : juce::String();
}

juce::MemoryBlock floatsToBlock (const std::atomic<float>* values, int count)
{
    juce::MemoryOutputStream out;
    // Each value is loaded on its own, so a change made during the loop may show in some values
    // and not in others.
    for (int i = 0; i < count; ++i)
        out.writeFloat (values[i].load (std::memory_order_relaxed));
    return out.getMemoryBlock();
}

bool isCabinetIndex (int index)
{
    // Finds the cabinet row of any line, since a line's rows repeat every numLineRows. The first
    // test keeps global indices out of the remainder.
    return index >= numGlobalRows && (index - numGlobalRows) % numLineRows == rowMikingCabinet - numGlobalRows;
}

float floatAt (const juce::MemoryBlock& block, int index)
{
    const auto offset = (size_t) index * 4;
    // A value beyond the end of the block reads as 0, which covers short blocks and base64 text
    // that did not decode.
    if (offset + 4 > block.getSize())
        return 0.0f;

    StateReader reader (static_cast<const juce::uint8*> (block.getData()) + offset, 4);
    return reader.readFloat();
}
}

//==============================================================================
void KestrinProcess::getStateInformation (juce::MemoryBlock& destination)
{
    // The true argument appends to what destination already holds instead of replacing it.
    juce::MemoryOutputStream out (destination, true);
    const int numLines = getNumInstances();

    out.writeInt (mPackedVersion);
    out.writeInt (numLines);
    out.writeInt (numGlobalRows);
    out.writeInt (numLineRows);

    for (int index = 0; index < numGlobalRows; ++index)
        out.writeFloat (getHostValue (index));

    out.writeByte (mPowerAmpLinked ? 1 : 0);

    for (int line = 0; line < numLines; ++line)
    {
        // Global rows were written once above, so a line's values begin at numGlobalRows.
        for (int row = numGlobalRows; row < numParameterRows; ++row)
            out.writeFloat (hostRow (line, row));

        if (line % 2 == 0)
            out.writeByte (mPairLinks[(size_t) (line / 2)] ? 1 : 0);

        writeText (out, getCabinetReference (line));
    }

    out.writeInt (mGuiSizeIndex);
    writeText (out, presetNameForState (mMainTreatment->getCurrentPresetPath()));

    writeFilterSettings (out);

    const auto extra = writeExtraStateXml();
    out.write (extra.getData(), extra.getSize());
}

juce::MemoryBlock KestrinProcess::writeExtraStateXml() const
{
    juce::XmlElement root ("extraStateInfo");
    root.setAttribute ("version", mPackedVersion);

    auto* globals = root.createNewChildElement ("global-parameters");
    globals->createNewChildElement ("user-ir-offset")->setAttribute ("value", giUserIrOffset.load());

    auto* host = globals->createNewChildElement ("kestrin-parameters");
    host->setAttribute ("parametersCount", numHostParameters);
    host->addTextElement (floatsToBlock (mHostValues.data(), numHostParameters).toBase64Encoding());

    juce::MemoryOutputStream audioValues;
    // The applied values of all maxInstances lines are stored, not just those in use, because in
    // the Quillet mode they can differ from the host values.
    for (const auto& block : mAudioParameters)
        for (const auto& value : block)
            audioValues.writeFloat (value.load (std::memory_order_relaxed));

    auto* audio = globals->createNewChildElement ("audio-parameters");
    audio->setAttribute ("instancesCount", maxInstances);
    audio->setAttribute ("parametersCount", numParameterRows);
    audio->addTextElement (audioValues.getMemoryBlock().toBase64Encoding());

    const auto text = root.toString (juce::XmlElement::TextFormat().singleLine());
    juce::MemoryBlock result (text.toRawUTF8(), text.getNumBytesAsUTF8());
    // Adds the terminating zero at which strnlen stops in readExtraStateXml.
    result.append ("", 1);
    return result;
}

//==============================================================================
void KestrinProcess::setStateInformation (const void* data, int sizeInBytes)
{
    if (sizeInBytes > maxStateBytes)
    {
        traceLog ("Err 807 setStateInformation: the state holds %d bytes, more than %d; nothing restored", sizeInBytes, maxStateBytes);
        return;
    }

    const ScopedRestoringFlag restoring (*this);
    // In the Quillet mode the simulation rows are only stored, so a prepared object would keep
    // playing its old settings: every restored row reaches the modules, whatever the mode.
    const juce::ScopeGuard handRestoredRows { [this] { handAllRowsToModules(); } };
    // A negative size counts as an empty block, which then ends at the check for missing settings.
    StateReader reader (data, (size_t) juce::jmax (0, sizeInBytes));

    const auto version = reader.readInt();
    const auto numLines = reader.readInt();

    if (reader.isExhausted())
    {
        traceLog ("Err 801 setStateInformation: the state holds no settings");
        return;
    }

    if (numLines > maxInstances)
        showNotice ("Unsupported number of cabinets",
                    "Your project contains an instance of Velmora that uses " + juce::String (numLines)
                        + " cabinets.\n Since version 4.3.6 the maximum number of cabinets per instance is limited to "
                        + juce::String (maxInstances) + ".\n The extra cabinets will be ignored in order to load your DAW project.");

    setNumInstances (numLines, false);

    // Blocks before versionWithCounts have no count fields. Reading them there would swallow
    // parameter values and shift everything after them.
    const bool withCounts = version >= versionWithCounts;
    const int globalCount = withCounts ? reader.readInt() : oldGlobalCount;
    const int valuesPerLine = withCounts ? reader.readInt() : oldValuesPerLine;

    if (globalCount < 0 || valuesPerLine < 0)
    {
        traceLog ("Err 802 setStateInformation: negative parameter counts");
        return;
    }

    for (int index = 0; index < globalCount && ! reader.isExhausted(); ++index)
    {
        const auto value = reader.readFloat();
        // The check comes after the read, so a value cut off by the end of the block is not
        // applied and the parameter keeps its present setting.
        if (! reader.isExhausted())
            setParameter (index, value);
    }

    // The mode is entered before the lines are read, so that stored line values replace those the
    // conversion has just derived.
    if (getHostValue (rowQuilletMode) == 1.0f)
        restoreQuilletMode();

    mPowerAmpLinked = reader.readByte() != 0;
    updateSharedInputLines();

    if (version <= lastVersionWithoutLines || reader.isExhausted())
        return;

    // This runs over the stored number of lines, even above maxInstances, because the surplus
    // lines must still be read past to reach the GUI size.
    for (int line = 0; line < numLines && ! reader.isExhausted(); ++line)
        restoreLine (reader, version, line, globalCount, valuesPerLine);

    const auto sizeIndex = reader.readInt();
    if (! reader.isExhausted())
        restoreGuiSize (sizeIndex);

    if (version < versionWithPresetName || reader.isExhausted())
        return;

    // An overlong name ends the restore here, so the filters and the XML are not read either.
    if (reader.peekInt() > maxPresetNameBytes)
        return;

    const auto presetName = reader.readText();
    if (presetName.isNotEmpty())
        mMainTreatment->setCurrentPresetPath (presetName);

    // A block with a preset name but older than the filters goes straight on to whatever bytes
    // remain, which are taken as the XML.
    if (version >= versionWithFilters && ! reader.isExhausted())
        restoreFilterSettings (reader);

    if (! reader.isExhausted() && reader.getRemaining() > 0)
        readExtraStateXml (juce::MemoryBlock (reader.getCurrent(), reader.getRemaining()));
}

void KestrinProcess::restoreLine (StateReader& reader, int version, int line, int globalCount, int valuesPerLine)
{
    // Blocks that predate the 70-row layout only map onto the first line.
    const bool applies = version >= versionWithCounts || line == 0;

    for (int k = 0; k < valuesPerLine && ! reader.isExhausted(); ++k)
    {
        // In an old block, 2 globals and 38 values per line put these values in rows 2 to 39.
        const int row = globalCount + k;
        auto value = reader.readFloat();

        // Skipped values have already been read, which keeps the reader in step. The cabinet row
        // is left out because the reference below decides the cabinet, and rows beyond this layout
        // have no place to go.
        if (reader.isExhausted() || ! applies || row == rowMikingCabinet || row >= numParameterRows)
            continue;

        if (row == rowMikingMicrophone && version < versionWithNewMicrophones)
            value = convertOldMicrophone (value);

        if (line < maxInstances)
            setParameter (numLineRows * line + row, value);
    }

    if (line % 2 == 0)
    {
        // The byte is read for every even line, including those beyond the limit, and only then
        // tested for a place in mPairLinks.
        const bool linked = reader.readByte() != 0;
        if (line / 2 < maxInstances / 2 && ! reader.isExhausted())
            mPairLinks[(size_t) (line / 2)] = linked;
    }

    // The length is peeked before readText moves past it, so a line stored without a reference can
    // be told apart.
    const bool hasReference = reader.peekInt() > 0;
    const auto reference = reader.readText();

    if (reader.isExhausted() || line >= maxInstances)
        return;

    // Without a reference the line gets the first built-in cabinet. Otherwise the extension
    // decides the last argument, which is true only on an exact, case-sensitive match with
    // cabinetDataExtension.
    if (! hasReference)
        loadInstanceCabinet (line, firstBuiltInCabinetName(), true);
    else
        loadInstanceCabinet (line, reference, referenceExtension (reference) == juce::String (cabinetDataExtension));
}

// The filter settings live in the filter thread: a state holds what it has been
// asked to show, and a restore hands the settings to it with a filter pass.
void KestrinProcess::writeFilterSettings (juce::MemoryOutputStream& out) const
{
    const auto filters = mFilterThread.getRequestedSettings();

    // No count is stored with the toggles, so the sizes of both arrays are part of the format;
    // changing one would shift the search text and the XML after it.
    for (const bool shown : filters.typeToggles)
        out.writeByte (shown ? 1 : 0);

    for (const bool shown : filters.locationToggles)
        out.writeByte (shown ? 1 : 0);

    writeText (out, filters.searchText);
}

void KestrinProcess::restoreFilterSettings (StateReader& reader)
{
    FilterThread::Settings filters;

    for (auto& shown : filters.typeToggles)
        shown = reader.readByte() != 0;

    for (auto& shown : filters.locationToggles)
        shown = reader.readByte() != 0;

    const auto search = reader.readText();

    // The settings are gathered in a local copy first, so a block that ends early changes none of
    // the filters.
    if (reader.isExhausted())
        return;

    for (int index = 0; index < (int) filters.typeToggles.size(); ++index)
        mFilterThread.setTypeFilter (index, filters.typeToggles[(size_t) index]);

    for (int index = 0; index < (int) filters.locationToggles.size(); ++index)
        mFilterThread.setLocationFilter (index, filters.locationToggles[(size_t) index]);

    if (search.isNotEmpty())
        mFilterThread.setSearchText (search);

    mFilterThread.requestUpdate (true);
}

void KestrinProcess::restoreGuiSize (int sizeIndex)
{
    static constexpr float scales[] = { 0.5f, 0.75f, 1.0f };

    mGuiSizeIndex = sizeIndex;
    // Index 1 gives 0.75; an index outside 0 to 2 leaves the scale as it was.
    if (juce::isPositiveAndBelow (sizeIndex, 3))
        mGuiScale = scales[sizeIndex];
}

void KestrinProcess::readExtraStateXml (const juce::MemoryBlock& extra)
{
    const auto* text = static_cast<const char*> (extra.getData());
    // The length is bounded by the block's size, because a stored block need not contain a
    // terminating zero.
    const auto length = text != nullptr ? strnlen (text, extra.getSize()) : 0;

    if (textFromUtf8 (text, length).isEmpty())
    {
        traceLog ("Err 806 readExtraStateXml: the extra state is not UTF-8 text");
        return;
    }

    const auto root = parseXmlText (text, length);

    if (root == nullptr)
        return;

    auto* globals = root->getChildByName ("global-parameters");
    auto* offset = globals != nullptr ? findChildIgnoringCase (*globals, "user-ir-offset") : nullptr;

    // The offset acts as the gate for the whole XML: without it, the host and audio values are not
    // restored either.
    if (offset == nullptr)
        return;

    giUserIrOffset = offset->getIntAttribute ("value");

    if (auto* host = findChildIgnoringCase (*globals, "kestrin-parameters"))
    {
        juce::MemoryBlock values;
        values.fromBase64Encoding (host->getAllSubText().trim());
        const auto count = juce::jlimit (0, numHostParameters, host->getIntAttribute ("parametersCount"));

        // Values are stored directly, without setParameter, so restoring one row does not set off
        // changes to others. Global rows are applied by refreshFromHostValues below, and the scope
        // guard in setStateInformation hands the rest to the modules.
        for (int index = 0; index < count; ++index)
            if (! isCabinetIndex (index))   // the cabinet stays the one restored by reference
                mHostValues[(size_t) index].store (floatAt (values, index));
    }

    if (auto* audio = findChildIgnoringCase (*globals, "audio-parameters"))
    {
        juce::MemoryBlock values;
        values.fromBase64Encoding (audio->getAllSubText().trim());
        const auto lines = juce::jlimit (0, maxInstances, audio->getIntAttribute ("instancesCount"));
        const auto stride = audio->getIntAttribute ("parametersCount");
        const auto rows = juce::jlimit (0, numParameterRows, stride);

        for (int line = 0; line < lines; ++line)
            for (int row = 0; row < rows; ++row)
                mAudioParameters[(size_t) line][(size_t) row].store (floatAt (values, line * stride + row));
    }

    refreshFromHostValues();
}

juce::XmlElement* KestrinProcess::findChildIgnoringCase (const juce::XmlElement& parent, const juce::String& name)
{
    // The first match wins, and the pointer belongs to the parent element, so it must not outlive
    // the parsed document.
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (name))
            return child;

    return nullptr;
}

void KestrinProcess::restoreQuilletMode()
{
    // Takes the same steps as setQuilletMode, but without its early return, since the restored
    // mode row already reads 1 by this point.
    setParameter (rowQuilletMode, 1.0f);
    applyQuilletMode (true);
    requestViewSwitch();
    saveConfigFile();
}

void KestrinProcess::refreshFromHostValues()
{
    for (int index = 0; index < numGlobalRows; ++index)
    {
        const auto value = getHostValue (index);
        // The value is read first because this overwrites it. A slot holding -1 cannot equal a
        // normalised value, so the one applied next differs from what is stored.
        mHostValues[(size_t) index].store (-1.0f);
        applyGlobalParameter (index, value);
    }
}
