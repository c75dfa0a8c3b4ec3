// The test parameters of the test program.
#pragma once

namespace velmor {

// Frees the test-parameter object when one exists and tells whether it did.
// Nothing creates one yet, so the call has no effect and returns false; the
// main window calls it while it is destroyed.
bool FreeTestParams();

}  // namespace velmor
