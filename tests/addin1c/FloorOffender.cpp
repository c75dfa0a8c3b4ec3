// A library built without the glibc floor that calls a function of glibc
// 2.36: the ELF check must name it.
#include <cstdint>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) uint32_t FloorOffender() { return arc4random(); }
