/*
 * Turns path texts into impulse records and keeps one list of records per line. The path helpers
 * split and check a text, and isImpulseFile() decides from the file's status whether it can be
 * listed at all. UserImpulseFolder builds on them to append single files, look up cabinet numbers
 * and rebuild the lists from the folder. The numbers and positions it gives out index these lists,
 * so they hold only until the list concerned is rebuilt, replaced or cleared.
 */
#include "library/UserImpulseFolder.h"

#include "foundation/DefinitionTables.h"
#include "foundation/OutsideFile.h"
#include "foundation/SharedGlobals.h"
#include "foundation/TraceLog.h"
#include "library/FileNameMatching.h"

#include <sys/stat.h>

namespace
{
const juce::StringArray impulseExtensions { ".kir", ".wav", ".aif", ".aiff" };
const juce::String separators ("/\\");
constexpr int kirFormByteIndex = 12;
constexpr int kirHeaderBytes = 14;
constexpr int spectrumFormKind = 2;
constexpr int sampleFormKind = 3;
constexpr int wavKind = 4;
constexpr int aiffKind = 5;

int lastSeparatorIndex (const juce::String& path)
{
    return path.lastIndexOfAnyOf (separators);
}

/** The parts of a path between separators, without empty parts. */
juce::StringArray partsOf (const juce::String& path)
{
    juce::StringArray parts;
    parts.addTokens (path, separators, {});
    parts.removeEmptyStrings();
    return parts;
}

bool isDrivePart (const juce::String& part)
{
    // The separator is already split off, so "C:\IR" arrives here as "C:".
    return part.length() == 2 && part[1] == ':' && juce::CharacterFunctions::isLetter (part[0]);
}

void logRefusal (const juce::String& path, const char* reason)
{
    traceLog ("User impulse reference refused (%s): %s", reason, path.toRawUTF8());
}

int kindOfFormByte (int formByte)
{
    // Any form byte other than 0 counts as a sample; the folder scan is stricter and lets only 0
    // and 1 get this far.
    return formByte == 0 ? spectrumFormKind : sampleFormKind;
}

/** The kind the folder scan accepts: the extension exactly in lower case, and
    only the form bytes 0 and 1 of a ".kir" file. */
int scannedKindOf (const juce::String& path)
{
    const auto extension = impulse_paths::extensionOf (path);

    if (extension == ".kir")
    {
        const auto formByte = impulse_paths::readKirFormByte (path);
        return formByte == 0 || formByte == 1 ? kindOfFormByte (formByte) : -1;
    }

    if (extension == ".wav")
        return wavKind;

    return extension == ".aif" || extension == ".aiff" ? aiffKind : -1;
}

int indexOfDataFile (const juce::Array<CabInfo>& list, const juce::String& path)
{
    for (int i = 0; i < list.size(); ++i)
        if (FileNameMatching::samePath (list.getReference (i).dataFile, path))
            return i;

    return -1;
}

void sortNaturally (juce::Array<juce::File>& files)
{
    // Natural order compares runs of digits as numbers, so "Cab 2" comes before "Cab 10". The
    // positions in a list depend on this order.
    juce::File::NaturalFileComparator naturalOrder { false };
    files.sort (naturalOrder);
}

/** The impulse files directly in folder (hidden ones included) that the scan accepts. */
juce::Array<CabInfo> impulsesIn (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::noCycles);
    sortNaturally (files);
    juce::Array<CabInfo> impulses;

    for (const auto& file : files)
    {
        const auto path = file.getFullPathName();

        if (! impulse_paths::isImpulseFile (path))
            continue;

        // A file named "A.WAV" passes isImpulseFile() but gets kind -1 here, so a scan leaves it
        // out, while addUserImpulse() accepts it through kindOfImpulseFile().
        if (const auto kind = scannedKindOf (path); kind >= 0)
            impulses.add (impulse_paths::makeUserImpulse (path, kind));
    }

    return impulses;
}

/** The impulses of the first folder that has any: folder itself, then the folders
    below it in natural order. */
juce::Array<CabInfo> firstImpulseListing (const juce::File& folder)
{
    if (auto impulses = impulsesIn (folder); ! impulses.isEmpty())
        return impulses;

    // This search covers all depths below folder; noCycles follows symbolic links without running
    // round in a loop.
    auto folders = folder.findChildFiles (juce::File::findDirectories, true, "*", juce::File::FollowSymlinks::noCycles);
    sortNaturally (folders);

    for (const auto& below : folders)
        if (auto impulses = impulsesIn (below); ! impulses.isEmpty())
            return impulses;

    return {};
}

