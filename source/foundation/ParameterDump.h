#pragma once

#include <functional>

/** Logs, without a level, the parameter dump that ends a saved log: a header
    line, "<line> - <row name> : <host value> | <applied value>" for each host
    index of the first numLines lines, and a closing line of stars. */
void traceParameterDump (int numLines,
                         const std::function<double (int index)>& hostValue,
                         const std::function<double (int line, int row)>& appliedValue);
