#include "processor/KestrinProcess.h"

#include "dsp/BuiltInCabinets.h"
#include "dsp/ImpulseThread.h"
#include "dsp/KestrinSimulationHP.h"
#include "library/FactoryCabInfo.h"
#include "foundation/SharedGlobals.h"

void KestrinProcess::loadInstanceCabinet (int line, const juce::String& reference, bool)
{
    if (juce::isPositiveAndBelow (line, maxInstances))
        mCabinetPath[(size_t) line] = reference;
}

juce::String KestrinProcess::getCabinetReference (int line) const
{
    const auto& stored = mCabinetPath[(size_t) line];

    if (stored.isNotEmpty())
        return stored;

    return juce::File (gSharedCabinetsFolder.get()).getChildFile (juce::String (cabinetDataExtension)).getFullPathName();
}

juce::String KestrinProcess::firstBuiltInCabinetName() const
{
    return gaBuiltInCabinets.isEmpty() ? juce::String() : gaBuiltInCabinets.getReference (0).name;
}

juce::Array<CabInfo> gaBuiltInCabinets;

void KestrinProcess::makeBuiltInCabinets()
{
    if (gaBuiltInCabinets.isEmpty())
        for (const auto& cabinet : getBuiltInCabinets())
            gaBuiltInCabinets.add (makeFactoryCabInfo (cabinet.name));

    const std::lock_guard<std::mutex> lock (mLibraryLock);
    mLibrary = gaBuiltInCabinets;
}

std::unique_ptr<KestrinSimulationHP> KestrinProcess::createSimulation (int line)
{
    auto simulation = std::make_unique<KestrinSimulationHP> (*this, getInstanceParameters (line), line);
    auto* receiver = simulation.get();

    simulation->setImpulseSource (std::make_unique<ImpulseThread> (
        [receiver] (const ImpulseReadyMessage& message) { receiver->handleMessage (message); },
        [this] { return getHostSampleRate(); }));

    return simulation;
}

bool KestrinProcess::isCabinetLibraryReady() const
{
    return mLibraryReady.load();
}

int KestrinProcess::getLibraryCabinetCount() const
{
    const std::lock_guard<std::mutex> lock (mLibraryLock);
    return mLibrary.size();
}

bool KestrinProcess::getLibraryCabinet (int index, CabInfo& cabinet) const
{
    const std::lock_guard<std::mutex> lock (mLibraryLock);

    if (! juce::isPositiveAndBelow (index, mLibrary.size()))
        return false;

    cabinet = mLibrary.getReference (index);
    return true;
}

int KestrinProcess::getLineImpulseCount (int) const
{
    return 0;
}

bool KestrinProcess::getLineImpulse (int, int, CabInfo&) const
{
    return false;
}

void KestrinProcess::cabinetLoaded (int line, const CabInfo& cabinet)
{
    if (! juce::isPositiveAndBelow (line, maxInstances))
        return;

    mCabinets[(size_t) line] = cabinet;
    mCabinetPath[(size_t) line] = cabinet.dataFile;
}

void KestrinProcess::cabinetNotFound (int line)
{
    if (editorIsOpen() && line == mCurrentInstance)
        mEvents.postEvent (EventMessage::currentCabinetChanged, line);
}

int KestrinProcess::getLineCabinetType (int line) const
{
    return juce::jlimit (0, 2, mCabinets[(size_t) line].kind);
}
