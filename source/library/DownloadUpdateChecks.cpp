/*
 * Asks the update script about new software and about cabinets, and turns the XML answers into
 * work for the download steps. checkSoftwareUpdate fills mPluginUpdate with one newer version that
 * suits this platform and plug-in format; checkCabinetUpdates fills mCabUpdateList with packages
 * for cabinets reported as missing. Both return false when the request fails or the thread should
 * exit, and true with nothing found when the answer has another root element. File names from the
 * server must pass safeDownloadFile before they are used as paths.
 */
#include "library/DownloadUpdateThread.h"

#include "foundation/PlatformFolders.h"
#include "foundation/SharedGlobals.h"
#include "foundation/TraceLog.h"
#include "foundation/Utilities.h"
#include "library/SafeDownloadName.h"
#include "library/StoreServers.h"
#include "library/XmlLookup.h"

namespace
{
constexpr const char* updateScript = "update.php";
constexpr const char* productCode = "vlm";
constexpr const char* updatePlatform = "Win64";
constexpr const char* packageExtension = ".mbcab";

/** The update script's address with device, version and login, then extra. */
juce::URL updateRequest (const char* name, const char* value)
{
    // The script name is appended as it is, so the base address has to end with a slash.
    return juce::URL (gModulesUrl.get() + updateScript)
        .withParameter ("device", productCode)
        .withParameter ("ver", KESTRIN_VERSION_TEXT)
        .withParameter ("login", "")
        .withParameter (name, value);
}

/** The children of parent whose tag name equals name without regard to case. */
juce::Array<const juce::XmlElement*> childrenIgnoringCase (const juce::XmlElement* parent, const char* name)
{
    // A null parent gives an empty array, so callers can pass on a failed lookup untested. The
    // pointers belong to the parsed answer and are valid only while it lives.
    juce::Array<const juce::XmlElement*> children;

    if (parent != nullptr)
        for (const auto* child : parent->getChildIterator())
            if (child->getTagName().equalsIgnoreCase (name))
                children.add (child);

    return children;
}

/** The text after the last "/" of the address's path (the whole path when it has none). */
juce::String downloadFileName (const juce::String& address)
{
    // The query is left out, so a path of files/setup.exe gives setup.exe whatever parameters
    // follow it.
    const auto path = juce::URL (address).getSubPath (false);
    return path.fromLastOccurrenceOf ("/", false, false);
}

/** The hexadecimal value of the first (index 0) or second ";"-separated part of text; 0 when empty. */
int checksumPart (const juce::String& text, int index)
{
    // For "1A;2B" index 0 gives 26 and index 1 gives 43; without a semicolon the second part is
    // empty and gives 0.
    const auto part = index == 0 ? text.upToFirstOccurrenceOf (";", false, false)
                                 : text.fromFirstOccurrenceOf (";", false, false).upToFirstOccurrenceOf (";", false, false);
    return part.getHexValue32();
}
}

bool DownloadUpdateThread::checkSoftwareUpdate()
{
    // Reset first, so a failed request does not leave an earlier offer standing.
    mPluginUpdate.status = UpdateInfo::noneFound;

    std::unique_ptr<juce::XmlElement> answer;

    if (threadShouldExit() || ! requestAnswer (updateRequest ("format", "marbelle-suite"), answer))
        return false;

    if (answer == nullptr || answer->getTagName() != "marbelle-updates")
        return true;

    for (const auto* update : childrenIgnoringCase (xmlChildIgnoringCase (*answer, "software-updates"), "update"))
    {
        const auto version = update->getStringAttribute ("version");

        // The first newer entry with a usable download wins, so the order of the answer decides;
        // an entry without one lets the search go on.
        if (update->getStringAttribute ("product") == productCode && version.isNotEmpty() && isNewerVersion (version)
            && takeSoftwareUpdate (*update))
            break;
    }

    return true;
}

