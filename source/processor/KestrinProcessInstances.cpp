#include "processor/KestrinProcess.h"

#include "dsp/KestrinSimulationHP.h"

namespace
{
constexpr int numPairs = maxInstances / 2;
constexpr int firstLineRow = numGlobalRows;
constexpr int lastLineRow = numParameterRows - 1;

bool isLine (int line)
{
    return juce::isPositiveAndBelow (line, maxInstances);
}

bool isPair (int pair)
{
    return juce::isPositiveAndBelow (pair, numPairs);
}

// The row is counted from the start of the parameter table, global rows included, so callers pass
// rowChannelPan and the like without subtracting numGlobalRows. hostRow uses the same formula.
int hostIndex (int line, int row)
{
    return numLineRows * line + row;
}
}

void KestrinProcess::setNumInstances (int count, bool notify)
{
    const int target = juce::jlimit (1, maxInstances, count);

    if (target == getNumInstances())
        return;

    while (getNumInstances() < target)
        addInstance();

    while (getNumInstances() > target)
        removeLastInstance();

    if (notify && editorIsOpen())
        mEvents.postEvent (EventMessage::lineCountChanged, -1);
}

void KestrinProcess::addInstance()
{
    // The current count is also the index of the new slot, since lines are numbered from 0 without
    // gaps.
    const int line = getNumInstances();

    // A slot that was given up keeps nothing of its earlier use: no impulses of its own,
    // no cabinet entry and no reference still waiting for the library.
    setLineImpulses (line, {});
    dropPendingReference (line);
    setSelectedEntry (line, {});

    initialiseInstance (line);

    // Before the first prepare there is no rate to prepare at; prepareToPlay prepares every
    // line. The line's cabinet and microphone records follow its row 10 all the same.
    if (mPreparedSampleRate.load() > 0)
        prepareInstanceModules (line);
    else
        mModules[(size_t) line].simulation->selectCabinet();

    syncInstanceEntry (line);

    // The slot is set up before the lock is taken, and the count rises last, so a block that holds
    // the callback lock never meets a half-prepared line. The line starts switched off.
    const juce::ScopedLock lock (getCallbackLock());
    storeHostValue (hostIndex (line, rowChannelOnOff), 0.0f);
    mNumInstances = line + 1;
    updateSharedInputLines();
}

// Only the count drops; the modules stay, because renderInstances still runs the line for one
// block to fade it out. The lower limit of one line is kept by setNumInstances.
void KestrinProcess::removeLastInstance()
{
    const juce::ScopedLock lock (getCallbackLock());
    mNumInstances = getNumInstances() - 1;
    updateSharedInputLines();
}

bool KestrinProcess::isPairLinked (int pair) const
{
    return isPair (pair) && mPairLinks[(size_t) pair];
}

void KestrinProcess::setPairLinked (int pair, bool linked)
{
    if (isPair (pair))
        mPairLinks[(size_t) pair] = linked;
}

void KestrinProcess::syncLinkedPair (int pair, int sourceLine)
{
    if (! isPairLinked (pair))
        return;

    // The line that changed is copied onto its partner: for pair 2, source 5 goes to 4. A source
    // outside the pair makes the even line the model. The isLine check matters for -1, which
    // integer division would otherwise count as part of pair 0.
    if (sourceLine / 2 == pair && isLine (sourceLine))
        copyInstance (sourceLine, sourceLine % 2 == 0 ? sourceLine + 1 : sourceLine - 1, true);
    else
        copyInstance (2 * pair, 2 * pair + 1, true);
}

void KestrinProcess::copyInstance (int source, int destination, bool keepLevelAndPan)
{
    if (! isLine (source) || ! isLine (destination))
        return;

    // When level and pan are to be kept, the copy ends at rowChannelSolo and the later rows keep
    // the destination's values.
    const int lastRow = keepLevelAndPan ? rowChannelSolo : lastLineRow;
    const auto entry = getInstanceCabEntry (source);

    // Row 10 numbers the line's own impulses too, so the list travels before the rows.
    setLineImpulses (destination, getLineImpulses (source));
    copyPendingReference (source, destination);

    for (int row = firstLineRow; row <= lastRow; ++row)
        applyParameter (hostIndex (destination, row), getHostValue (hostIndex (source, row)));

    // Set after the rows, so the copied entry is the one that stands at the end.
    setInstanceCabEntry (entry, destination);
}

void KestrinProcess::copyInstanceToClipboard (int line)
{
    if (! isLine (line))
        return;

    for (int row = firstLineRow; row <= lastLineRow; ++row)
        mClipboard[(size_t) (row - firstLineRow)] = getHostValue (hostIndex (line, row));

    mClipboardImpulses = getLineImpulses (line);
    mClipboardEntry = getInstanceCabEntry (line);
    // Cleared first, so a reference from an earlier copy is not pasted with a line that waits for
    // nothing.
    mClipboardReference = {};
    {
        const std::lock_guard<std::mutex> lock (mReferenceLock);
        for (const auto& [pendingLine, reference] : mPendingReferences)
            if (pendingLine == line)
                mClipboardReference = reference;
    }
    mClipboardFilled = true;
}

