#include "processor/KestrinProcess.h"

void KestrinProcess::setQuilletMode (bool quillet, bool force)
{
    if (isQuilletMode() == quillet && ! force)
        return;

    setParameter (rowQuilletMode, quillet ? 1.0f : 0.0f);
    applyQuilletMode (quillet);
    requestViewSwitch();
}

void KestrinProcess::applyQuilletMode (bool)
{
}

void KestrinProcess::applyQuilletMacro (int, int, float)
{
}