bool DownloadUpdateThread::takeSoftwareUpdate (const juce::XmlElement& update)
{
    // Platform and runtime are compared exactly, including case, unlike the tag names.
    const auto runtime = formatName (wrapperType);

    for (const auto* download : childrenIgnoringCase (xmlChildIgnoringCase (update, "downloads"), "download"))
    {
        if (download->getStringAttribute ("platform") != updatePlatform || download->getStringAttribute ("runtime") != runtime)
            continue;

        const auto address = xmlChildTextIgnoringCase (*download, "url").trim();
        const auto md5 = xmlChildTextIgnoringCase (*download, "md5").trim();

        // The digest is required because the finished download is accepted only if it matches.
        if (address.isEmpty() || md5.isEmpty())
        {
            traceLog ("Update information missing for %s %s", updatePlatform, runtime.toRawUTF8());
            continue;
        }

        const auto file = safeDownloadFile (getDownloadsFolder(), downloadFileName (address));

        if (file == juce::File())
        {
            traceLog ("Refused download file name from the server: %s", downloadFileName (address).toRawUTF8());
            continue;
        }

        UpdateInfo found;
        found.kind = UpdateInfo::softwareUpdate;
        found.url = juce::URL (address);
        found.name = update.getStringAttribute ("name");
        found.version = update.getStringAttribute ("version");
        found.changeLog = xmlChildTextIgnoringCase (update, "change-log");
        found.md5 = md5;
        found.downloadFile = file;
        // A file left by an earlier download is reused if its digest matches, and can then be
        // launched without fetching it again.
        found.status = file.existsAsFile() && md5OfFile (file).equalsIgnoreCase (md5) ? UpdateInfo::downloaded : UpdateInfo::available;
        mPluginUpdate = std::move (found);   // a copy would hand memcpy the URL's empty post data
        return true;
    }

    return false;
}

bool DownloadUpdateThread::checkCabinetUpdates()
{
    mCabUpdateList.clear();

    std::unique_ptr<juce::XmlElement> answer;

    if (! requestAnswer (updateRequest ("os", "win"), answer))
        return false;

    if (answer == nullptr || answer->getTagName() != "marbelle")
        return true;

    juce::StringArray missing;
    // The local array is filled by reference and read below, so this relies on onMessageThread
    // returning only after the function has run.
    onMessageThread ([this, &missing] { missing = cabinetInstaller->getMissingCabinets(); });

    const juce::File folder (gSharedCabinetsFolder.get());
    juce::String licenseServer;

    for (int i = 0; i < answer->getNumChildElements(); ++i)
    {
        if (threadShouldExit())
            return false;

        // Tested before each entry; a failure ends the pass but keeps the packages already listed.
        if (folder == juce::File() || ! createFolderForOwner (folder))
        {
            traceLog ("Err 910");
            return true;
        }

        const auto* entry = answer->getChildElement (i);

        if (entry->getTagName() == "mbcab" && ! takeCabinetEntry (*entry, missing, licenseServer))
            return false;
    }

    return true;
}

// Returns true for a skipped entry too, so that the caller goes on; false means only that the
// thread should exit.
bool DownloadUpdateThread::takeCabinetEntry (const juce::XmlElement& entry, const juce::StringArray& missing, juce::String& licenseServer)
{
    const juce::File folder (gSharedCabinetsFolder.get());
    const auto name = xmlChildTextIgnoringCase (entry, "name");

    if (name.isEmpty())
        return true;

    const auto file = isSafeDownloadName (name) ? safeDownloadFile (folder, name + packageExtension) : juce::File();

    if (file == juce::File())
    {
        traceLog ("Refused cabinet name from the server: %s", name.toRawUTF8());
        return true;
    }

    // The missing list holds full description paths, compared without regard to case. A cabinet
    // that is not on it gets no download, whatever the server announces.
    if (! missing.contains (file.getFullPathName(), true))
        return true;

    // Looked up at the first missing cabinet and kept in the caller's variable for the entries
    // after it. The exit test follows, so a stop requested during the lookup takes effect here.
    if (licenseServer.isEmpty())
    {
        if (auto* servers = StoreServers::getInstance())
            licenseServer = servers->getLicenseCabinetServer();

        if (threadShouldExit())
            return false;
    }

    const auto checksum = xmlChildTextIgnoringCase (entry, "filechecksum");

    UpdateInfo package;
    package.kind = UpdateInfo::cabinetPackage;
    package.url = juce::URL (licenseServer).getChildURL (juce::URL::addEscapeChars (name + packageExtension, false));
    package.downloadFile = file;
    package.size = xmlChildTextIgnoringCase (entry, "filesize").getIntValue();
    package.checksumA = checksumPart (checksum, 0);
    package.checksumB = checksumPart (checksum, 1);
    package.name = name;
    package.status = 0;

    int sumA = 0, sumB = 0;
    // The file on disk counts as current only when both checksums and the size agree with the
    // entry; a missing or unreadable file is queued.
    const bool upToDate = file.existsAsFile() && computeFileChecksum (file, sumA, sumB) && sumA == package.checksumA
                          && sumB == package.checksumB && file.getSize() == package.size;

    if (! upToDate)
        mCabUpdateList.add (package);

    return true;
}
