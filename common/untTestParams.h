// The test parameters of the test program.
#pragma once

namespace velmor {

// Frees the test-parameter object when one exists. Nothing creates one yet, so
// the call has no effect; the main window calls it while it is destroyed.
void FreeTestParams();

}  // namespace velmor
