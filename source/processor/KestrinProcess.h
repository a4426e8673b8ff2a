#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "foundation/AsyncEventHandler.h"
#include "foundation/DefinitionTables.h"
#include "foundation/ParameterBlock.h"
#include "foundation/SettingsFile.h"
#include "foundation/SyncEventHandler.h"
#include "foundation/TraceLog.h"
#include "library/CabListEntry.h"
#include "library/CblListThread.h"
#include "library/ConnectThread.h"
#include "library/DownloadUpdateThread.h"
#include "library/FilterThread.h"
#include "library/UserImpulseFolder.h"
#include "processor/ResamplingStage.h"
#include "dsp/ChainContext.h"
#include "dsp/SimulationHost.h"
#include "processor/ImpulseUpdatedListener.h"
#include "processor/MainTreatment.h"
#include "processor/PresetDialogs.h"
#include "processor/PresetHost.h"
#include "dsp/EqualizerLanes.h"
#include "dsp/CompressorLanes.h"
#include "dsp/ReverbLanes.h"
#include "dsp/ExciterLanes.h"
#include "dsp/PowerAmpLanes.h"
#include "dsp/SampleDelay.h"

#include <array>
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

class MainInterface;

/** One microphone of a line's cabinet, as the editors show it. */
struct MicRecord
{
    int code = -1;
    juce::String name, name2, text3;
    int type = 3;
};

/** A cabinet that a project or preset names and the machine does not have. */
struct CabinetWarning
{
    juce::String name;
    int kind = 0;   // 1 user impulse file, 2 library cabinet
};
class PowerAmpModule;
class KestrinSimulationHP;
class EqualizerModule;
class ExciterModule;
class CompressorModule;
class ReverbModule;

