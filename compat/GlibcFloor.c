/* Keeps a shared library loadable on glibc 2.31.
 *
 * The toolchain's glibc and its static C++ runtime reference functions by
 * versions newer than 2.31: dlopen and the thread functions moved into
 * libc.so.6 in 2.34 under new versions, stat and fstat became functions of
 * their own in 2.33, and the runtime uses arc4random (2.36) and the
 * __libc_single_threaded flag (2.32). The linker renames every reference to
 * such a symbol to __wrap_<name> (GlibcFloor.cmake passes --wrap for each);
 * the definitions below bind to the oldest version of the same function,
 * which every glibc since keeps, or give the same service through older
 * functions. libdl.so.2 and libpthread.so.0 are linked as well, since
 * before 2.34 the functions live there. */
/* The x86 tree builds with 64-bit time; the functions bound here are the
 * older ones with the 32-bit time the C++ runtime was built with. */
#undef _TIME_BITS
#define _GNU_SOURCE
#include <errno.h>
#include <pthread.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>

#define FLOOR_API __attribute__((visibility("hidden")))

#if defined(__x86_64__)
#define V_BASE "GLIBC_2.2.5"
#define V_DL_OPEN "GLIBC_2.2.5"
#define V_RWLOCK "GLIBC_2.2.5"
#define V_PTHREAD_CREATE "GLIBC_2.2.5"
#elif defined(__i386__)
#define V_BASE "GLIBC_2.0"
#define V_DL_OPEN "GLIBC_2.1"
#define V_RWLOCK "GLIBC_2.1"
#define V_PTHREAD_CREATE "GLIBC_2.1"
#else
#error "the glibc floor knows the symbol versions of x86-64 and x86 only"
#endif

/* __wrap_<name> calls <name>@<version> with the same arguments. */
#define FLOOR_FORWARD(ret, name, version, params, args)                \
  extern ret floor_old_##name params;                                  \
  __asm__(".symver floor_old_" #name ", " #name "@" version);          \
  FLOOR_API ret __wrap_##name params;                                  \
  ret __wrap_##name params { return floor_old_##name args; }

FLOOR_FORWARD(void*, dlopen, V_DL_OPEN, (const char* f, int m), (f, m))
FLOOR_FORWARD(void*, dlsym, V_BASE, (void* h, const char* s), (h, s))
FLOOR_FORWARD(int, dlclose, V_BASE, (void* h), (h))
FLOOR_FORWARD(char*, dlerror, V_BASE, (void), ())

FLOOR_FORWARD(int, pthread_key_create, V_BASE, (pthread_key_t* k, void (*d)(void*)), (k, d))
FLOOR_FORWARD(int, __pthread_key_create, V_BASE, (pthread_key_t* k, void (*d)(void*)), (k, d))
FLOOR_FORWARD(int, pthread_key_delete, V_BASE, (pthread_key_t k), (k))
FLOOR_FORWARD(void*, pthread_getspecific, V_BASE, (pthread_key_t k), (k))
FLOOR_FORWARD(int, pthread_setspecific, V_BASE, (pthread_key_t k, const void* v), (k, v))
FLOOR_FORWARD(int, pthread_once, V_BASE, (pthread_once_t* o, void (*f)(void)), (o, f))
FLOOR_FORWARD(int, pthread_rwlock_rdlock, V_RWLOCK, (pthread_rwlock_t* l), (l))
FLOOR_FORWARD(int, pthread_rwlock_wrlock, V_RWLOCK, (pthread_rwlock_t* l), (l))
FLOOR_FORWARD(int, pthread_rwlock_unlock, V_RWLOCK, (pthread_rwlock_t* l), (l))
FLOOR_FORWARD(int, pthread_create, V_PTHREAD_CREATE,
              (pthread_t* t, const pthread_attr_t* a, void* (*f)(void*), void* arg), (t, a, f, arg))
FLOOR_FORWARD(int, pthread_join, V_BASE, (pthread_t t, void** r), (t, r))
FLOOR_FORWARD(int, pthread_detach, V_BASE, (pthread_t t), (t))
FLOOR_FORWARD(int, pthread_cond_clockwait, "GLIBC_2.30",
              (pthread_cond_t* c, pthread_mutex_t* m, clockid_t id, const struct timespec* t), (c, m, id, t))

/* Always false: the C++ runtime then takes the atomic path everywhere, which
 * is right whatever threads the host runs. */
FLOOR_API char __wrap___libc_single_threaded = 0;

/* Random bytes from the kernel, as arc4random gives them. */
static void floor_random(void* buf, size_t n) {
  unsigned char* p = (unsigned char*)buf;
  while (n > 0) {
    const ssize_t got = getrandom(p, n, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      /* No kernel source: the clock and the address keep the values apart;
       * the runtime asks only for seeds. */
      struct timespec ts;
      clock_gettime(CLOCK_MONOTONIC, &ts);
      uint64_t x = (uint64_t)ts.tv_nsec ^ ((uint64_t)ts.tv_sec << 32) ^ (uint64_t)(uintptr_t)p;
      for (; n > 0; --n, ++p) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        *p = (unsigned char)x;
      }
      return;
    }
    p += got;
    n -= (size_t)got;
  }
}

FLOOR_API uint32_t __wrap_arc4random(void);
uint32_t __wrap_arc4random(void) {
  uint32_t v;
  floor_random(&v, sizeof v);
  return v;
}

