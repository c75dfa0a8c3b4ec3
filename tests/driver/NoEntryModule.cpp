// A loadable module without the creation entry.
extern "C" __attribute__((visibility("default"))) int VelmorSomethingElse() { return 0; }