/** The plug-in's audio processor: its cabinet lines, parameter values and audio path. */
class KestrinProcess : public juce::AudioProcessor,
                       public ChainContext,
                       public SimulationHost,
                       public CblListThread::Listener,
                       public DownloadUpdateThread::Listener,
                       public ConnectThread::Listener,
                       public FilterThread::Owner,
                       public FilterThread::Listener,
                       public SyncEventHandler::Listener,
                       public PresetHost,
                       private juce::MultiTimer
{
public:
    KestrinProcess();
    ~KestrinProcess() override;

    //==============================================================================
    // Host parameters
    const juce::String getName() const override;
    int getNumParameters() override;
    const juce::String getParameterName (int index) override;
    float getParameter (int index) override;
    const juce::String getParameterText (int index) override;
    float getParameterDefaultValue (int index) override;
    void setParameter (int index, float value) override;
    bool isParameterAutomatable (int index) const override;
    bool isMetaParameter (int index) const override;

    float getHostValue (int index) const override;
    float getHostDefaultValue (int index) const;
    juce::String getHostParameterName (int index) const;
    /** A host write through the index's parameter object. */
    void setParameterFromHost (int index, float value);

    /** The host text of a host index for any normalised value. */
    juce::String getParameterTextForValue (int index, float value) const;
    /** The normalised value that a typed text stands for; the current value when it reads as nothing. */
    float getParameterValueForText (int index, const juce::String& text) const;
    /** Number of positions a host index can take. */
    static int getParameterStepCount (int index);

    void applyParameter (int index, float value);
    void applyInstanceParameter (int line, int row, float value);
    bool isQuilletMode() const { return mQuilletMode.load(); }
    /** Switches the editor mode, converting the settings both ways (unless unchanged and not forced). */
    void setQuilletMode (bool quillet, bool force) override;
    /** The conversion of the settings that entering (true) or leaving (false) the Quillet mode makes. */
    void applyQuilletMode (bool quillet);
    bool isRowInCurrentMode (int row) const;

    //==============================================================================
    // Audio path
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void reset() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) override;

    void prepareInstanceModules (int instance);
    /** Every module of a line but its cabinet stage re-reads all its rows. */
    void updateChainModules (int instance);
    /** After a restore into a prepared object, the modules of every line re-read the host
        values, whatever the mode. */
    void handAllRowsToModules();
    void resetModuleStates();
    void renderInstances (juce::AudioBuffer<float>& buffer, int numSamples);
    const float* getRampTable() const noexcept override;

    void addImpulseUpdatedListener (ImpulseUpdatedListener* listener);
    void removeImpulseUpdatedListener (ImpulseUpdatedListener* listener);

    //==============================================================================
    // What the cabinet simulations ask of their processor
    int getHostSampleRate() const override;
    int getHostBlockSize() const override;
    void setCabinetMissing (int line, bool missing) override;
    void postImpulseUpdated (int line) override;
    bool isOverloadUsedByAnyLine() const override;
    bool isCabinetLibraryReady() const override;
    int getLibraryCabinetCount() const override;
    bool getLibraryCabinet (int index, CabInfo& cabinet) const override;
    int getLineImpulseCount (int line) const override;
    bool getLineImpulse (int line, int index, CabInfo& cabinet) const override;
    void cabinetLoaded (int line, const CabInfo& cabinet) override;
    void cabinetNotFound (int line) override;
    void updateMeters (int point, const juce::AudioBuffer<float>& buffer);
    float getAndResetMeter (int meter);
    bool isProcessingStarted() const { return mProcessingStarted.load(); }

    static int getLatencyForRate (double sampleRate);

    //==============================================================================
    // Lifecycle and instances
    void initialiseInstance (int instance);
    int getNumInstances() const override { return mNumInstances.load(); }
    ParameterBlock getInstanceParameters (int instance) const;

    void setNumInstances (int count, bool notify) override;
    void addInstance();
    void removeLastInstance();
    bool isPairLinked (int pair) const override;
    void setPairLinked (int pair, bool linked) override;
    void syncLinkedPair (int pair, int sourceLine);
    void copyInstance (int source, int destination, bool keepLevelAndPan);
    void copyInstanceToClipboard (int line);
    void pasteInstance (int line);
    void resetInstancePair (int pair);
    void setPowerAmpLinked (bool linked, bool resend) override;
    bool isPowerAmpLinked() const override { return mPowerAmpLinked; }
    void updateSharedInputLines();
    /** The line whose input spectra the other lines of a side reuse: side 0 even, 1 odd. */
    int getSharedInputLine (int side) const { return mSharedInputLine[(size_t) side]; }
    AsyncEventHandler& getEventHandler() { return mEvents; }

    /** Covers the longest reverb decay while any line's reverb is on, so hosts never cut it off. */
    double getTailLengthSeconds() const override;

    void dumpParameters() const;
    /** Asks for a file and copies the log there, with a parameter dump appended. */
    void saveLogFile();
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    //==============================================================================
    // State
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    juce::MemoryBlock writeExtraStateXml() const;
    void readExtraStateXml (const juce::MemoryBlock& extra);
    bool isRestoring() const override { return mRestoring; }

    //==============================================================================
    // Cabinet selection
    /** Restores a line's cabinet from a stored reference: a cabinet data path or a user impulse path. */
    void loadInstanceCabinet (int line, const juce::String& reference, bool isCabinet) override;
    /** The reference the state stores for a line's cabinet. */
    juce::String getCabinetReference (int line) const;
    /** The kind of a line's selected cabinet entry: 0 guitar, 1 bass, 2 user impulse. */
    int getLineCabinetType (int line) const;
    MicRecord getMicRecord (int line, int microphone) const;
    /** Line -1 is the current line; 20 or more is line 0. */
    CabListEntry getInstanceCabEntry (int line) const;
    void setInstanceCabEntry (const CabListEntry& entry, int line);
    void syncInstanceEntry (int line);
    void notifyCabinetChanged (int line);
    /** The name that row 10's cabinet number selects for a line: a library cabinet, else the line's own impulse. */
    juce::String getCabinetNameForNumber (int line, int number) const;

    /** The reference saved for a line: its library cabinet's data file, or its user impulse file. */
    juce::File getInstanceCabinetFile (int line) const;
    /** Opens the folder chooser; a chosen folder is saved, handed to the filter thread and rescanned. */
    void chooseUserImpulseFolder();
    /** What a chosen folder does: saves it, gives the filter thread the folder and
        the profile's favourites for a full pass, and rescans the lines' lists. */
    void useChosenUserImpulseFolder (const juce::String& folder);
    void rescanUserImpulses();
    /** Changes the user-impulse alignment for every live processor. */
    void setUserIrOffset (int mode);
    void recomputeUserImpulses();
    /** The current line's user impulse as 200 points for the editors; null for a library cabinet. */
    const int* getImpulseCurve();

    static juce::String getCabinetWarningText (const CabinetWarning& warning);
    CabinetWarning getFirstCabinetWarning() const;
    void popCabinetWarning();
    void clearCabinetWarnings();

    void cblListThreadFinished() override;
    void downloadUpdateThreadFinished() override;
    /** Worker thread: hands the connectivity test's answer to the editors as event 3. */
    void connectionResult() override;
    void filterThreadFinished (FilterThread* thread) override;
    void handleSyncEvent() override;
    FilterThread& getFilterThread() { return mFilterThread; }

    //==============================================================================
    // What the preset manager asks of its processor
    CabinetSelection getInstanceCabinet (int instance) const override;
    CabinetEntry getFirstLibraryCabinet() const override;
    CabinetEntry getFirstUserImpulse (int instance) const override;
    void setHostParameter (int index, float value) override;
    void setImpulseUpdatesSuspended (int instance, bool shouldSuspend) override;
    juce::String findCabinetFile (bool userImpulse, const juce::String& name, const juce::String& path) override;
    bool isProcessingSuspended() const override { return isSuspended(); }
    void setProcessingSuspended (bool shouldSuspend) override { suspendProcessing (shouldSuspend); }
    void setRestoring (bool restoring) override { mRestoring = restoring; }
    void showPresetWarning (const juce::String& title, const juce::String& text) override;
    void launchSaveChooser (const juce::String& title, const juce::File& start,
                            const juce::String& pattern, FileChosen onChosen) override;
    void launchFolderChooser (const juce::String& title, const juce::File& start, FileChosen onChosen) override;
    MainTreatment& getPresetManager() { return *mMainTreatment; }

    //==============================================================================
    // Editor
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    void editorShellClosed (MainInterface& shell);
    float getGuiScale() const { return mGuiScale; }
    bool getUpdateAlerts() const { return mUpdateAlerts; }
    /** Stores whether update alerts appear and writes the settings file. */
    void setUpdateAlerts (bool enabled)
    {
        mUpdateAlerts = enabled;
        saveConfigFile();
    }

    //==============================================================================
    // Settings file
    void loadConfigFile();
    void saveConfigFile();
    SettingsFile::Values currentSettings() const;

