/* The 64-bit-time functions of the x86 build on glibc 2.31, which has none:
 * each converts to and from the 32-bit-time half (GlibcFloor.c). Built with
 * the tree's 64-bit time, so time_t, struct timespec and struct stat here are
 * the 64-bit-time ones the callers use. */
#define _GNU_SOURCE
#include <errno.h>
#include <pthread.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include "compat/GlibcFloorTime.h"

#if !defined(__i386__) || !defined(__USE_TIME_BITS64)
#error "GlibcFloorTime64.c is for the x86 build with 64-bit time"
#endif

#define FLOOR_API __attribute__((visibility("hidden")))

/* Cleared first because struct stat has reserved members for which the neutral record carries no
   value; without it the caller would see leftover bytes there. */
static void floor_to_stat(const struct floor_stat* in, struct stat* out) {
  memset(out, 0, sizeof *out);
  out->st_dev = in->dev;
  out->st_ino = in->ino;
  out->st_mode = in->mode;
  out->st_nlink = in->nlink;
  out->st_uid = in->uid;
  out->st_gid = in->gid;
  out->st_rdev = in->rdev;
  out->st_size = in->size;
  out->st_blksize = in->blksize;
  out->st_blocks = in->blocks;
  out->st_atim.tv_sec = in->atime;
  out->st_atim.tv_nsec = in->atime_ns;
  out->st_mtim.tv_sec = in->mtime;
  out->st_mtim.tv_nsec = in->mtime_ns;
  out->st_ctim.tv_sec = in->ctime;
  out->st_ctim.tv_nsec = in->ctime_ns;
}

/* These prototypes give the definitions below their hidden visibility, so the wrappers serve this
   binary only and are not exported from it. */
FLOOR_API int __wrap___stat64_time64(const char* path, struct stat* buf);
FLOOR_API int __wrap___lstat64_time64(const char* path, struct stat* buf);
FLOOR_API int __wrap___fstat64_time64(int fd, struct stat* buf);
FLOOR_API time_t __wrap___time64(time_t* t);
FLOOR_API struct tm* __wrap___localtime64_r(const time_t* t, struct tm* out);
FLOOR_API struct tm* __wrap___gmtime64_r(const time_t* t, struct tm* out);
FLOOR_API int __wrap___pthread_cond_clockwait64(pthread_cond_t* c, pthread_mutex_t* m, clockid_t clock,
                                                const struct timespec* abstime);

/* The 1 asks for the target of a symbolic link. buf is written only on success; on failure the
   result and errno of the older call pass through. */
int __wrap___stat64_time64(const char* path, struct stat* buf) {
  struct floor_stat st;
  const int r = floor_stat_path(path, 1, &st);
  if (r == 0) floor_to_stat(&st, buf);
  return r;
}

/* The 0 picks the lstat entry, so a symbolic link is described itself. */
int __wrap___lstat64_time64(const char* path, struct stat* buf) {
  struct floor_stat st;
  const int r = floor_stat_path(path, 0, &st);
  if (r == 0) floor_to_stat(&st, buf);
  return r;
}

int __wrap___fstat64_time64(int fd, struct stat* buf) {
  struct floor_stat st;
  const int r = floor_stat_fd(fd, &st);
  if (r == 0) floor_to_stat(&st, buf);
  return r;
}

/* t may be null, as with time() itself. */
time_t __wrap___time64(time_t* t) {
  const time_t now = (time_t)floor_time();
  if (t) *t = now;
  return now;
}

/* struct tm has no time_t member, so out can cross between the halves as it is. A time beyond 32
   bits, such as 2147483648, gives null with errno EOVERFLOW. */
struct tm* __wrap___localtime64_r(const time_t* t, struct tm* out) { return floor_localtime((int64_t)*t, out); }

struct tm* __wrap___gmtime64_r(const time_t* t, struct tm* out) { return floor_gmtime((int64_t)*t, out); }

/* A deadline beyond 32 bits is clamped by the other half, not refused: 3000000000 seconds becomes
   2147483647. The result is the error number itself, not -1 with errno. */
int __wrap___pthread_cond_clockwait64(pthread_cond_t* c, pthread_mutex_t* m, clockid_t clock,
                                      const struct timespec* abstime) {
  return floor_cond_clockwait(c, m, (int)clock, (int64_t)abstime->tv_sec, (long)abstime->tv_nsec);
}
