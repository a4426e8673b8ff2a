/*
 * Holds the parameter values the host sees and carries each change to the sound modules, and
 * converts values to and from text. A change enters at setParameter, which also copies it to
 * linked lines; applyParameter stores it and chooses between global rows, line rows and the
 * Quillet macros. mHostValues is what the host reads, while mAudioParameters holds what was handed
 * to the lines. Changes the host did not make itself are only flagged, and
 * notifyHostOfChangedValues sends them later. Values are normalised to 0..1, and text is parsed
 * with the scales used to write it.
 */
#include "processor/KestrinProcess.h"

#include "dsp/ReverbModule.h"
#include "processor/HostParameter.h"
#include "foundation/ParameterDisplay.h"
#include "foundation/RowMapping.h"

#include <cmath>

namespace
{
/** The host index being written by the host on this thread; it needs no echo. */
thread_local int hostWriteIndex = -1;

struct HostIndex
{
    int line;
    int row;
};

HostIndex splitHostIndex (int index)
{
    const int line = (index - numGlobalRows) / numLineRows;   // truncates toward zero: 0 for the global rows
    return { line, index - numLineRows * line };
}

// For example, 2.5 gives 2 and 3.5 gives 4.
int nearestInteger (double x)
{
    return static_cast<int> (std::nearbyint (x));   // halves go to the even neighbour
}

bool isOnOffRow (int row)
{
    switch (row)
    {
        case 3: case 9: case 18: case 26: case 29: case 35: case 68: case 69: case 70:
            return true;
        default:
            return row >= 47 && row <= 52;
    }
}

bool isWholeNumberRow (int row)
{
    return row == 5 || (row >= 21 && row <= 25) || row == 30 || row == 34;
}

bool isTableTextRow (int row)
{
    return row == 31 || row == 32 || row == 33 || row == 41 || row == 71;
}

// Maps 0..1 linearly onto the row's range: with limits -20 and 20, 0.75 gives 10. rowNormalised is
// the inverse.
double rowValue (int row, double normalised)
{
    const auto& info = parameterInfos[(size_t) row];
    return info.minimum + normalised * (info.maximum - info.minimum);
}

float rowNormalised (int row, double value)
{
    const auto& info = parameterInfos[(size_t) row];
    // Values beyond the range end at its limits: with -20 to 20, a value of 30 would give 1.25 and
    // becomes 1.
    return (float) juce::jlimit (0.0, 1.0, (value - info.minimum) / (info.maximum - info.minimum));
}

juce::String withUnit (const juce::String& number, int row)
{
    return number + " " + parameterInfos[(size_t) row].unit;
}

// getDoubleValue returns 0 for text without a number, so this test is what tells a typed 0 from a
// word.
bool holdsNumber (const juce::String& text)
{
    return text.containsAnyOf ("0123456789");
}

// Ignores case and surrounding spaces. The result is the position in the list, which callers scale
// to a value, or -1 when no name fits.
int findName (const juce::String& text, const juce::StringArray& names)
{
    for (int i = 0; i < names.size(); ++i)
        if (text.trim().equalsIgnoreCase (names[i].trim()))
            return i;

    return -1;
}

juce::StringArray powerAmpModelNames()
{
    juce::StringArray names;
    for (const auto& model : powerAmpModels)
        names.add (model.name);
    return names;
}

juce::StringArray roomNameList()
{
    juce::StringArray names;
    for (const auto& name : roomNames)
        names.add (name);
    return names;
}
}

//==============================================================================
void KestrinProcess::createParameterObjects()
{
    // The objects must be added in index order, because notifyHostOfChangedValues looks them up by
    // the same index. The base class takes ownership of them.
    for (int index = 0; index < numHostParameters; ++index)
        addParameter (new HostParameter (*this, index));
}

const juce::String KestrinProcess::getName() const
{
    return "Kestrin Velmora";
}

int KestrinProcess::getNumParameters()
{
    return numHostParameters;
}

float KestrinProcess::getHostValue (int index) const
{
    if (! juce::isPositiveAndBelow (index, numHostParameters))
    {
        traceLog (2, "getParameter out of range");
        return 0.0f;
    }

    return mHostValues[(size_t) index].load (std::memory_order_relaxed);
}

