/*
 * Opens files for reading only when they are regular files, and reads small ones whole.
 * openRegularFile gets a descriptor and checks the type on that descriptor, not on the path, so
 * the file tested is the file read. openOutsideFile hands the descriptor to a
 * DescriptorInputStream, which closes it, and readOutsideFile uses such a stream to fill a memory
 * block.
 */
#include "foundation/OutsideFile.h"

#include "foundation/TraceLog.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** A stream on an open descriptor of a regular file; reads with pread, so it
    keeps its own position. */
class DescriptorInputStream final : public juce::InputStream
{
public:
    // Takes over openDescriptor, which the destructor closes; fileSize is the length at opening
    // and stays fixed.
    DescriptorInputStream (int openDescriptor, juce::int64 fileSize)
        : descriptor (openDescriptor), size (fileSize)
    {
    }

    ~DescriptorInputStream() override
    {
        ::close (descriptor);
    }

    juce::int64 getTotalLength() override
    {
        return size;
    }

    bool isExhausted() override
    {
        return position >= size;
    }

    int read (void* destination, int maxBytes) override
    {
        auto* out = static_cast<char*> (destination);
        int done = 0;

        // pread may deliver fewer bytes than asked, so the loop goes on until maxBytes are in, the
        // file ends or an error occurs; the bytes gathered so far are returned.
        while (done < maxBytes)
        {
            const auto got = ::pread (descriptor, out + done, static_cast<size_t> (maxBytes - done), static_cast<off_t> (position));

            if (got < 0 && errno == EINTR)
                continue;

            if (got <= 0)
                break;

            done += static_cast<int> (got);
            position += got;
        }

        return done;
    }

    juce::int64 getPosition() override
    {
        return position;
    }

    bool setPosition (juce::int64 newPosition) override
    {
        // A position outside 0..size is clamped, so seeking does not fail.
        position = juce::jlimit ((juce::int64) 0, size, newPosition);
        return true;
    }

private:
    const int descriptor;
    const juce::int64 size;
    juce::int64 position = 0;
};

const char* whatOrFile (const char* what)
{
    return what != nullptr && *what != 0 ? what : "file";
}

/** An open descriptor of the regular file at path, else -1 (logged unless missing). */
int openRegularFile (const juce::File& file, const char* what, OutsideLinks links, juce::int64& size)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return -1;

    // O_NONBLOCK keeps the open from waiting for a writer on a FIFO, and O_NOCTTY keeps a terminal
    // from becoming the controlling one; both are needed because the type is not yet known.
    auto flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

    if (links == OutsideLinks::refuse)
        flags |= O_NOFOLLOW;

    const int descriptor = ::open (path.toRawUTF8(), flags);

    if (descriptor < 0)
    {
        if (errno == ELOOP)
            traceLog ("%s refused, it is a symbolic link: %s", whatOrFile (what), path.toRawUTF8());
        else if (errno != ENOENT && errno != ENOTDIR)
            traceLog ("%s cannot be opened (%s): %s", whatOrFile (what), std::strerror (errno), path.toRawUTF8());

        return -1;
    }

    struct stat status {};

    // status starts zeroed, so a failed fstat is logged as well; a folder is turned down without a
    // log line.
    if (::fstat (descriptor, &status) != 0 || ! S_ISREG (status.st_mode))
    {
        if (! S_ISDIR (status.st_mode))
            traceLog ("%s refused, it is not a regular file: %s", whatOrFile (what), path.toRawUTF8());

        ::close (descriptor);
        return -1;
    }

    size = static_cast<juce::int64> (status.st_size);
    return descriptor;
}
}

std::unique_ptr<juce::InputStream> openOutsideFile (const juce::File& file, const char* what, OutsideLinks links)
{
    juce::int64 size = 0;
    const int descriptor = openRegularFile (file, what, links, size);

    if (descriptor < 0)
        return nullptr;

    return std::make_unique<DescriptorInputStream> (descriptor, size);
}

bool readOutsideFile (const juce::File& file, juce::MemoryBlock& content, const char* what, juce::int64 maxBytes, OutsideLinks links)
{
    content.reset();
    auto stream = openOutsideFile (file, what, links);

    if (stream == nullptr)
        return false;

    const auto size = stream->getTotalLength();

    // The int limit applies whatever maxBytes allows, as the stream's read takes its byte count as
    // an int.
    if (size > maxBytes || size > std::numeric_limits<int>::max())
    {
        traceLog ("%s refused, it is larger than %lld bytes: %s", whatOrFile (what), static_cast<long long> (maxBytes),
                  file.getFullPathName().toRawUTF8());
        return false;
    }

    // A file that grows while it is read is cut at the size it had when opened.
    content.setSize (static_cast<size_t> (size));

    // An empty file succeeds without a read; a file that shrank after opening gives a short count
    // and fails.
    if (size > 0 && stream->read (content.getData(), static_cast<int> (size)) != static_cast<int> (size))
    {
        traceLog ("%s could not be read: %s", whatOrFile (what), file.getFullPathName().toRawUTF8());
        content.reset();
        return false;
    }

    return true;
}
