/*
 * Builds and tears down the plug-in's processor, writes its log header, drives its two timers and
 * supplies the scope guards that suspend audio or mark a restore. Construction follows a fixed
 * order: shared data and folders, then the log, then default values, then the line modules, and
 * the notification timer last. The instance count and the live list are shared by the processors
 * of one process. Opening an editor only queues a view switch, which the timer callback carries
 * out later on the message thread.
 */
#include "processor/KestrinProcess.h"

#include "editor/MainInterface.h"
#include "foundation/PlatformFolders.h"
#include "foundation/SharedGlobals.h"
#include "foundation/SseLevel.h"
#include "foundation/Utilities.h"
#include "library/StoreServers.h"

#include <cmath>

int giNumOfInstancesRunning = 0;
std::list<KestrinProcess*> glLiveProcessors;

namespace
{
constexpr const char* versionText = KESTRIN_VERSION_TEXT;
constexpr const char* separatorLine = "*********************************************";
constexpr const char* storeConfigFileName = "StoreConfig.xml";

/** SSE is forced off by this variable, so tests can run the plain code paths. */
constexpr const char* plainDspVariable = "KESTRIN_PLAIN_DSP";

juce::String wrapperFormatName (juce::AudioProcessor::WrapperType type)
{
    switch (type)
    {
        case juce::AudioProcessor::wrapperType_VST:         return "VST";
        case juce::AudioProcessor::wrapperType_VST3:        return "VST3";
        case juce::AudioProcessor::wrapperType_AudioUnit:   return "AU";
        case juce::AudioProcessor::wrapperType_AudioUnitv3: return "AU3";
        case juce::AudioProcessor::wrapperType_AAX:         return "AAX";
        case juce::AudioProcessor::wrapperType_Standalone:  return "StandAlone";
        default:                                            return {};
    }
}

juce::String orDefault (const juce::String& text, const char* fallback)
{
    return text.isEmpty() ? juce::String (fallback) : text;
}

void readVersionNumbers()
{
    const auto parts = juce::StringArray::fromTokens (versionText, ".", "");

    if (parts.size() == 3 || parts.size() == 4)
    {
        giVersionMajor = parts[0].getIntValue();
        giVersionMinor = parts[1].getIntValue();
        giVersionRevision = parts[2].getIntValue();
    }
}

void createReportedFolder (const juce::String& path)
{
    const juce::File folder (path);

    if (! folder.isDirectory() && ! createFolderForOwner (folder))
        traceLog ("Writing error in the directory '%s'!", folder.getFileName().toRawUTF8());
}
}

//==============================================================================
KestrinProcess::KestrinProcess()
    : juce::AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                             .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    createParameterObjects();

    // The count rises only further down, so it is still 0 here for the first processor and for one
    // made after all others are gone.
    if (giNumOfInstancesRunning == 0)
        StoreServers::create();

    glLiveProcessors.push_back (this);
    makeBuiltInCabinets();
    traceLevel = 0;

    readVersionNumbers();
    ++giNumOfInstancesRunning;
    mPackedVersion = packVersion (giVersionMajor, giVersionMinor, giVersionRevision);

    // Any non-empty value of the variable, even "0", gives level 0.
    giSSELevel = juce::SystemStats::getEnvironmentVariable (plainDspVariable, {}).isEmpty() ? getSseLevel() : 0;

    setUpFolders();

    mLogSession = std::make_unique<TraceLogSession> (juce::File (gPluginFolder.get()).getChildFile (logFileName));
    writeLogHeader();

    createReportedFolder (gUsersFolder.get());
    createReportedFolder (juce::File (gMakerFolder.get()).getChildFile ("Common Files").getFullPathName());

    readServerConfiguration();

    // The defaults must be stored before rowQuilletMode is read back below, as the value array has
    // no initialiser of its own.
    setParameterDefaults();

    for (auto& missing : mCabinetMissing)
        missing.store (true);

    for (int line = 0; line < getNumInstances(); ++line)
        createInstanceModules (line);

    chooseDefaultGuiScale();
    mMainTreatment = std::make_unique<MainTreatment> (*this);
    // Rounds to the nearest whole number, halves to even in the default rounding mode: 0.5 becomes
    // 0 and is off, 0.6 becomes 1 and is on.
    mQuilletMode = std::nearbyint (getHostValue (rowQuilletMode)) != 0.0f;
    loadConfigFile();
    applyGuiSizeFromEnvironment();

    logPluginFolderContents();
    joinCabinetLibrary();

    // Made now, so the impulse threads only ever copy it (postImpulseUpdated).
    masterReference.getSharedPointer (this);

    suspendProcessing (true);
    startTimer (hostNotificationTimer, 20);
}

