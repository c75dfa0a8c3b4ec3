// The reason-code dialog of the fiscalization page is the one both programs
// share (common/qt); the test program creates it keeping its ticks in the
// settings.
#pragma once

#include "common/qt/fmuReasonCodes.h"
