/* The start of a program on glibc 2.31 (programs only; GlibcFloor.c has the
 * rest). The toolchain's start file calls __libc_start_main of glibc 2.34,
 * which runs the program's constructors itself and is given none. The
 * version every glibc keeps instead runs the constructors it is handed, so
 * the program hands over its own: _init and the init array, as the start
 * files of older glibc did. Newer glibc runs them the same way when handed
 * them, so the program starts alike on both. */
#undef _TIME_BITS
#include <stddef.h>

#if defined(__x86_64__)
#define V_START "GLIBC_2.2.5"
#else
#define V_START "GLIBC_2.0"
#endif

typedef int (*floor_main_fn)(int, char**, char**);
typedef void (*floor_init_fn)(int, char**, char**);

extern int floor_old___libc_start_main(floor_main_fn main, int argc, char** argv, floor_init_fn init,
                                       void (*fini)(void), void (*rtld_fini)(void), void* stack_end);
__asm__(".symver floor_old___libc_start_main, __libc_start_main@" V_START);

extern floor_init_fn __init_array_start[] __attribute__((visibility("hidden")));
extern floor_init_fn __init_array_end[] __attribute__((visibility("hidden")));
extern void _init(void);

static void floor_run_constructors(int argc, char** argv, char** env) {
  _init();
  const size_t n = (size_t)(__init_array_end - __init_array_start);
  for (size_t i = 0; i < n; ++i) (*__init_array_start[i])(argc, argv, env);
}

__attribute__((visibility("hidden"))) int __wrap___libc_start_main(floor_main_fn main, int argc, char** argv,
                                                                    floor_init_fn init, void (*fini)(void),
                                                                    void (*rtld_fini)(void), void* stack_end);
int __wrap___libc_start_main(floor_main_fn main, int argc, char** argv, floor_init_fn init, void (*fini)(void),
                             void (*rtld_fini)(void), void* stack_end) {
  (void)init;
  return floor_old___libc_start_main(main, argc, argv, floor_run_constructors, fini, rtld_fini, stack_end);
}