KestrinProcess::~KestrinProcess()
{
    // Leaving the list and stopping both timers comes first, so that neither the list nor a tick
    // leads to a processor whose modules are going.
    glLiveProcessors.remove (this);
    stopTimer (viewSwitchTimer);
    stopTimer (hostNotificationTimer);

    traceLog (1, "~KestrinProcess");
    leaveCabinetLibrary();

    // Emptying the slots here frees the modules while the other members still exist; left to the
    // member destructors, they would outlive the members declared after them.
    for (auto* slots : { &mModules, &mReleasedModules })
        for (auto& modules : *slots)
            modules = LineModules();

    if (--giNumOfInstancesRunning == 0)
    {
        giUserIrOffset = 1;
        gaBuiltInCabinets.clear();
    }

    mMainTreatment.reset();
    mLogSession.reset();
    masterReference.clear();
}

void KestrinProcess::setUpFolders()
{
    computeSharedFolders();
    makeWritableForOwner (juce::File (gMakerFolder.get()), true);
}

void KestrinProcess::writeLogHeader()
{
    using juce::SystemStats;

    const auto buildDate = juce::Time::getCompilationDate().toString (true, true, true, false);
    const juce::PluginHostType host;
    const auto hostDescription = juce::String (host.getHostDescription());

    traceLog ("Kestrin Velmora v %s", versionText);
    traceLog ("Build Date %s", buildDate.toRawUTF8());
    traceLog ("%s", separatorLine);
    traceLog ("Operating System name : %s (%s)", SystemStats::getOperatingSystemName().toRawUTF8(), "64-bit");
    traceLog ("Computer name : %s", SystemStats::getComputerName().toRawUTF8());
    traceLog ("CPU %s %s %i (%i) %i MHz", SystemStats::getCpuVendor().toRawUTF8(),
              SystemStats::getCpuModel().trim().toRawUTF8(), SystemStats::getNumPhysicalCpus(),
              SystemStats::getNumCpus(), SystemStats::getCpuSpeedInMegahertz());
    traceLog ("RAM size: %i", SystemStats::getMemorySizeInMegabytes());
    traceLog ("Language %s %s %s", SystemStats::getDisplayLanguage().toRawUTF8(),
              orDefault (SystemStats::getUserRegion(), "US").toRawUTF8(),
              orDefault (SystemStats::getUserLanguage(), "en").toRawUTF8());
    traceLog ("%s", separatorLine);
    traceLog ("Format : %s (64)", wrapperFormatName (wrapperType).toRawUTF8());
    traceLog ("Location: %s", currentModuleFile().getFullPathName().toRawUTF8());
    traceLog ("Host name : %s", hostDescription.toRawUTF8());
    // Already includes this processor: the constructor raises the count before it writes the
    // header.
    traceLog ("Num of instances running : %i", giNumOfInstancesRunning);
    traceLog ("Host path : %s", juce::PluginHostType::getHostPath().toRawUTF8());
    traceLog ("Host type : %s", hostDescription.toRawUTF8());
    traceLog ("%s", separatorLine);
}

void KestrinProcess::readServerConfiguration()
{
    // Set first, so that each early return below leaves the default server in place.
    setServerUrl (defaultStoreServer());

    const auto file = currentModuleFile().getSiblingFile (storeConfigFileName);

    if (! file.existsAsFile())
        return;

    const auto root = parseXmlFile (file, "Store configuration", maxSmallDocumentBytes);
    const auto* server = root != nullptr ? root->getChildByName ("store-server") : nullptr;

    if (server == nullptr)
        return;

    setServerUrl (server->getAllSubText());
    const auto parameters = server->getStringAttribute ("url-extra-parameters");
    const auto url = gServerUrl.get();

    if (parameters.isEmpty())
        traceLog ("   Custom Store server configuration: %s", url.toRawUTF8());
    else
        traceLog ("   Custom Store server configuration: %s with params:%s", url.toRawUTF8(), parameters.toRawUTF8());
}

void KestrinProcess::setParameterDefaults()
{
    for (int index = 0; index < numHostParameters; ++index)
        mHostValues[(size_t) index].store (getHostDefaultValue (index));

    for (auto& block : mAudioParameters)
        for (int row = 0; row < numParameterRows; ++row)
            block[(size_t) row].store (parameterInfos[(size_t) row].normalisedDefault);

    mInputGain = mOutputGain = 1.0f;
    mInputLevelDb = mOutputLevelDb = 0.0f;
}

void KestrinProcess::chooseDefaultGuiScale()
{
    mGuiScale = 0.5f;
    mGuiSizeIndex = 0;

    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();

    // Both sizes must be reached: a user area of 1920 x 1040 gets 0.75, one of 1600 x 1200 is too
    // narrow and keeps 0.5, as does a machine without a display.
    if (display != nullptr && display->userArea.getWidth() >= 1660 && display->userArea.getHeight() >= 950)
    {
        mGuiScale = 0.75f;
        mGuiSizeIndex = 1;
    }

    mUpdateAlerts = true;
}