private:
    friend class ScopedProcessingSuspender;
    friend class ScopedRestoringFlag;
    friend class SimulationInterface;   // reads and writes the line and scale fields in place
    friend class QuilletEditor;         // reads the library thread and writes the scale fields in place
    friend class KestrinMixerEditor;
    friend class UpdateCheckNotices;    // reads the library thread for the update check

    void createParameterObjects();
    void setParameterDefaults();
    void storeHostValue (int index, float value);
    /** Lock-free: the processor's timer tells the host the index's value. */
    void flagHostValueChanged (int index);
    void notifyHostOfChangedValues();
    void applyGlobalParameter (int index, float value);
    void applyRoomPresets (int line, float value);
    /** Turns a Quillet macro row of a line into the simulation rows it drives. */
    void applyQuilletMacro (int line, int row, float value);
    void applyQuilletLevel (int line);
    void applyQuilletOverload (int line, float destroy, float harmonics);
    void applyQuilletMakeUp (int line, float compression);
    void enterQuilletMode (int line);
    juce::String getLineRowText (int line, int row, float value) const;

    void setUpFolders();
    /** Hands the preset and user impulse folders to the preset manager and the filter thread. */
    void holdFolders (const SettingsFile::Values& values);
    void writeLogHeader();
    void readServerConfiguration();
    void chooseDefaultGuiScale();
    void logPluginFolderContents();

    /** The six modules of one line; an empty slot holds none. */
    struct LineModules
    {
        LineModules();
        ~LineModules();
        LineModules (LineModules&&) noexcept;
        LineModules& operator= (LineModules&&) noexcept;

        bool exists() const noexcept;

        std::unique_ptr<PowerAmpModule> powerAmp;
        std::unique_ptr<KestrinSimulationHP> simulation;
        std::unique_ptr<EqualizerModule> equalizer;
        std::unique_ptr<ExciterModule> exciter;
        std::unique_ptr<CompressorModule> compressor;
        std::unique_ptr<ReverbModule> reverb;
    };

    void makeBuiltInCabinets();
    void joinCabinetLibrary();
    void leaveCabinetLibrary();
    void giveLibraryToFilterThread();
    void applyCabinetLibrary();
    void startCabinetUpdateCheck();
    void resolvePendingReferences();
    void addPendingReference (int line, const juce::String& reference);
    void setSelectedEntry (int line, const CabListEntry& entry);
    /** The entry a line's row 10 selects; an invalid entry when it names nothing. */
    CabListEntry entryForCabinetRow (int line) const;
    /** The data file of a library entry (empty for a built-in cabinet) or a user impulse's path. */
    juce::String selectedFilePath (const CabListEntry& entry) const;
    /** The filter thread's entry of a library cabinet; an invalid entry when it lists none. */
    CabListEntry listedCabinetEntry (int libraryIndex, const juce::String& name);
    bool selectedEntryMatchesRow (int line) const;
    void copyLogFileTo (const juce::File& logFile, const juce::File& target) const;
    void fillMicRecords (int line, const CabInfo& cabinet);
    int findLibraryCabinet (const juce::String& name) const;
    bool isLibraryRead() const;
    void selectLineCabinet (int line, int number);
    void handSimulationRow (int line, int row);
    void handPendingSimulationRows();
    juce::File findUserImpulseFile (const juce::String& reference) const;
    int addUserImpulse (int line, const juce::File& file);
    void queueCabinetWarning (const juce::String& name, int kind);
    juce::Array<CabInfo> getLineImpulses (int line) const;
    void setLineImpulses (int line, const juce::Array<CabInfo>& impulses);
    /** The destination of a line copy waits for the source's unresolved reference, not its own. */
    void copyPendingReference (int source, int destination);
    void dropPendingReference (int line);
    int resolveLine (int line) const;
    void createInstanceModules (int line);
    std::unique_ptr<KestrinSimulationHP> createSimulation (int line);
    void handInstanceParameterToModules (int line, int row, float value);
    void writeBackEqualizerMode (int line);
    /** Whether the line's power amp processes this block: a line reusing another line's input
        spectra skips it while its miking is on. */
    bool powerAmpProcessesBlock (int line) const;
    bool skipsPowerAmpForSharedSpectra (int line) const;
    const KestrinSimulationHP* sharedInputSource (int line) const;
    /** The line's cabinet; its power amp runs here when powerAmpDone is false and the
        cabinet's path needs it. */
    void runCabinet (float* samples, int numSamples, int line, bool powerAmpDone);
    /** The line's compressor's gain reduction for the editor. */
    void updateGainReduction (int line);
    void deleteReleasedModules();
    void notifyImpulseUpdated (int line);
    void prepareEngine (int maxInternalBlock);
    void settleLineMix();
    void updateRampTable (int numSamples);
    static int inputChannelOf (int line, int numChannels);
    /** Copies the input of a line that is on or switching into its line buffer; false when it is silent. */
    bool startLine (const juce::AudioBuffer<float>& buffer, int numSamples, int line, int inputChannel);
    /** Runs the started lines' chains in their line buffers, module by module across the
        lines: power amps, equalisers, exciters, compressors and reverbs side by side where the CPU allows. */
    void runChains (int numStarted, int numSamples);
    /** A started line's volume, pan and fades into the mix. */
    void mixLine (const juce::AudioBuffer<float>& buffer, int numSamples, int line, int inputChannel, bool anySolo);
    bool anySoloActive() const;
    int findSharedInputLine (int side) const;
    float hostRow (int line, int row) const;
    void releaseGivenUpSlots();
    /** False when the timeout passed first. */
    bool waitForPendingImpulses (int timeoutMs, bool includeQueuedRows);
    bool isImpulseWorkPending (bool includeQueuedRows) const;
    /** Offline, a block starts only once the impulses its lines asked for are installed. */
    void waitForOfflineImpulses();
    /** True while a line's impulse computation has not been handed to its simulation. */
    bool anyImpulsePending() const;
    void applyLevel (juce::AudioBuffer<float>& buffer, float gain, float& previousGain);
    /** No non-finite sample leaves processBlock: each becomes 0, and the block logs an error. */
    void clearNonFiniteOutput (juce::AudioBuffer<float>& buffer);
    void copyMonoInputToRight (juce::AudioBuffer<float>& buffer) const;
    bool editorIsOpen() const { return mEditorShell.load() != nullptr; }
    /** True on the thread that ran the last processBlock. */
    bool isAudioThread() const noexcept;
    /** True on the message thread; lock-free on an audio thread of its own. */
    bool isMessageThread() const noexcept;

    void timerCallback (int timerId) override;
    void requestViewSwitch();

    void restoreLine (class StateReader& reader, int version, int line, int globalCount, int valuesPerLine);
    void restoreGuiSize (int sizeIndex);
    void applyGuiSizeFromEnvironment();
    void writeFilterSettings (juce::MemoryOutputStream& out) const;
    void restoreFilterSettings (class StateReader& reader);
    void restoreQuilletMode();
    void refreshFromHostValues();
    void showNotice (const juce::String& title, const juce::String& text);
    juce::String firstBuiltInCabinetName() const;
    static juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, const juce::String& name);

    static constexpr int viewSwitchTimer = 0;
    static constexpr int hostNotificationTimer = 1;

    //==============================================================================
    // Parameter values
    std::array<std::atomic<float>, numHostParameters> mHostValues;
    std::array<std::array<std::atomic<float>, numParameterRows>, maxInstances> mAudioParameters;
    std::atomic<float> mInputLevelDb { 0.0f }, mOutputLevelDb { 0.0f };
    std::atomic<float> mInputGain { 1.0f }, mOutputGain { 1.0f };
    std::atomic<bool> mQuilletMode { true };
    std::array<float, 2> mPreviousCompression {};
    std::array<std::atomic<bool>, numHostParameters> mHostValueChanged {};
    std::atomic<bool> mAnyHostValueChanged { false };

    // Instances
    std::atomic<int> mNumInstances { 2 };
    int mCurrentInstance = 0;
    std::array<bool, maxInstances / 2> mPairLinks {};
    bool mPowerAmpLinked = false;
    std::array<int, 2> mSharedInputLine { 0, 1 };
    std::array<float, numLineRows> mClipboard {};
    juce::Array<CabInfo> mClipboardImpulses;
    CabListEntry mClipboardEntry;
    juce::String mClipboardReference;   // the copied line's cabinet reference that waited for the library
    bool mClipboardFilled = false;
    AsyncEventHandler mEvents;

    // Audio path
    std::atomic<bool> mRateDisabled { false };
    double mLastRefusedRate = -1.0;
    int mPreparedBlockSize = -1;
    std::atomic<int> mPreparedSampleRate { -1 };   // read by the impulse threads
    ResamplingStage mResampling;
    std::atomic<bool> mProcessingStarted { false };
    bool mOfflineWaitTimedOut = false;
    float mPreviousInputGain = 1.0f;
    float mPreviousOutputGain = 1.0f;
    std::array<std::atomic<float>, 2> mInputPeak {}, mOutputPeak {};
    std::atomic<float> mGainReduction { 1.0f };
    std::array<SampleDelay, 2> mBypassDelay;

    // Instance engine
    juce::AudioBuffer<float> mMixBuffer, mChainBuffer, mLineBuffers;
    PowerAmpLanes mPowerAmpLanes;
    EqualizerLanes mEqualizerLanes;
    ExciterLanes mExciterLanes;
    CompressorLanes mCompressorLanes;
    ReverbLanes mReverbLanes;
    std::array<int, maxInstances> mStartedLines {}, mChainLines {};
    std::array<bool, maxInstances> mLineOnChanged {}, mPowerAmpDone {};
    std::array<PowerAmpModule*, maxInstances> mLanePowerAmps {};
    std::array<EqualizerModule*, maxInstances> mLaneEqualizers {};
    std::array<ExciterModule*, maxInstances> mLaneExciters {};
    std::array<CompressorModule*, maxInstances> mLaneCompressors {};
    std::array<ReverbModule*, maxInstances> mLaneReverbs {};
    std::array<float*, maxInstances> mLaneBlocks {};
    std::vector<float> mRampTable;
    int mRampLength = 0;
    bool mEnginePrepared = false;
    std::array<bool, maxInstances> mInstanceOn {}, mInstanceAudible {};
    std::array<float, maxInstances> mPreviousLeftGain {}, mPreviousRightGain {};
    // Each line's volume and pan gains for the rows they were computed from.
    struct LineMixGains
    {
        float volumeRow = -1.0f, panRow = -1.0f, volume = 0.0f, left = 0.0f, right = 0.0f;
    };
    std::array<LineMixGains, maxInstances> mLineMixGains {};
    const LineMixGains& lineMixGains (int line);
    int mProcessedInstances = 2;
    std::array<bool, maxInstances> mSpectraShared {};
    std::array<LineModules, maxInstances> mModules, mReleasedModules;
    std::atomic<bool> mReleasedPending { false };
    std::atomic<std::thread::id> mAudioThread {};
    const std::thread::id mCreationThread = std::this_thread::get_id();
    std::array<std::atomic<juce::uint32>, maxInstances> mSimulationRowsPending {};
    std::atomic<bool> mAnySimulationRowPending { false }, mSimulationRowsHanding { false };
    std::array<std::atomic<bool>, maxInstances> mCabinetMissing;

    // Cabinet selection
    juce::Array<CabInfo> mLibrary;
    mutable std::mutex mLibraryLock;
    std::array<CabInfo, maxInstances> mCabinets;
    static constexpr int numMicrophones = 8;
    std::array<std::array<MicRecord, numMicrophones>, maxInstances> mMicRecords;
    std::array<CabListEntry, maxInstances> mSelectedEntries;
    juce::Array<CabinetWarning> mWarnings;
    // A state that a host restores on a thread of its own queues warnings while the editors read them.
    mutable std::mutex mWarningLock;
    juce::Array<std::pair<int, juce::String>> mPendingReferences;
    // Held while the message thread changes what getCabinetReference reads (the
    // selected entries, the pending references and the cabinets' names): a host
    // saves its state from its own thread.
    mutable std::mutex mReferenceLock;
    UserImpulseFolder mUserImpulseFolder;
    std::unique_ptr<juce::FileChooser> mFolderChooser;
    std::array<int, 200> mImpulseCurve {};
    std::shared_ptr<CblListThread> mCabinetListThread;
    FilterThread mFilterThread { *this };
    std::list<ImpulseUpdatedListener*> mImpulseUpdatedListeners;

    // Editor and settings
    std::atomic<MainInterface*> mEditorShell { nullptr };
    bool mViewSwitchPending = false;
    int mCurrentView = -1;
    float mGuiScale = 0.75f;
    int mGuiSizeIndex = 1;
    bool mUpdateAlerts = true;
    bool mConvertQuilletAlerts = false;

    // State and the seams of the cabinet filter and the preset manager
    std::atomic<bool> mRestoring { false };
    // Held by every state restore and by prepareToPlay, which a host may call on
    // a thread of its own; the message-thread timer skips a tick while it is taken.
    std::recursive_mutex mHostCallLock;
    std::unique_ptr<MainTreatment> mMainTreatment;
    PresetDialogs mPresetDialogs;
    std::unique_ptr<juce::FileChooser> mLogChooser;
    std::array<juce::String, maxInstances> mCabinetPath;

    int mPackedVersion = 0;
    std::unique_ptr<TraceLogSession> mLogSession;

