#include "support/X11Support.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <mutex>

namespace kestrin::test
{
namespace
{
// Window managers are optional (tests run on a bare virtual display), so
// requests naming their missing atoms fail harmlessly.
int ignoreProtocolError (Display*, XErrorEvent*)
{
    return 0;
}

template <typename Function>
Function findSymbol (void* library, const char* name)
{
    return reinterpret_cast<Function> (dlsym (library, name));
}

void prepareLoadedLibrary()
{
    // Kept open for the life of the process, like the copies JUCE and plug-ins open.
    auto* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);

    if (library == nullptr)
        return;

    using InitThreads = Status (*)();
    using SetErrorHandler = XErrorHandler (*) (XErrorHandler);

    if (auto initThreads = findSymbol<InitThreads> (library, "XInitThreads"))
        initThreads();

    if (auto setErrorHandler = findSymbol<SetErrorHandler> (library, "XSetErrorHandler"))
        setErrorHandler (ignoreProtocolError);
}
}

void prepareX11ForHosting()
{
    static std::once_flag prepared;
    std::call_once (prepared, prepareLoadedLibrary);
}
}