void KestrinProcess::logPluginFolderContents()
{
    if (traceLevel <= 0)
        return;

    traceLog (1, "Plugins list - start");

    for (const auto& entry : juce::RangedDirectoryIterator (currentModuleFile().getParentDirectory(), false, "*",
                                                            juce::File::findFiles))
        traceLog (1, "%s", entry.getFile().getFileName().toRawUTF8());

    traceLog (1, "Plugins list - end");
}

void KestrinProcess::initialiseInstance (int instance)
{
    const int base = numLineRows * instance;
    const int first = instance == 0 ? 0 : base + numGlobalRows;

    for (int index = first; index < base + numGlobalRows + numLineRows; ++index)
        mHostValues[(size_t) index].store (getHostDefaultValue (index));

    for (int row = 0; row < numParameterRows; ++row)
        mAudioParameters[(size_t) instance][(size_t) row].store (parameterInfos[(size_t) row].normalisedDefault);

    createInstanceModules (instance);
}

//==============================================================================
juce::AudioProcessorEditor* KestrinProcess::createEditor()
{
    auto* shell = new MainInterface (*this);
    // The shell is recorded before the switch is requested, because the timer callback switches no
    // view without it. The caller owns the returned editor.
    mEditorShell = shell;
    requestViewSwitch();
    return shell;
}

void KestrinProcess::addImpulseUpdatedListener (ImpulseUpdatedListener* listener)
{
    mImpulseUpdatedListeners.push_back (listener);
}

void KestrinProcess::removeImpulseUpdatedListener (ImpulseUpdatedListener* listener)
{
    mImpulseUpdatedListeners.remove (listener);
}

void KestrinProcess::notifyImpulseUpdated (int line)
{
    // A listener must not remove itself from inside the callback: that would erase the list node
    // this loop stands on.
    for (auto* listener : mImpulseUpdatedListeners)
        listener->impulseUpdated (line);
}

void KestrinProcess::requestViewSwitch()
{
    // Further requests join the one under way; restarting the timer would push the switch back by
    // another 100 ms.
    if (mViewSwitchPending)
        return;

    mViewSwitchPending = true;
    startTimer (viewSwitchTimer, 100);
}

void KestrinProcess::showNotice (const juce::String& title, const juce::String& text)
{
    traceLog ("Warning 803 %s: %s", title.toRawUTF8(), text.toRawUTF8());

    if (juce::MessageManager::existsAndIsCurrentThread()
        && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text, "OK");
}

void KestrinProcess::editorShellClosed (MainInterface& shell)
{
    // The pointer is cleared only if it still names this shell, so an old editor that closes after
    // a new one opened leaves the new one registered. The exchange overwrites expected on failure,
    // hence the local copy.
    auto* expected = &shell;
    mEditorShell.compare_exchange_strong (expected, nullptr);
}

void KestrinProcess::timerCallback (int timerId)
{
    if (timerId == hostNotificationTimer)
    {
        // Only tries the lock, so the message thread does not wait here for a restore or
        // prepareToPlay on a host thread; the next tick, 20 ms later, tries again.
        const std::unique_lock<std::recursive_mutex> noHostCall (mHostCallLock, std::try_to_lock);

        if (! noHostCall.owns_lock())
            return;

        notifyHostOfChangedValues();
        handPendingSimulationRows();
        deleteReleasedModules();
        flushTraceLog();
        return;
    }

    auto* shell = mEditorShell.load();

    // Without a shell the pending flag and the timer stay as they are, so the switch is tried
    // again after another 100 ms.
    if (timerId != viewSwitchTimer || ! mViewSwitchPending || shell == nullptr)
        return;

    mViewSwitchPending = false;
    stopTimer (viewSwitchTimer);
    mCurrentView = isQuilletMode() ? 1 : 0;
    shell->setView (mCurrentView);
}

//==============================================================================
ScopedProcessingSuspender::ScopedProcessingSuspender (KestrinProcess& processor)
    : mProcessor (processor), mWasSuspended (processor.isSuspended())
{
    // The earlier state was read before this call, so guards may nest: an inner one remembers true
    // and leaves audio suspended until the outer one ends.
    mProcessor.suspendProcessing (true);
}

ScopedProcessingSuspender::~ScopedProcessingSuspender()
{
    mProcessor.suspendProcessing (mWasSuspended);
}

// Members initialise in declaration order, so the lock is held before the old flag is read. The
// mutex is recursive, so a nested guard on the same thread does not block.
ScopedRestoringFlag::ScopedRestoringFlag (KestrinProcess& processor)
    : mProcessor (processor), mHold (processor.mHostCallLock), mWasRestoring (processor.mRestoring)
{
    mProcessor.mRestoring = true;
}

ScopedRestoringFlag::~ScopedRestoringFlag()
{
    // Runs before mHold is destroyed, so the flag changes back while the lock is still held.
    mProcessor.mRestoring = mWasRestoring;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KestrinProcess();
}
