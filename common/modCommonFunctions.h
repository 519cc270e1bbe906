#pragma once

// The module modCommonFunctions: the text, command-line, file and number functions every part of
// the program relies on, one header per topic. They keep no state and never report a failure to
// the user: each returns its neutral value instead (false, an empty text, 0).
#include "common/CommandLine.h"
#include "common/FileFunctions.h"
#include "common/NumberFunctions.h"
#include "common/TextFunctions.h"
