#include "processor/KestrinProcess.h"

void KestrinProcess::loadConfigFile()
{
}

void KestrinProcess::saveConfigFile()
{
}
