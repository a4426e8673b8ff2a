/*
 * Logs the host value and the applied value for each host parameter index, walking the global rows
 * first and then one run of numLineRows rows per line.
 */
#include "foundation/ParameterDump.h"

#include "foundation/DefinitionTables.h"
#include "foundation/TraceLog.h"

void traceParameterDump (int numLines,
                         const std::function<double (int index)>& hostValue,
                         const std::function<double (int line, int row)>& appliedValue)
{
    traceLog ("**********************Params**********************");

    for (int index = 0; index < numHostParameters; ++index)
    {
        const auto line = index < numGlobalRows ? 0 : (index - numGlobalRows) / numLineRows;

        if (line >= numLines)
            break;

        const auto row = index < numGlobalRows ? index : numGlobalRows + (index - numGlobalRows) % numLineRows;
        traceLog ("%i - %s : %f | %f", line, parameterInfos[static_cast<size_t> (row)].name.toRawUTF8(),
                  hostValue (index), appliedValue (line, row));
    }

    traceLog ("**************************************************");
}