juce::File absoluteFolder (const juce::String& path)
{
    // juce::File expects an absolute path, so any other text becomes the empty File, which the
    // callers test for as "no folder".
    return path.startsWithChar ('/') ? juce::File (path) : juce::File();
}

/** The child fileName of the first cabinet folder that holds it, else of the first cabinet folder. */
juce::String cabinetFolderChild (const juce::String& fileName)
{
    juce::Array<juce::File> folders;

    for (const auto* global : { &gSharedCabinetsFolder, &gPluginCabinetsFolder })
        if (const auto folder = absoluteFolder (global->get()); folder != juce::File())
            folders.add (folder);

    for (const auto& folder : folders)
        if (folder.getChildFile (fileName).existsAsFile())
            return folder.getChildFile (fileName).getFullPathName();

    // This path tells where the file would be, so a non-empty result does not prove that the file
    // exists.
    return folders.isEmpty() ? juce::String() : folders.getFirst().getChildFile (fileName).getFullPathName();
}
} // namespace

namespace impulse_paths
{
juce::String fileNameOf (const juce::String& path)
{
    // Without a separator the index is -1, so the substring starts at 0 and the whole text is
    // returned.
    return path.substring (lastSeparatorIndex (path) + 1);
}

juce::String extensionOf (const juce::String& path)
{
    const auto dot = path.lastIndexOfChar ('.');
    // Dots in folder names do not count: in "/a.b/cab" the dot at 2 lies before the separator at
    // 4, so the extension is empty.
    return dot > lastSeparatorIndex (path) ? path.substring (dot) : juce::String();
}

juce::String nameOf (const juce::String& path)
{
    const auto fileName = fileNameOf (path);
    const auto dot = fileName.lastIndexOfChar ('.');
    // Only the last extension is cut, so "cab.v2.wav" becomes "cab.v2".
    return dot > 0 ? fileName.substring (0, dot) : fileName;
}

bool isAbsoluteReference (const juce::String& path)
{
    // A leading '~' counts as absolute because juce::File expands it to a home folder.
    return path.startsWithChar ('/') || path.startsWithChar ('\\') || path.startsWithChar ('~')
           || (path.length() >= 2 && isDrivePart (path.substring (0, 2)));
}

bool climbsOut (const juce::String& path)
{
    // Whole parts are compared, so "a/../b" climbs out but "a..b" does not.
    return partsOf (path).contains ("..");
}

bool isSafeRelativeName (const juce::String& name)
{
    if (isAbsoluteReference (name))
        logRefusal (name, "absolute path in place of a name");
    else if (climbsOut (name))
        logRefusal (name, "leaves its folder");
    else
        return true;

    return false;
}

bool isImpulseFile (const juce::String& path)
{
    if (climbsOut (path))
    {
        logRefusal (path, "leaves its folder");
        return false;
    }

    struct stat status {};

    // These mismatches are ordinary and stay unlogged, unlike the refusals below. The order
    // matters: status is only filled once stat() has succeeded. stat() follows symbolic links, so
    // the type and size checked are those of the link's target.
    if (! path.startsWithChar ('/') || ! impulseExtensions.contains (extensionOf (path), true)
        || ::stat (path.toRawUTF8(), &status) != 0 || S_ISDIR (status.st_mode))
        return false;

    if (! S_ISREG (status.st_mode))
        logRefusal (path, "not a regular file");
    else if (status.st_size < 1 || status.st_size > maxImpulseFileBytes)
        logRefusal (path, "empty or too large");
    else
        return true;

    return false;
}

int readKirFormByte (const juce::String& path)
{
    const auto stream = openOutsideFile (juce::File (path), "User impulse");
    std::array<juce::uint8, kirHeaderBytes> header {};
    const auto filled = stream != nullptr ? stream->read (header.data(), kirHeaderBytes) : 0;
    // Up to 14 bytes are asked for, but 13 are enough, as index 12 is the last one used. A null
    // stream counts as 0 bytes and gives -1.
    return filled > kirFormByteIndex ? header[kirFormByteIndex] : -1;
}

int kindOfImpulseFile (const juce::String& path)
{
    const auto extension = extensionOf (path).toLowerCase();

    if (extension == ".kir")
    {
        const auto formByte = readKirFormByte (path);
        return formByte < 0 ? -1 : kindOfFormByte (formByte);
    }

    if (extension == ".wav")
        return wavKind;

    return extension == ".aif" || extension == ".aiff" ? aiffKind : -1;
}

CabInfo makeUserImpulse (const juce::String& path, int kind)
{
    CabInfo impulse;
    impulse.name = nameOf (path);
    impulse.dataFile = path;
    impulse.kind = kind;
    return impulse;
}
} // namespace impulse_paths