public:
    /** The line the cabinet panel shows. */
    int getCurrentInstance() const noexcept { return mCurrentInstance; }
    void setCurrentInstance (int line) noexcept { mCurrentInstance = juce::jlimit (0, maxInstances - 1, line); }

private:
    friend class KestrinEditor;   // the cabinet panel reads the line, scale and impulse fields in place

    JUCE_DECLARE_WEAK_REFERENCEABLE (KestrinProcess)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrinProcess)
};

/** Suspends the processor's audio for the guard's lifetime, then restores the previous state. */
class ScopedProcessingSuspender
{
public:
    explicit ScopedProcessingSuspender (KestrinProcess& processor);
    ~ScopedProcessingSuspender();

private:
    KestrinProcess& mProcessor;
    bool mWasSuspended;
};

/** Sets the processor's restoring flag for the guard's lifetime, then restores the
    previous value; holds the host-call lock meanwhile, so no host notification is
    sent while a state is restored. */
class ScopedRestoringFlag
{
public:
    explicit ScopedRestoringFlag (KestrinProcess& processor);
    ~ScopedRestoringFlag();

private:
    KestrinProcess& mProcessor;
    const std::lock_guard<std::recursive_mutex> mHold;
    bool mWasRestoring;
};

extern int giNumOfInstancesRunning;
extern juce::Array<CabInfo> gaBuiltInCabinets;
extern std::list<KestrinProcess*> glLiveProcessors;