float KestrinProcess::getParameter (int index)
{
    return getHostValue (index);
}

juce::String KestrinProcess::getHostParameterName (int index) const
{
    if (! juce::isPositiveAndBelow (index, numHostParameters))
        return {};

    const auto [line, row] = splitHostIndex (index);
    const auto& name = parameterInfos[(size_t) row].name;
    // Line numbers in names count from 0.
    return index < numGlobalRows ? name : name + " " + juce::String (line);
}

const juce::String KestrinProcess::getParameterName (int index)
{
    return getHostParameterName (index);
}

float KestrinProcess::getHostDefaultValue (int index) const
{
    if (! juce::isPositiveAndBelow (index, numHostParameters))
        return 0.0f;

    const auto [line, row] = splitHostIndex (index);

    // Pan starts hard to one side, alternating by line: even lines at 0 (left), odd lines at 1
    // (right).
    if (row == rowChannelPan)
        return line % 2 == 0 ? 0.0f : 1.0f;

    return parameterInfos[(size_t) row].normalisedDefault;
}

float KestrinProcess::getParameterDefaultValue (int index)
{
    return getHostDefaultValue (index);
}

bool KestrinProcess::isParameterAutomatable (int) const
{
    return true;
}

// One parameter can change others, through line links, the equalizer's mode and the reverb's room,
// so all are declared as meta parameters.
bool KestrinProcess::isMetaParameter (int) const
{
    return true;
}

// Rows of kind 2 belong to both modes, kind 1 only to the mode outside Quillet, and the remaining
// kind only to Quillet mode.
bool KestrinProcess::isRowInCurrentMode (int row) const
{
    switch (parameterInfos[(size_t) row].kind)
    {
        case 2:  return true;
        case 1:  return ! isQuilletMode();
        default: return isQuilletMode();
    }
}

int KestrinProcess::getParameterStepCount (int index)
{
    const auto row = splitHostIndex (juce::jlimit (0, numHostParameters - 1, index)).row;

    switch (row)
    {
        case rowMikingCabinet: return juce::AudioProcessor::getDefaultNumParameterSteps();   // chosen in thousandths
        case rowEqMode:        return 3;     // Guitar, Bass, Parametric at 0, 0.5 and 1
        case rowRevRoom:       return 10;    // rooms at k / 9, the last one shown as "Custom"
        case rowQuilletLevel:  return 128;   // read on the channel-volume scale
        default: break;
    }

    const auto& info = parameterInfos[(size_t) row];
    // Both ends of the range count, hence the extra one: -20 to 20 in steps of 0.5 gives 81.
    // Rounding absorbs the error of the division.
    return nearestInteger ((info.maximum - info.minimum) / info.step) + 1;
}

//==============================================================================
void KestrinProcess::setParameterFromHost (int index, float value)
{
    const auto previous = hostWriteIndex;
    hostWriteIndex = index;
    setParameter (index, value);
    hostWriteIndex = previous;
}

// Indices outside the range are ignored. Copies to linked lines go through applyParameter and not
// through this method, so two linked lines cannot keep sending a change back and forth.
void KestrinProcess::setParameter (int index, float value)
{
    if (! juce::isPositiveAndBelow (index, numHostParameters))
        return;

    if (! std::isfinite (value))
    {
        traceLog ("Err 808 setParameter %d: the value is not a finite number; the parameter keeps its value", index);
        flagHostValueChanged (index);   // the host learns the value kept
        return;
    }

    applyParameter (index, value);

    const auto [line, row] = splitHostIndex (index);
    const bool rowOfLine = index >= numGlobalRows;

    // Lines are linked in pairs 0/1, 2/3 and so on, and global rows fall under pair 0 by their
    // line number. In a linked pair, global rows and rows from rowChannelOnOff up are not copied,
    // and the method ends.
    if (mPairLinks[(size_t) (line / 2)])
    {
        if (! rowOfLine || row >= rowChannelOnOff)
            return;

        const int partner = line % 2 == 0 ? index + numLineRows : index - numLineRows;

        // An equal value needs no second application, except for the cabinet row, which is applied
        // to the partner each time.
        if (getHostValue (partner) != value || row == rowMikingCabinet)
            applyParameter (partner, value);
    }

    if (rowOfLine && mPowerAmpLinked && row >= rowPwAmpOnOff && row <= rowPwAmpCharacter)
    {
        // All active lines share one power amp setting while linked, so the stored value is
        // applied to each of the others.
        const auto source = getHostValue (index);

        for (int other = 0; other < getNumInstances(); ++other)
            if (other != line)
                applyParameter (numLineRows * other + row, source);
    }

    if (index < 283)
        traceLog (2, "    ~setParameter %d %g", index, (double) value);
}

