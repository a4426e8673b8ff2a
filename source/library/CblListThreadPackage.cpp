/*
 * Unpacks a cabinet package: the data file and the pictures embedded as hexadecimal text are
 * written beside it, and each element whose content has been written is dropped from the XML,
 * which is then saved over the package. The static entry point builds one PackageUnpacker per
 * call; its document and changed flag carry the state from step to step. The digest comparison
 * comes before the first write, so a mismatch installs nothing. A part that could not be written
 * stays in the package and can be tried again by a later call.
 */
#include "library/CblListThread.h"

#include "foundation/DefinitionTables.h"
#include "foundation/Md5.h"
#include "foundation/OutsideFile.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/TraceLog.h"
#include "foundation/Utilities.h"
#include "library/CabPackageFormat.h"

namespace
{
// Ties a picture's XML tag to its file suffix: for a package Foo.mbcab the suffix "T" gives the
// sibling file FooT, without an extension.
struct PictureChild
{
    const char* tag;
    const char* suffix;
    // Used as a format string with the package name as its only argument, so it must hold exactly
    // one %s.
    const char* readOnlyMessage;
};

constexpr PictureChild pictureChildren[] = {
    { "Image", "F", "Err 236  %s" },
    { "Image_t", "T", "Err 237 %s" },
    { "Image_b", "B", "Err 238 %s" },
    { "Image_c", "C", "Err 239 %s" },
};

juce::String md5HexOfBytes (const juce::MemoryBlock& bytes)
{
    const auto digest = md5Digest (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize());
    return bytesToHex (digest.data(), static_cast<int> (digest.size()));
}

// An empty text and "0" both mean that no digest was announced; any other text is compared as it
// stands.
bool hasExpectedDigest (const juce::String& expectedMd5)
{
    return expectedMd5.isNotEmpty() && expectedMd5 != "0";
}

/** Writes bytes over target unless target is a read-only file or the bytes
    are none (an empty part never replaces a file nor stands in for a missing
    one); the old content stays until every byte of the new one has been written. */
bool installFile (const juce::File& target, const juce::MemoryBlock& bytes, const char* readOnlyMessage, const juce::String& packageName)
{
    if (bytes.isEmpty())
    {
        traceLog ("Cabinet package %s: the part for %s holds no data, nothing written",
                  packageName.toRawUTF8(), target.getFileName().toRawUTF8());
        return false;
    }

    // A target that does not exist yet passes this test, so first installs are not held up.
    if (target.existsAsFile() && ! target.hasWriteAccess())
    {
        traceLog (readOnlyMessage, packageName.toRawUTF8());
        return false;
    }

    return replaceFileContent (target, bytes.getData(), bytes.getSize());
}

/** The package's parts and what unpacking it changes. */
class PackageUnpacker
{
public:
    PackageUnpacker (const juce::File& packageFile, CblListThread::PackageSource packageSource)
        : package (packageFile),
          packageName (packageFile.getFileName()),
          baseName (packageFile.getFileNameWithoutExtension()),
          dataFile (packageFile.getSiblingFile (baseName + cabinetDataExtension)),
          source (packageSource)
    {
    }

    bool unpack (bool& md5Ok, const juce::String& expectedMd5)
    {
        if (package.getFullPathName().isEmpty() || package.isDirectory())
            return fail ("Err 230 %s");

        // A failure up to here keeps the package even when it is a download; the failures below go
        // through failAndDiscard.
        const auto stream = openOutsideFile (package, "Cabinet package", OutsideLinks::refuse);

        if (stream == nullptr)
            return fail ("Err 231 %s");

        document = CabPackageFormat::parse (*stream);

        if (document == nullptr)
            return failAndDiscard ("Err 233 %s");

        auto* vlm = document->getChildByName ("Vlm");
        // A true "ext" says that the data already lies in its own file, so the Data attribute is
        // not decoded.
        const bool separateData = vlm != nullptr && CabPackageFormat::isTrue (vlm->getStringAttribute ("ext"));

        if (separateData && dataFile.isDirectory())
            return failAndDiscard ("Err 234 %s");

        juce::MemoryBlock dataBytes;

        if (vlm != nullptr && ! separateData)
            dataBytes = CabPackageFormat::decodeHex (vlm->getStringAttribute ("Data"));

        // A Vlmmd5 child records an earlier successful check, so the comparison is not repeated
        // and md5Ok keeps the caller's value.
        const bool checkDigest = ! dataFile.isDirectory() && hasExpectedDigest (expectedMd5)
                                 && document->getChildByName ("Vlmmd5") == nullptr;

        // Embedded data is hashed in memory, before it can replace a file; otherwise the data file
        // on disk is hashed.
        if (checkDigest && ! digestMatches (vlm != nullptr && ! separateData ? dataBytes : dataFileContent(), expectedMd5))
        {
            md5Ok = false;
            return false;
        }

        // On success this deletes the Vlm element, so vlm must not be used afterwards. It has to
        // run before recordDigestCheck, which takes a remaining Vlm as a sign that the data was
        // not written.
        if (vlm != nullptr)
            installData (*vlm, separateData, dataBytes);

        if (checkDigest)
        {
            md5Ok = true;
            recordDigestCheck();
        }

        // A picture that cannot be installed does not stop the others or make the unpacking fail.
        for (const auto& picture : pictureChildren)
            installPicture (picture);

        // A package with nothing left to take out is left untouched and counts as a success.
        return ! changed || rewrite();
    }

private:
    bool fail (const char* message) const
    {
        traceLog (message, packageName.toRawUTF8());
        return false;
    }