const juce::Array<CabInfo>& UserImpulseFolder::getList (int line) const
{
    // A line out of range still needs something to refer to, so all such calls share this empty
    // list.
    static const juce::Array<CabInfo> none;
    return juce::isPositiveAndBelow (line, numLines) ? mLists[static_cast<size_t> (line)] : none;
}

juce::Array<CabInfo>& UserImpulseFolder::listOf (int line)
{
    jassert (juce::isPositiveAndBelow (line, numLines));
    // Where the assertion is compiled out, a bad line is clamped instead of indexing past the
    // array: 20 becomes 19 and -1 becomes 0. Callers are expected to check the range themselves.
    return mLists[static_cast<size_t> (juce::jlimit (0, numLines - 1, line))];
}

void UserImpulseFolder::setList (int line, const juce::Array<CabInfo>& list)
{
    if (juce::isPositiveAndBelow (line, numLines))
        mLists[static_cast<size_t> (line)] = list;
}

void UserImpulseFolder::clearLists()
{
    for (auto& list : mLists)
        list.clear();
}

int UserImpulseFolder::addUserImpulse (int line, const juce::String& path)
{
    if (! juce::isPositiveAndBelow (line, numLines) || ! impulse_paths::isImpulseFile (path))
        return -1;

    auto& list = listOf (line);

    // Looking first keeps the position of a file that is already listed and saves opening it again
    // to read its kind.
    if (const auto index = indexOfDataFile (list, path); index >= 0)
        return index;

    const auto kind = impulse_paths::kindOfImpulseFile (path);

    if (kind < 0)
        return -1;

    list.add (impulse_paths::makeUserImpulse (path, kind));
    return list.size() - 1;
}

int UserImpulseFolder::loadImpulseFile (const juce::String& path, int line, int linkedPartner,
                                        const juce::Array<CabInfo>& library)
{
    // The returned position is not needed, because findCabinetByName() below looks the file up
    // again and adds the library size.
    addUserImpulse (line, path);

    if (juce::isPositiveAndBelow (line, numLines) && juce::isPositiveAndBelow (linkedPartner, numLines))
        listOf (linkedPartner) = getList (line);

    int number = 0;
    return findCabinetByName (line, path, library, number) ? number : -1;
}

bool UserImpulseFolder::findCabinetByName (int line, const juce::String& text, const juce::Array<CabInfo>& library,
                                           int& number)
{
    number = 0;

    // An empty library ends the search at once, for user impulse texts as well.
    if (library.isEmpty() || ! juce::isPositiveAndBelow (line, numLines))
        return false;

    const auto extension = impulse_paths::extensionOf (text);
    const auto fileName = impulse_paths::fileNameOf (text);

    // A text without an extension is compared as a cabinet name; one with the cabinet extension
    // may match either the name or the data file's name. Both comparisons respect letter case,
    // unlike the search for user impulse files, and neither falls through to the user list.
    if (extension.isEmpty() || extension == cabinetDataExtension)
    {
        const auto name = extension.isEmpty() ? fileName : impulse_paths::nameOf (text);

        for (int i = 0; i < library.size(); ++i)
        {
            const auto& cabinet = library.getReference (i);

            if (cabinet.name == name || (extension.isNotEmpty() && impulse_paths::fileNameOf (cabinet.dataFile) == fileName))
            {
                number = i;
                return true;
            }
        }

        return false;
    }

    const auto& list = getList (line);
    auto index = indexOfDataFile (list, text);

    // When nothing is found below the folder, findUserImpulseFile() returns text unchanged, and
    // addUserImpulse() then refuses it with -1.
    if (index < 0)
        index = addUserImpulse (line, findUserImpulseFile (text));

    if (index < 0)
        return false;

    // User impulses are numbered after the library: with 200 library cabinets, entry 3 of the list
    // has number 203.
    number = library.size() + index;
    return true;
}

