// The test program against the real driver module (the emulated register).
#include <gtest/gtest.h>