void KestrinProcess::storeHostValue (int index, float value)
{
    // The exchange stores the value in any case and returns the old one; an unchanged value or the
    // host's own write raises no flag.
    if (mHostValues[(size_t) index].exchange (value, std::memory_order_relaxed) == value || index == hostWriteIndex)
        return;

    flagHostValueChanged (index);
}

void KestrinProcess::flagHostValueChanged (int index)
{
    // The single flag must be set before the common one: the release store makes it visible to a
    // reader that has acquired mAnyHostValueChanged.
    mHostValueChanged[(size_t) index].store (true, std::memory_order_relaxed);
    mAnyHostValueChanged.store (true, std::memory_order_release);
}

void KestrinProcess::notifyHostOfChangedValues()
{
    // The common flag is cleared before the scan, so a change that arrives during the scan raises
    // it again and is found by the next call at the latest. The value is read when it is sent, so
    // several changes between two calls go out as one message with the newest value.
    if (! mAnyHostValueChanged.exchange (false, std::memory_order_acquire))
        return;

    const auto& parameters = getParameters();

    for (int index = 0; index < numHostParameters; ++index)
        if (mHostValueChanged[(size_t) index].exchange (false, std::memory_order_relaxed))
            parameters[index]->sendValueChangedMessageToListeners (getHostValue (index));
}

// The host value is stored first, even for a line that is not active or a row that the current
// mode does not use. Such a value is kept but goes no further.
void KestrinProcess::applyParameter (int index, float value)
{
    if (index < numGlobalRows)
    {
        applyGlobalParameter (index, value);
        return;
    }

    storeHostValue (index, value);

    const auto [line, row] = splitHostIndex (index);

    if (line >= getNumInstances())
        return;

    switch (parameterInfos[(size_t) row].kind)
    {
        case 2: applyInstanceParameter (line, row, value); break;
        case 1: if (! isQuilletMode()) applyInstanceParameter (line, row, value); break;
        default: if (isQuilletMode()) applyQuilletMacro (line, row, value); break;
    }
}

void KestrinProcess::applyGlobalParameter (int index, float value)
{
    // An unchanged global value ends here, so the gains are recomputed only on a real change.
    if (getHostValue (index) == value)
        return;

    storeHostValue (index, value);

    const auto levelDb = (float) rowValue (index, value);

    switch (index)
    {
        case rowInVolume:
            mInputLevelDb = levelDb;
            // With the floor at -1000 dB, low levels keep their true gain instead of being cut to
            // silence earlier; -20 dB gives 0.1.
            mInputGain = juce::Decibels::decibelsToGain (levelDb, -1000.0f);
            break;
        case rowOutVolume:
            mOutputLevelDb = levelDb;
            mOutputGain = juce::Decibels::decibelsToGain (levelDb, -1000.0f);
            break;
        default:
            // Rounding sends 0.5 to 0, so the mode switches on only above one half, in agreement
            // with the text shown for this row.
            mQuilletMode = nearestInteger (value) != 0;
            break;
    }
}