    /** Logs and, for a downloaded temporary file only, deletes the package. */
    bool failAndDiscard (const char* message) const
    {
        if (source == CblListThread::PackageSource::download)
            package.deleteFile();

        return fail (message);
    }

    juce::MemoryBlock dataFileContent() const
    {
        juce::MemoryBlock content;
        // The read's own result is not used; the digest comparison judges whatever content was
        // obtained.
        readOutsideFile (dataFile, content, "Cabinet data file", maxCabinetDataFileBytes);
        return content;
    }

    bool digestMatches (const juce::MemoryBlock& bytes, const juce::String& expectedMd5) const
    {
        const auto digest = md5HexOfBytes (bytes);

        if (digest.equalsIgnoreCase (expectedMd5))
            return true;

        traceLog ("Err for %s: %s[vlm] != %s[xml] (verify listes.php^)", packageName.toRawUTF8(), digest.toRawUTF8(), expectedMd5.toRawUTF8());
        return false;
    }

    void installData (juce::XmlElement& vlm, bool separateData, const juce::MemoryBlock& dataBytes)
    {
        // With separate data nothing is written, yet the element is dropped all the same because
        // its content is already on disk.
        if (separateData || installFile (dataFile, dataBytes, "Err 235 %s", packageName))
            removeChild (vlm);
    }

    void recordDigestCheck()
    {
        // Only data that now lies on disk has passed the check.
        if (document->getChildByName ("Vlm") != nullptr)
            return;

        const auto today = juce::Time::getCurrentTime();
        const auto date = juce::String (today.getDayOfMonth()) + " " + today.getMonthName (true) + " " + juce::String (today.getYear());
        document->createNewChildElement ("Vlmmd5")->setAttribute ("time", date);
        // Forces a rewrite even if no part was removed, since the mark would otherwise be lost.
        changed = true;
    }

    void installPicture (const PictureChild& picture)
    {
        auto* child = document->getChildByName (picture.tag);

        if (child == nullptr)
            return;

        const auto target = package.getSiblingFile (baseName + picture.suffix);

        if (installFile (target, CabPackageFormat::decodeHex (child->getStringAttribute ("Data")), picture.readOnlyMessage, packageName))
            removeChild (*child);
    }

    // The element is deleted as well as detached, so the caller's reference is dead after this
    // call.
    void removeChild (juce::XmlElement& child)
    {
        document->removeChildElement (&child, true);
        changed = true;
    }

    bool rewrite() const
    {
        // By now the parts are on disk; if the rewrite fails, the package still holds them and a
        // later call installs them again.
        if (! package.hasWriteAccess())
            return fail ("Err 240  %s");

        return CabPackageFormat::write (package, *document);
    }

    // Members are initialised in this order, and dataFile is built from package and baseName, so
    // it must stay below them.
    const juce::File package;
    const juce::String packageName;
    const juce::String baseName;
    const juce::File dataFile;
    const CblListThread::PackageSource source;
    std::unique_ptr<juce::XmlElement> document;
    bool changed = false;
};
}

bool CblListThread::unpackCabPackage (juce::File& package, bool& md5Ok, const juce::String& expectedMd5, PackageSource source)
{
    return PackageUnpacker (package, source).unpack (md5Ok, expectedMd5);
}