// Does nothing until a line has been copied. As in copyInstance, the impulses go in before the
// rows that number them, and the cabinet entry follows.
void KestrinProcess::pasteInstance (int line)
{
    if (! isLine (line) || ! mClipboardFilled)
        return;

    setLineImpulses (line, mClipboardImpulses);

    for (int row = firstLineRow; row <= lastLineRow; ++row)
        applyParameter (hostIndex (line, row), mClipboard[(size_t) (row - firstLineRow)]);

    setInstanceCabEntry (mClipboardEntry, line);

    // A cabinet the copied line was still waiting for: the pasted line waits for it too, or
    // loads it now that the library is there.
    dropPendingReference (line);

    if (mClipboardReference.isNotEmpty())
        loadInstanceCabinet (line, mClipboardReference,
                             mClipboardReference.endsWith (cabinetDataExtension));
}

juce::Array<CabInfo> KestrinProcess::getLineImpulses (int line) const
{
    const std::lock_guard<std::mutex> lock (mLibraryLock);
    return mUserImpulseFolder.getList (line);
}

void KestrinProcess::setLineImpulses (int line, const juce::Array<CabInfo>& impulses)
{
    const std::lock_guard<std::mutex> lock (mLibraryLock);
    mUserImpulseFolder.setList (line, impulses);
}

void KestrinProcess::dropPendingReference (int line)
{
    const std::lock_guard<std::mutex> lock (mReferenceLock);
    mPendingReferences.removeIf ([line] (const auto& pending) { return pending.first == line; });
}

void KestrinProcess::copyPendingReference (int source, int destination)
{
    // Copying a line onto itself would otherwise drop the very reference that is to be copied.
    if (source == destination)
        return;

    // This call locks mReferenceLock itself, and a std::mutex cannot be locked twice by the same
    // thread, so it has to finish before the lock below is taken. If the source waits for nothing,
    // the destination ends up waiting for nothing either.
    dropPendingReference (destination);
    const std::lock_guard<std::mutex> lock (mReferenceLock);

    for (int i = mPendingReferences.size(); --i >= 0;)
        if (mPendingReferences.getReference (i).first == source)
        {
            mPendingReferences.add ({ destination, mPendingReferences.getReference (i).second });
            break;
        }
}

void KestrinProcess::resetInstancePair (int pair)
{
    if (! isPair (pair))
        return;

    const int even = 2 * pair;
    const int odd = even + 1;

    for (int row = firstLineRow; row <= lastLineRow; ++row)
    {
        float evenValue = parameterInfos[(size_t) row].normalisedDefault;
        float oddValue = evenValue;

        // The pair is spread fully: by panGains, 0 puts the even line on the left and 1 puts the
        // odd line on the right.
        if (row == rowChannelPan)
        {
            evenValue = 0.0f;
            oddValue = 1.0f;
        }
        else if (mPowerAmpLinked && pair >= 1 && row <= rowPwAmpCharacter)
        {
            evenValue = getHostValue (hostIndex (even - 2, row));
            oddValue = getHostValue (hostIndex (odd - 2, row));
        }

        applyParameter (hostIndex (even, row), evenValue);
        applyParameter (hostIndex (odd, row), oddValue);
    }

    // The default cabinet replaces any cabinet the lines still wait for.
    dropPendingReference (even);
    dropPendingReference (odd);
}

void KestrinProcess::setPowerAmpLinked (bool linked, bool resend)
{
    mPowerAmpLinked = linked;
    // findSharedInputLine depends on the link flag, so the choice is renewed even when nothing is
    // resent.
    updateSharedInputLines();

    if (! linked || ! resend)
        return;

    const auto& parameters = getParameters();

    for (int row = rowPwAmpOnOff; row <= rowPwAmpCharacter; ++row)
    {
        const int index = hostIndex (mCurrentInstance, row);
        // The value is unchanged; sending it again notifies the host of the current line's power
        // amp rows.
        parameters[index]->setValueNotifyingHost (getHostValue (index));
    }
}

int KestrinProcess::findSharedInputLine (int side) const
{
    const int count = getNumInstances();

    if (side == 1 && count <= 1)
        return 0;

    int first = -1;
    for (int line = side; line < count && first < 0; line += 2)
        if (hostRow (line, rowChannelOnOff) != 0.0f)
            first = line;

    // No line on this side is on, so the last one is taken: with 5 lines that is 4 for side 0 and
    // 3 for side 1.
    if (first < 0)
        first = side + 2 * ((count - 1 - side) / 2);

    if (mPowerAmpLinked)
        return first;

    for (int line = first; line < count; line += 2)
        if (hostRow (line, rowPwAmpOnOff) == 0.0f)
            return line;

    return first;
}

void KestrinProcess::updateSharedInputLines()
{
    mSharedInputLine[0] = findSharedInputLine (0);
    mSharedInputLine[1] = findSharedInputLine (1);
}