juce::String UserImpulseFolder::findUserImpulseFile (const juce::String& path) const
{
    // A text with ".." is handed back before any candidate is built from its parts, so the search
    // cannot be led out of the folder.
    if (path.isEmpty() || impulse_paths::isImpulseFile (path) || impulse_paths::climbsOut (path))
        return path;

    const auto folder = absoluteFolder (getFolder());
    auto folders = partsOf (path);

    // A drive such as "C:" is no folder name and would otherwise count as the topmost folder.
    if (! folders.isEmpty() && isDrivePart (folders[0]))
        folders.remove (0);

    // With a single part there is no folder to leave out, so a bare file name is not searched for.
    if (folder == juce::File() || folders.size() < 2)
        return path;

    // The candidates use the file's name below the folder, then with its last
    // folders in front, one more each time; the topmost folder is never used.
    auto relative = folders[folders.size() - 1];
    folders.remove (folders.size() - 1);

    // For "/x/Cabs/Amp/a.wav" the candidates below the folder are "a.wav", "Amp/a.wav" and
    // "Cabs/Amp/a.wav". At level 0 "x" is still put in front, but the loop ends before that text
    // is tried.
    for (int level = folders.size() - 1; level >= 0; --level)
    {
        const auto candidate = folder.getFullPathName() + "/" + relative;

        if (impulse_paths::isImpulseFile (candidate))
            return candidate;

        relative = folders[level] + "/" + relative;
    }

    return path;
}

juce::Array<int> UserImpulseFolder::scan (const juce::StringArray& currentFiles)
{
    // Lines that list the same folder share one reading of the disk. The map lives for a single
    // scan, so the next scan sees files added or removed since.
    std::map<juce::String, juce::Array<CabInfo>> listings;
    juce::Array<int> positions;

    for (int line = 0; line < juce::jmin (currentFiles.size(), numLines); ++line)
        positions.add (scanLine (line, currentFiles[line], listings));

    return positions;
}

int UserImpulseFolder::scanLine (int line, const juce::String& currentFile,
                                 std::map<juce::String, juce::Array<CabInfo>>& listings)
{
    auto& list = listOf (line);
    list.clearQuick();

    const auto folder = absoluteFolder (getFolder());
    const bool playsFile = impulse_paths::isImpulseFile (currentFile);
    const bool insideFolder = playsFile && folder != juce::File() && juce::File (currentFile).isAChildOf (folder);

    // A file from outside goes in before the listing, which gives it position 0 when it is
    // accepted.
    if (playsFile && ! insideFolder)
        addUserImpulse (line, currentFile);

    // A current file inside the user folder selects its own parent folder, so the line lists that
    // file's neighbours.
    const auto folderToList = insideFolder ? juce::File (currentFile).getParentDirectory() : folder;

    if (folderToList.isDirectory())
    {
        const auto [listing, isNew] = listings.try_emplace (folderToList.getFullPathName());

        // An empty listing stays in the map too, so a folder without impulses is searched only
        // once per scan.
        if (isNew)
            listing->second = firstImpulseListing (folderToList);

        list.addArray (listing->second);
    }

    // A playing file can still give -1 when the scan does not accept it, for instance because its
    // extension is in upper case.
    return playsFile ? indexOfDataFile (list, currentFile) : -1;
}

juce::String findCabinetFile (bool isUserImpulse, juce::String name, juce::String folder)
{
    name = name.replaceCharacter ('\\', '/');

    // Only name is checked here; a ".." in folder is refused later by isImpulseFile(), which sees
    // the joined path.
    if (! impulse_paths::isSafeRelativeName (name))
        return {};

    if (! isUserImpulse)
        return cabinetFolderChild (name + cabinetDataExtension);

    // The two texts are joined as they are, so folder must end with a separator: "/ir/" and "a/b"
    // give "/ir/a/b", and "/ir/a/b.kir" is tried first.
    const auto base = folder.replaceCharacter ('\\', '/') + name;

    for (const auto& extension : impulseExtensions)
        if (impulse_paths::isImpulseFile (base + extension))
            return base + extension;

    return {};
}

std::unique_ptr<juce::FileChooser> chooseUserImpulseFolder (const juce::String& currentFolder,
                                                           std::function<void (const juce::String&)> onChosen)
{
    auto chooser = std::make_unique<juce::FileChooser> ("Please select your user impulse folder",
                                                        absoluteFolder (currentFolder), "*", true);

    // The call returns at once and the lambda runs when the dialog closes, so onChosen is moved
    // into it. A cancelled dialog yields the empty File.
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                          [onChosen = std::move (onChosen)] (const juce::FileChooser& finished) {
                              if (const auto folder = finished.getResult(); folder != juce::File())
                                  onChosen (folder.getFullPathName());
                          });
    return chooser;
}