void KestrinProcess::applyInstanceParameter (int line, int row, float value)
{
    // The audio value is stored before any module is told, since modules get little more than the
    // row number.
    mAudioParameters[(size_t) line][(size_t) row].store (value, std::memory_order_relaxed);

    // Outside Quillet mode, a row that belongs to Quillet mode alone does not touch the host value
    // here.
    if (isRowInCurrentMode (row) || isQuilletMode())
        storeHostValue (numLineRows * line + row, value);

    // These rows are handed over without the callback lock, so they must not fall through to the
    // part below.
    if (row >= rowMikingCabinet && row < rowMikingDryWet)
    {
        handSimulationRow (line, row);
        return;
    }

    // The audio thread itself (host automation inside the wrapper's process call) never runs
    // a block meanwhile, so it needs no lock; every other thread waits for the block to end.
    if (isAudioThread())
    {
        handInstanceParameterToModules (line, row, value);
        return;
    }

    const juce::ScopedLock lock (getCallbackLock());
    handInstanceParameterToModules (line, row, value);
}

bool KestrinProcess::isAudioThread() const noexcept
{
    return mAudioThread.load (std::memory_order_relaxed) == std::this_thread::get_id();
}

bool KestrinProcess::isMessageThread() const noexcept
{
    // A thread that runs the blocks and did not create the processor is told apart without
    // the framework's check, which locks.
    if (isAudioThread() && std::this_thread::get_id() != mCreationThread)
        return false;

    return juce::MessageManager::existsAndIsCurrentThread();
}

// Writes the delay, feedback and lowpass of the chosen room into rows 37 to 39, so the host sees
// them change. Preset rooms store hundredths, so 45 becomes 0.45; any room after the presets
// brings back the reverb's own custom values.
void KestrinProcess::applyRoomPresets (int line, float value)
{
    const int room = reverbRoomForValue (value);
    const int base = numLineRows * line;
    const auto& reverb = *mModules[(size_t) line].reverb;
    float delay = reverb.getCustomDelay(), feedback = reverb.getCustomFeedback(), lowpass = reverb.getCustomLowpass();

    if (room < ReverbModule::numPresetRooms)
    {
        const auto& preset = ReverbModule::getRoomPreset (room);
        delay = (float) preset.delay / 100.0f;
        feedback = (float) preset.feedback / 100.0f;
        lowpass = (float) preset.lowpass / 100.0f;
    }

    applyParameter (base + 37, delay);
    applyParameter (base + 38, feedback);
    applyParameter (base + 39, lowpass);
}

ParameterBlock KestrinProcess::getInstanceParameters (int instance) const
{
    // The block starts numLineRows * instance into mHostValues, so a row number can be used
    // directly as its offset.
    return ParameterBlock (mHostValues.data() + numLineRows * instance);
}

//==============================================================================
const juce::String KestrinProcess::getParameterText (int index)
{
    return getParameterTextForValue (index, getHostValue (index));
}

juce::String KestrinProcess::getParameterTextForValue (int index, float value) const
{
    if (! juce::isPositiveAndBelow (index, numHostParameters))
        return {};

    const auto row = splitHostIndex (index).row;
    const double v = value;

    switch (row)
    {
        case rowInVolume:
        case rowOutVolume:
        {
            const auto step = parameterInfos[(size_t) row].step;
            // The level snaps to the row's step before it is shown: with a step of 0.5, -12.34 is
            // -24.68 steps, rounds to -25 and reads -12.5.
            const auto level = nearestInteger (rowValue (row, v) / step) * step;
            return formatDisplayValue (level, 1) + " dB";
        }
        case rowQuilletMode: return v > 0.5 ? "Quillet" : "Simu";
        default: break;
    }

    return getLineRowText (splitHostIndex (index).line, row, value);
}

