#include "library/CblListThread.h"

#include "foundation/DefinitionTables.h"
#include "foundation/EventLoopCaller.h"
#include "foundation/SharedGlobals.h"
#include "foundation/TraceLog.h"
#include "foundation/WorkerThreads.h"
#include "library/CabInfoFile.h"
#include "library/FileNameMatching.h"

#include <algorithm>

namespace
{
constexpr int stopTimeoutMs = 5000;

std::mutex instanceLock;
std::weak_ptr<CblListThread> processInstance;

EventLoopCaller& registry()
{
    auto* caller = EventLoopCaller::getInstance();

    if (caller == nullptr)
        throw EventLoopCaller::Exception (EventLoopCaller::abortedMessage);

    return *caller;
}
}

CblListThread::CblListThread() : juce::Thread ("cblListThread")
{
    traceLog (1, "CblListThread::CblListThread");
    stop();
}

CblListThread::~CblListThread()
{
    traceLog (1, "CblListThread::~CblListThread");
    stop();
}

std::shared_ptr<CblListThread> CblListThread::acquire()
{
    const std::lock_guard<std::mutex> guard (instanceLock);
    auto thread = processInstance.lock();

    if (thread == nullptr)
    {
        thread = std::make_shared<CblListThread>();
        processInstance = thread;
    }

    return thread;
}

std::shared_ptr<CblListThread> CblListThread::getInstance()
{
    const std::lock_guard<std::mutex> guard (instanceLock);
    return processInstance.lock();
}

void CblListThread::setBuiltInCabinets (const juce::Array<CabInfo>& cabinets)
{
    const std::lock_guard<std::mutex> guard (builtInLock);
    builtInCabinets = cabinets;
}

juce::Array<CabInfo> CblListThread::getBuiltInCabinets() const
{
    const std::lock_guard<std::mutex> guard (builtInLock);
    return builtInCabinets;
}

void CblListThread::startReading (const juce::String& folder, bool updateReadOnly)
{
    bool mustStart = false;
    {
        // Checked under the lock, so of two callers on different threads (the
        // message thread and the update thread) only the first starts a read.
        const std::lock_guard<std::mutex> guard (restartLock);

        if (state == reading)
            return;

        progress = 0.0;
        state = reading;
        sourcePath = folder;
        updateOnly = updateReadOnly;

        if (auto* caller = EventLoopCaller::getInstance())
            caller->addThread (this);

        mustStart = ! workerLoopRunning;
        restartRequested = workerLoopRunning;
        workerLoopRunning = true;
    }

    if (mustStart)
    {
        // The previous worker may still be between its loop and its exit.
        waitForThreadToExit (-1);
        startThread();
    }
}

bool CblListThread::takeRestartRequest()
{
    const std::lock_guard<std::mutex> guard (restartLock);
    workerLoopRunning = restartRequested;
    restartRequested = false;
    return workerLoopRunning;
}

void CblListThread::stop()
{
    if (isThreadRunning())
    {
        if (auto* caller = EventLoopCaller::getInstance())
            caller->removeThread (this);

        if (! stopWorkerThread (*this, stopTimeoutMs))
            traceLog ("Stack: \n%s", juce::SystemStats::getStackBacktrace().toRawUTF8());
    }

    endWorkerLoop();
    resetResults();
    result = resultNeverRead;
    clear();
    updateOnly = false;
    state = idle;
}

void CblListThread::endWorkerLoop()
{
    const std::lock_guard<std::mutex> guard (restartLock);
    workerLoopRunning = false;
    restartRequested = false;
}

void CblListThread::resetResults()
{
    progress = 0.0;
    libraryCount = 0;
    guitarCount = 0;
    bassCount = 0;
}

void CblListThread::clear()
{
    library.clearQuick();
    library.minimiseStorageOverheads();
    missingCabinets.clear();
    missingCabinets.minimiseStorageOverheads();
    cabinetNames.clearQuick();
    cabinetNames.minimiseStorageOverheads();
}

void CblListThread::run()
{
    if (auto* caller = EventLoopCaller::getInstance(); caller == nullptr || ! caller->threadStarted (this))
    {
        endWorkerLoop();
        return;
    }

    try
    {
        do
            readOnce();
        while (takeRestartRequest());
    }
    catch (const EventLoopCaller::Exception&)
    {
        endWorkerLoop();
    }
    catch (const std::exception& e)
    {
        traceLog ("CblListThread: %s", e.what());
        endWorkerLoop();
        state = idle;
    }

    if (auto* caller = EventLoopCaller::getInstance())
        caller->threadFinished (this);
}

void CblListThread::readOnce()
{
    if (updateOnly)
        updateRead();
    else
        fullRead();

    progress = 1.0;
    state = finished;
    onMessageThread ([this] { listeners.callFromLast ([] (Listener& l) { l.cblListThreadFinished(); }); });
}

void CblListThread::onMessageThread (std::function<void()> function)
{
    registry().callOnMessageThread (std::move (function));
}

void CblListThread::fullRead()
{
    resetResults();
    const auto builtIns = getBuiltInCabinets();
    juce::StringArray builtInNames;

    onMessageThread ([this, &builtIns, &builtInNames] {
        clear();

        for (const auto& cabinet : builtIns)
        {
            library.add (cabinet);
            cabinetNames.add ({ cabinet.name, true, 0 });
            builtInNames.add (cabinet.name);
        }
    });

    const auto descriptions = listDescriptionFiles();

    for (int k = 0; k < descriptions.size(); ++k)
    {
        registry().checkAborted();
        takeInDescription (descriptions.getReference (k), builtInNames);
        setProgress (k + 1, descriptions.size());
    }

    onMessageThread ([this] {
        finishLibrary();
        result = libraryCount > 0 ? resultCabinetsRead : resultOnlyBuiltIns;
    });
}

