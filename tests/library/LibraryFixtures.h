/*
 * Helpers that build cabinet files, records and images for the library tests and turn results into
 * values that are easy to compare. A cabinet on disk is a data file plus a compressed XML
 * description sharing its base name; writeCabinet() produces both through the two single writers.
 */
#pragma once

#include "library/CabInfo.h"
#include "support/TemporaryFolder.h"
#include "support/TestEnvironment.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

namespace kestrin::test
{
/** Writes the text of an XML document as a zlib stream. */
inline void writeZlibXml (const juce::File& file, const juce::String& xml)
{
    juce::MemoryOutputStream compressed;
    {
        /* The inner block matters: the compressor writes its remaining data when destroyed, so
           reading the buffer earlier would give a cut-off stream. */
        juce::GZIPCompressorOutputStream zlib (compressed, 6, 0);
        zlib << xml;
    }
    file.replaceWithData (compressed.getData(), compressed.getDataSize());
}

/** The XML text held by a zlib-compressed file. */
inline juce::String readZlibXml (const juce::File& file)
{
    juce::FileInputStream in (file);
    /* The false keeps the decompressor from deleting its source, which is a local variable here. */
    juce::GZIPDecompressorInputStream zlib (&in, false, juce::GZIPDecompressorInputStream::zlibFormat);
    return zlib.readEntireStreamAsString();
}

/** A cabinet description file of version 2 beside nothing else. */
inline juce::File writeDescription (const juce::File& folder, const juce::String& name, int sizeCode, int instrument,
                                    const juce::String& extraChildren = {})
{
    /* The name goes into the XML unescaped, so it must not contain quotes, "&" or "<". "Beta"
       gives Beta.mbcab with the studio "Room Beta". */
    const auto file = folder.getChildFile (name + ".mbcab");
    writeZlibXml (file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Cabinet Version=\"2\" Size=\"" + juce::String (sizeCode)
                            + "\" Instrument=\"" + juce::String (instrument) + "\" Studio=\"Room " + name + "\">" + extraChildren
                            + "</Cabinet>");
    return file;
}

/** The names of the records, in their order. */
template <typename Records>
juce::StringArray namesOf (const Records& records)
{
    juce::StringArray names;

    for (const auto& record : records)
        names.add (record.name);

    return names;
}

/** A dummy cabinet data file. */
inline juce::File writeDataFile (const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile (name + ".vlm");
    file.replaceWithText ("data of " + name);
    return file;
}

/* Returns the description file, not the data file. */
inline juce::File writeCabinet (const juce::File& folder, const juce::String& name, int sizeCode, int instrument)
{
    writeDataFile (folder, name);
    return writeDescription (folder, name, sizeCode, instrument);
}

/* Touches no files: the record is marked as having its data in memory. */
inline CabInfo builtInCabinet (const juce::String& name)
{
    CabInfo cabinet;
    cabinet.name = name;
    cabinet.sizeCode = 6;
    cabinet.dataInMemory = true;
    return cabinet;
}

inline juce::MemoryBlock pngBytes (juce::Colour colour)
{
    /* The image starts uninitialised and is filled by clear(). RGB has no alpha channel, so any
       transparency in the colour is lost. */
    juce::Image image (juce::Image::RGB, 4, 3, false);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

inline juce::String hexOf (const juce::MemoryBlock& bytes)
{
    /* Group size 0 leaves out the spaces between bytes: 0x0a 0xff becomes "0aff". */
    return juce::String::toHexString (bytes.getData(), static_cast<int> (bytes.getSize()), 0);
}
}
