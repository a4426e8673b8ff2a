/*
 * Saves the log file to a place the user picks, and tells the host how long the reverbs ring on.
 * saveLogFile opens the dialog and returns at once; the dialog's callback passes the chosen file
 * to copyLogFileTo, which dumps the parameters before it copies. getTailLengthSeconds stands apart
 * from this.
 */
#include "processor/KestrinProcess.h"

#include "dsp/ReverbModule.h"
#include "foundation/ParameterDump.h"
#include "foundation/SharedGlobals.h"

void KestrinProcess::dumpParameters() const
{
    traceParameterDump (getNumInstances(),
                        [this] (int index) { return (double) getHostValue (index); },
                        [this] (int line, int row) { return (double) mAudioParameters[(size_t) line][(size_t) row].load(); });
}

void KestrinProcess::saveLogFile()
{
    const auto logFile = juce::File (gPluginFolder.get()).getChildFile (logFileName);
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto start = documents == juce::File() ? juce::File() : documents.getChildFile ("Velmora");

    // The chooser is a member because launchAsync returns while the dialog is still open and needs
    // the object. Cancelling yields an empty File, and nothing is copied.
    mLogChooser = std::make_unique<juce::FileChooser> ("save the log file as", start, "*.log");
    mLogChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [this, logFile] (const juce::FileChooser& chooser)
                              {
                                  const auto target = chooser.getResult();
                                  if (target != juce::File())
                                      copyLogFileTo (logFile, target);
                              });
}

void KestrinProcess::copyLogFileTo (const juce::File& logFile, const juce::File& target) const
{
    dumpParameters();

    // Saving onto the log itself has to end here: the copy below first deletes an existing target,
    // which would be the log.
    if (target.getFullPathName().equalsIgnoreCase (logFile.getFullPathName()))
    {
        target.revealToUser();
        return;
    }

    if (logFile.existsAsFile() && (! target.exists() || target.deleteFile()) && logFile.copyFileTo (target))
        target.revealToUser();
}

double KestrinProcess::getTailLengthSeconds() const
{
    const juce::ScopedLock lock (getCallbackLock());
    double tail = 0.0;

    // Takes the longest decay of the reverbs that are on: 1.5 s and 3 s give 3 s, none gives 0.
    for (int line = 0; line < getNumInstances(); ++line)
        if (const auto& reverb = mModules[(size_t) line].reverb; reverb != nullptr && reverb->isOn())
            tail = juce::jmax (tail, reverb->getDecayTime());

    return tail;
}
