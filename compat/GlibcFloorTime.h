/* Between the two halves of the glibc floor of the x86 build: what the
 * 64-bit-time functions need from the 32-bit-time ones, with no time_t in
 * between (the two files see time_t of different widths). */
#pragma once

#include <pthread.h>
#include <stdint.h>
#include <time.h>

struct floor_stat {
  uint64_t dev, ino, rdev;
  uint32_t mode, nlink, uid, gid;
  int64_t size, blksize, blocks;
  int64_t atime, mtime, ctime;
  long atime_ns, mtime_ns, ctime_ns;
};

__attribute__((visibility("hidden"))) int floor_stat_path(const char* path, int follow, struct floor_stat* out);
__attribute__((visibility("hidden"))) int floor_stat_fd(int fd, struct floor_stat* out);
__attribute__((visibility("hidden"))) int64_t floor_time(void);
__attribute__((visibility("hidden"))) struct tm* floor_localtime(int64_t t, struct tm* out);
__attribute__((visibility("hidden"))) struct tm* floor_gmtime(int64_t t, struct tm* out);
__attribute__((visibility("hidden"))) int floor_cond_clockwait(pthread_cond_t* c, pthread_mutex_t* m, int clock,
                                                              int64_t sec, long nsec);