void CblListThread::takeInDescription (const juce::File& description, const juce::StringArray& builtInNames)
{
    auto package = description;
    bool md5Ok = false;
    unpackCabPackage (package, md5Ok, {});

    const auto name = description.getFileNameWithoutExtension();

    // A name already taken in, from a built-in cabinet or an earlier folder, stays as it is.
    if (builtInNames.contains (name) || indexOfCabinet (name) >= 0)
        return;

    const auto intake = takeInDataFile (description);

    if (intake != Intake::dataMissing || indexOfCabinetName (name) >= 0)
        return;

    onMessageThread ([this, &description, &name] {
        missingCabinets.add (description.getFullPathName());
        cabinetNames.add ({ name, false, 0 });
    });
}

CblListThread::Intake CblListThread::takeInDataFile (const juce::File& description)
{
    const auto name = description.getFileNameWithoutExtension();
    const auto dataFile = description.getSiblingFile (name + cabinetDataExtension);

    if (! dataFile.existsAsFile())
        return Intake::dataMissing;

    // A cabinet whose description cannot be read counts nowhere: it is neither
    // playable nor missing, so no download would mend it.
    if (! readCabInfoFile (dataFile))
    {
        traceLog ("Cabinet left out, its description cannot be read: %s", description.getFullPathName().toRawUTF8());
        return Intake::unreadable;
    }

    ++libraryCount;
    const auto kind = library[indexOfCabinet (name)].kind;

    if (kind == 0)
        ++guitarCount;
    else if (kind == 1)
        ++bassCount;

    markAvailable (name);
    return Intake::taken;
}

void CblListThread::markAvailable (const juce::String& name)
{
    onMessageThread ([this, &name] {
        if (const auto index = indexOfCabinetName (name); index >= 0)
        {
            // Listed as missing by an earlier folder or an earlier read.
            cabinetNames.remove (index);

            for (int i = missingCabinets.size(); --i >= 0;)
                if (juce::File (missingCabinets[i]).getFileNameWithoutExtension() == name)
                    missingCabinets.remove (i);
        }

        cabinetNames.add ({ name, true, 0 });
    });
}

void CblListThread::forgetMissing (const juce::File& description)
{
    onMessageThread ([this, &description] {
        missingCabinets.removeString (description.getFullPathName());

        if (const auto index = indexOfCabinetName (description.getFileNameWithoutExtension()); index >= 0)
            cabinetNames.remove (index);
    });
}

void CblListThread::updateRead()
{
    juce::StringArray paths;
    onMessageThread ([this, &paths] { paths = missingCabinets; });

    for (int k = 0; k < paths.size(); ++k)
    {
        registry().checkAborted();
        auto package = juce::File (paths[k]);
        bool md5Ok = false;
        unpackCabPackage (package, md5Ok, {});

        if (takeInDataFile (package) == Intake::unreadable)
            forgetMissing (package);

        setProgress (k + 1, paths.size());
    }

    onMessageThread ([this] { finishLibrary(); });
}

void CblListThread::finishLibrary()
{
    std::stable_sort (library.begin(), library.end(), [] (const CabInfo& a, const CabInfo& b) { return compareCabInfo (a, b) < 0; });

    const auto builtIns = getBuiltInCabinets();

    for (int position = 0; position < builtIns.size(); ++position)
        if (const auto index = indexOfCabinet (builtIns.getReference (position).name); index >= 0)
            library.move (index, std::min (position, library.size() - 1));
}

bool CblListThread::readCabInfoFile (const juce::File& cabinetFile)
{
    CabInfo record;
    record.name = cabinetFile.getFileNameWithoutExtension();
    const auto index = indexOfCabinet (record.name);

    if (index >= 0)
        record = library.getReference (index);

    if (! readCabInfoDescription (cabinetFile, record))
        return false;

    record.dataFile = cabinetFile.getFullPathName();

    if (index >= 0)
        library.set (index, record);
    else
        onMessageThread ([this, &record] { library.add (record); });

    return true;
}

juce::Array<juce::File> CblListThread::listDescriptionFiles() const
{
    juce::StringArray folders;

    if (sourcePath.isNotEmpty())
        folders.add (sourcePath);
    else
        folders.addArray ({ gSharedCabinetsFolder.get(), gPluginCabinetsFolder.get() });

    juce::Array<juce::File> descriptions;

    for (const auto& folder : folders)
    {
        auto found = FileNameMatching::findFiles (juce::File (folder), { cabinetDescriptionExtension }, false);
        juce::File::NaturalFileComparator order { false };
        found.sort (order);
        descriptions.addArray (found);
    }

    return descriptions;
}

int CblListThread::indexOfCabinet (const juce::String& name) const
{
    for (int i = 0; i < library.size(); ++i)
        if (library.getReference (i).name == name)
            return i;

    return -1;
}

int CblListThread::indexOfCabinetName (const juce::String& name) const
{
    for (int i = 0; i < cabinetNames.size(); ++i)
        if (cabinetNames.getReference (i).name == name)
            return i;

    return -1;
}

void CblListThread::setProgress (int done, int total)
{
    progress = static_cast<double> (done) / static_cast<double> (total);
}