/* stat and fstat through the versioned entries every glibc has had, with
 * the version of the record's layout as their first argument. */
#if defined(__x86_64__)
#define V_XSTAT64 "GLIBC_2.2.5"
#define STAT_VER 1
#else
#define V_XSTAT64 "GLIBC_2.2"
#define STAT_VER 3
#endif
extern int floor_old___xstat64(int ver, const char* path, struct stat64* buf);
extern int floor_old___fxstat64(int ver, int fd, struct stat64* buf);
extern int floor_old___lxstat64(int ver, const char* path, struct stat64* buf);
__asm__(".symver floor_old___xstat64, __xstat64@" V_XSTAT64);
__asm__(".symver floor_old___fxstat64, __fxstat64@" V_XSTAT64);
__asm__(".symver floor_old___lxstat64, __lxstat64@" V_XSTAT64);
FLOOR_API int __wrap_stat64(const char* path, struct stat64* buf);
FLOOR_API int __wrap_fstat64(int fd, struct stat64* buf);
FLOOR_API int __wrap_lstat64(const char* path, struct stat64* buf);
int __wrap_stat64(const char* path, struct stat64* buf) { return floor_old___xstat64(STAT_VER, path, buf); }
int __wrap_fstat64(int fd, struct stat64* buf) { return floor_old___fxstat64(STAT_VER, fd, buf); }
int __wrap_lstat64(const char* path, struct stat64* buf) { return floor_old___lxstat64(STAT_VER, path, buf); }

#if defined(__i386__)

/* The 32-bit-time halves of the 64-bit-time functions (GlibcFloorTime64.c):
 * values travel in the neutral record below, never in a time_t. */
#include "compat/GlibcFloorTime.h"

static void floor_from_stat64(const struct stat64* in, struct floor_stat* out) {
  out->dev = in->st_dev;
  out->ino = in->st_ino;
  out->mode = in->st_mode;
  out->nlink = in->st_nlink;
  out->uid = in->st_uid;
  out->gid = in->st_gid;
  out->rdev = in->st_rdev;
  out->size = in->st_size;
  out->blksize = in->st_blksize;
  out->blocks = in->st_blocks;
  out->atime = in->st_atim.tv_sec;
  out->atime_ns = in->st_atim.tv_nsec;
  out->mtime = in->st_mtim.tv_sec;
  out->mtime_ns = in->st_mtim.tv_nsec;
  out->ctime = in->st_ctim.tv_sec;
  out->ctime_ns = in->st_ctim.tv_nsec;
}

int floor_stat_path(const char* path, int follow, struct floor_stat* out) {
  struct stat64 st;
  const int r = follow ? floor_old___xstat64(3, path, &st) : floor_old___lxstat64(3, path, &st);
  if (r == 0) floor_from_stat64(&st, out);
  return r;
}

int floor_stat_fd(int fd, struct floor_stat* out) {
  struct stat64 st;
  const int r = floor_old___fxstat64(3, fd, &st);
  if (r == 0) floor_from_stat64(&st, out);
  return r;
}

int64_t floor_time(void) { return (int64_t)time(NULL); }

/* A 32-bit time_t holds 1901..2038; beyond it the call fails as the 64-bit
 * one would on a date it cannot represent. */
static int floor_fits(int64_t t) { return t >= INT32_MIN && t <= INT32_MAX; }

struct tm* floor_localtime(int64_t t, struct tm* out) {
  if (!floor_fits(t)) {
    errno = EOVERFLOW;
    return NULL;
  }
  const time_t t32 = (time_t)t;
  return localtime_r(&t32, out);
}

struct tm* floor_gmtime(int64_t t, struct tm* out) {
  if (!floor_fits(t)) {
    errno = EOVERFLOW;
    return NULL;
  }
  const time_t t32 = (time_t)t;
  return gmtime_r(&t32, out);
}

int floor_cond_clockwait(pthread_cond_t* c, pthread_mutex_t* m, int clock, int64_t sec, long nsec) {
  struct timespec ts;
  ts.tv_sec = floor_fits(sec) ? (time_t)sec : (sec < 0 ? INT32_MIN : INT32_MAX);
  ts.tv_nsec = nsec;
  return floor_old_pthread_cond_clockwait(c, m, (clockid_t)clock, &ts);
}
#endif

#if defined(__x86_64__)
extern int floor_old___xstat(int ver, const char* path, struct stat* buf);
extern int floor_old___fxstat(int ver, int fd, struct stat* buf);
extern int floor_old___lxstat(int ver, const char* path, struct stat* buf);
__asm__(".symver floor_old___xstat, __xstat@GLIBC_2.2.5");
__asm__(".symver floor_old___fxstat, __fxstat@GLIBC_2.2.5");
__asm__(".symver floor_old___lxstat, __lxstat@GLIBC_2.2.5");
FLOOR_API int __wrap_stat(const char* path, struct stat* buf);
FLOOR_API int __wrap_fstat(int fd, struct stat* buf);
FLOOR_API int __wrap_lstat(const char* path, struct stat* buf);
int __wrap_stat(const char* path, struct stat* buf) { return floor_old___xstat(1, path, buf); }
int __wrap_fstat(int fd, struct stat* buf) { return floor_old___fxstat(1, fd, buf); }
int __wrap_lstat(const char* path, struct stat* buf) { return floor_old___lxstat(1, path, buf); }
#endif
