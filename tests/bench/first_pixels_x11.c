/* first_pixels: starts a command and prints the milliseconds from its start until the X display
 * shows a pixel that is not black inside a sample rectangle, and the command process's peak
 * resident memory at that moment (VmHWM, MB); then kills the command's process group and waits. Exit 0 when pixels came, 1 on time-out or when the command ended first,
 * 2 when the rectangle was not black before the start.
 * With FIRST_PIXELS_PLAY_MS set, the command plays on that long after its first pixels and the peak
 * then is printed as a third figure (the memory while it plays).
 *   usage: first_pixels TIMEOUT_MS X Y W H command [args...]           (DISPLAY names the server) */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* True when some pixel of the rectangle has a channel above a small threshold (not black). */
/* The peak resident set of a process in MB (VmHWM of /proc/PID/status), or -1. */
static long PeakMb(pid_t pid) {
  char path[64], line[256];
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  long kb = -1;
  while (fgets(line, sizeof line, f))
    if (sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  fclose(f);
  return kb < 0 ? -1 : kb / 1024;
}

static int SeesPixels(Display* d, Window root, int x, int y, int w, int h) {
  XImage* image = XGetImage(d, root, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
  if (!image) return 0;
  int seen = 0;
  for (int j = 0; j < h && !seen; ++j)
    for (int i = 0; i < w && !seen; ++i) {
      unsigned long p = XGetPixel(image, i, j);
      seen = ((p >> 16) & 255) > 24 || ((p >> 8) & 255) > 24 || (p & 255) > 24;
    }
  XDestroyImage(image);
  return seen;
}

int main(int argc, char** argv) {
  if (argc < 7) {
    fprintf(stderr, "usage: first_pixels TIMEOUT_MS X Y W H command [args...]\n");
    return 2;
  }
  double timeout = atof(argv[1]);
  int x = atoi(argv[2]), y = atoi(argv[3]), w = atoi(argv[4]), h = atoi(argv[5]);
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "first_pixels: no X display\n");
    return 2;
  }
  Window root = DefaultRootWindow(d);
  if (SeesPixels(d, root, x, y, w, h)) {
    fprintf(stderr, "first_pixels: the rectangle is not black before the start\n");
    return 2;
  }
  double start = NowMs();
  pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    execvp(argv[6], argv + 6);
    _exit(127);
  }
  setpgid(child, child);
  int result = 1;
  double seenAt = 0;
  long peak = -1;
  while (NowMs() - start < timeout) {
    if (SeesPixels(d, root, x, y, w, h)) {
      seenAt = NowMs() - start;
      peak = PeakMb(child);
      result = 0;
      break;
    }
    int status;
    if (waitpid(child, &status, WNOHANG) == child) {
      child = 0;
      break;
    }
    struct timespec pause = {0, 1000000};
    nanosleep(&pause, NULL);
  }
  long playPeak = -1;
  const char* play = getenv("FIRST_PIXELS_PLAY_MS");
  if (result == 0 && child && play && atof(play) > 0) {
    double until = NowMs() + atof(play);
    int status;
    while (NowMs() < until) {
      if (waitpid(child, &status, WNOHANG) == child) {
        child = 0;
        break;
      }
      struct timespec pause = {0, 50000000};
      nanosleep(&pause, NULL);
      long now = PeakMb(child);
      if (now > playPeak) playPeak = now;
    }
  }
  if (child) {
    kill(-child, SIGKILL);
    waitpid(child, NULL, 0);
  }
  if (result == 0 && play && atof(play) > 0)
    printf("%.0f %ld %ld\n", seenAt, peak, playPeak);
  else if (result == 0)
    printf("%.0f %ld\n", seenAt, peak);
  else
    fprintf(stderr, "first_pixels: %s\n", child ? "no pixels before the time-out" : "the command ended first");
  XCloseDisplay(d);
  return result;
}