// The row groups are tested before the switch, and a row that neither covers is shown as a
// percentage. On/off needs more than one half, so exactly 0.5 reads "Off".
juce::String KestrinProcess::getLineRowText (int line, int row, float value) const
{
    const double v = value;

    if (isOnOffRow (row))
        return v > 0.5 ? "On" : "Off";

    if (isWholeNumberRow (row))
        return withUnit (juce::String (nearestInteger (rowValue (row, v))), row);

    // Table rows have 128 steps, 0 to 127, and the step selects the text.
    if (isTableTextRow (row))
        return withUnit (getParameterValueText (row, nearestInteger (v * 127.0)), row);

    switch (row)
    {
        case rowPwAmpModel:      return powerAmpModels[(size_t) powerAmpModelForValue (v)].name;
        case rowPwAmpCharacter:  return v > 0.5 ? "Pentode" : "Triode";
        case rowMikingCabinet:   return getCabinetNameForNumber (line, cabinetNumberForValue (v));
        case rowMikingMicrophone: return getMicRecord (line, microphoneSlotForValue (v)).name;
        case rowMikingFrontBack: return v > 0.5 ? "Back" : "Front";
        case rowEqMode:
        {
            // The mode values 0, 0.5 and 1 give 0, 1 and 3 here; 3 falls into the last case and
            // reads "Parametric".
            const auto mode = (int) (v * 3.0);
            return mode == 0 ? "Guitar" : mode == 1 ? "Bass" : "Parametric";
        }
        case rowRevRoom:         return roomNames[(size_t) reverbRoomForValue (v)];
        case rowChannelPan:
        {
            // Maps 0..1 to -63..63. The centre, 0.5, gives 0 and takes the "L" side, since only
            // positive values read "R".
            const auto x = v * 126.0 - 63.0;
            return juce::String (nearestInteger (x)) + (x > 0.0 ? " R" : " L");
        }
        default:
            return juce::String (nearestInteger (v * 100.0)) + " %";
    }
}

// Reverses the text methods above. Text that cannot be understood returns the current value, so a
// typing error changes nothing. The row is clamped so that an index out of range still selects a
// valid table entry.
float KestrinProcess::getParameterValueForText (int index, const juce::String& text) const
{
    const auto current = getHostValue (index);
    const auto row = splitHostIndex (juce::jlimit (0, numHostParameters - 1, index)).row;
    const auto number = text.trim().getDoubleValue();
    const bool numeric = holdsNumber (text);

    auto choose = [&] (const juce::StringArray& names, double scale) -> float
    {
        // Names are tried before numbers, so a name that contains digits is still found. The
        // position times the scale gives the value: "Bass" is 1 * 0.5 = 0.5. A plain number is
        // scaled the same way and limited to 0..1.
        const auto found = findName (text, names);
        if (found >= 0)
            return (float) (found * scale);
        return numeric ? (float) juce::jlimit (0.0, 1.0, number * scale) : current;
    };

    if (isOnOffRow (row))
        return choose ({ "Off", "On" }, 1.0);

    switch (row)
    {
        case rowInVolume:
        case rowOutVolume:        return numeric ? rowNormalised (row, number) : current;
        case rowQuilletMode:      return choose ({ "Simu", "Quillet" }, 1.0);
        case rowPwAmpModel:       return choose (powerAmpModelNames(), 1.0 / 8.0);
        case rowPwAmpCharacter:   return choose ({ "Triode", "Pentode" }, 1.0);
        case rowMikingCabinet:
        case rowMikingMicrophone: return current;   // names come with the cabinet lists
        case rowMikingFrontBack:  return choose ({ "Front", "Back" }, 1.0);
        case rowEqMode:           return choose ({ "Guitar", "Bass", "Parametric" }, 0.5);
        case rowRevRoom:          return choose (roomNameList(), 1.0 / 9.0);
        case rowChannelPan:
        {
            if (! numeric)
                return current;
            // The parsed number does not include the side letter, so the text goes along to
            // applyPanTextSign, and pan is scaled only after that.
            auto pan = number;
            applyPanTextSign (row, text.trim().trimCharactersAtEnd (" "), pan);
            return rowNormalised (row, pan);
        }
        default: break;
    }

    if (! numeric)
        return current;

    if (isWholeNumberRow (row))
        return rowNormalised (row, number);

    // The typed number is matched to a table step, and the step is stored as a fraction of 127.
    if (isTableTextRow (row))
        return (float) getParameterStepForValue (row, number) / 127.0f;

    // The remaining rows are percentages, so "50 %" gives 0.5 and anything above 100 ends at 1.
    return (float) juce::jlimit (0.0, 1.0, number / 100.0);
}
