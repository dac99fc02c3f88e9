/* x_cursor: prints the X server's current cursor image as "WIDTHxHEIGHT OPAQUE", OPAQUE being the
 * number of its pixels that are not fully transparent: 0 when the pointer cannot be seen. */
#include <stdio.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "x_cursor: cannot open the display\n");
    return 1;
  }
  int event, error;
  if (!XFixesQueryExtension(display, &event, &error)) {
    fprintf(stderr, "x_cursor: the server has no XFIXES\n");
    return 1;
  }
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) {
    fprintf(stderr, "x_cursor: no cursor image\n");
    return 1;
  }
  unsigned long opaque = 0, n = (unsigned long)image->width * image->height;
  for (unsigned long i = 0; i < n; ++i)
    if ((image->pixels[i] >> 24) & 0xFF) ++opaque;
  printf("%ux%u %lu\n", image->width, image->height, opaque);
  XFree(image);
  XCloseDisplay(display);
  return 0;
}
