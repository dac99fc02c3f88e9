/* vnc_layout SOCKET WxH+X+Y [WxH+X+Y ...]: asks the VNC server listening on the Unix socket for a
 * screen layout, as a VNC client that resizes the remote desktop does (RFB 3.8, no security, then
 * SetEncodings with ExtendedDesktopSize and SetDesktopSize). Each argument is one screen in
 * framebuffer coordinates; the framebuffer is the screens' bounding box. Waits for the server's
 * answer to the request and exits 0 when it took the layout, 1 with a message otherwise.
 * TigerVNC's Xvnc turns the screens into RandR outputs VNC-0, VNC-1, ... in argument order. */
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

static int fd = -1;

static void Fail(const char* what) {
  fprintf(stderr, "vnc_layout: %s\n", what);
  exit(1);
}

/* Reads exactly n bytes, waiting at most 10 s for each piece. */
static void Read(void* buffer, size_t n) {
  uint8_t* p = buffer;
  while (n > 0) {
    struct pollfd pfd = {fd, POLLIN, 0};
    if (poll(&pfd, 1, 10000) <= 0) Fail("the server did not answer in time");
    ssize_t got = read(fd, p, n);
    if (got <= 0) Fail("the server closed the connection");
    p += got;
    n -= (size_t)got;
  }
}

static void Skip(size_t n) {
  uint8_t scrap[4096];
  while (n > 0) {
    size_t piece = n < sizeof scrap ? n : sizeof scrap;
    Read(scrap, piece);
    n -= piece;
  }
}

static void Write(const void* data, size_t n) {
  if (write(fd, data, n) != (ssize_t)n) Fail("cannot write to the server");
}

static unsigned U16(const uint8_t* p) { return (unsigned)p[0] << 8 | p[1]; }
static uint32_t U32(const uint8_t* p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }
static uint8_t* Put16(uint8_t* p, unsigned v) { p[0] = (uint8_t)(v >> 8); p[1] = (uint8_t)v; return p + 2; }
static uint8_t* Put32(uint8_t* p, uint32_t v) { p = Put16(p, v >> 16); return Put16(p, v & 0xFFFF); }

struct Screen { unsigned x, y, w, h; };

int main(int argc, char** argv) {
  if (argc < 3 || argc > 18) {
    fprintf(stderr, "usage: vnc_layout SOCKET WxH+X+Y [WxH+X+Y ...] (at most 16 screens)\n");
    return 2;
  }
  struct Screen screens[16];
  int count = argc - 2;
  unsigned totalW = 0, totalH = 0;
  for (int i = 0; i < count; ++i) {
    struct Screen* s = &screens[i];
    if (sscanf(argv[i + 2], "%ux%u+%u+%u", &s->w, &s->h, &s->x, &s->y) != 4 || s->w == 0 || s->h == 0)
      Fail("a screen is WIDTHxHEIGHT+X+Y");
    if (s->x + s->w > totalW) totalW = s->x + s->w;
    if (s->y + s->h > totalH) totalH = s->y + s->h;
  }
  if (totalW > 16384 || totalH > 16384) Fail("the layout is larger than 16384 x 16384");

  struct sockaddr_un address;
  memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (strlen(argv[1]) >= sizeof address.sun_path) Fail("the socket path is too long");
  strcpy(address.sun_path, argv[1]);
  fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0 || connect(fd, (struct sockaddr*)&address, sizeof address) != 0) Fail("cannot connect to the socket");

  uint8_t buffer[64];
  Read(buffer, 12);  /* "RFB 003.008\n" */
  if (memcmp(buffer, "RFB ", 4) != 0) Fail("not an RFB server");
  Write("RFB 003.008\n", 12);
  uint8_t types;
  Read(&types, 1);
  if (types == 0) Fail("the server refused the connection");
  uint8_t list[255];
  Read(list, types);
  if (!memchr(list, 1, types)) Fail("the server asks for a password (start it with -SecurityTypes None)");
  Write("\x01", 1);
  Read(buffer, 4);
  if (U32(buffer) != 0) Fail("the server refused the security type None");
  Write("\x01", 1);  /* ClientInit: shared */
  Read(buffer, 24);  /* ServerInit: size, pixel format, name length */
  const unsigned bitsPerPixel = buffer[4];
  Skip(U32(buffer + 20));

  /* SetEncodings: raw, ExtendedDesktopSize (-308), DesktopSize (-223) */
  uint8_t encodings[16] = {2, 0};
  uint8_t* p = Put16(encodings + 2, 3);
  p = Put32(p, 0);
  p = Put32(p, (uint32_t)-308);
  Put32(p, (uint32_t)-223);
  Write(encodings, 16);

  uint8_t request[8 + 16 * 16] = {251, 0};
  p = Put16(request + 2, totalW);
  p = Put16(p, totalH);
  *p++ = (uint8_t)count;
  *p++ = 0;
  for (int i = 0; i < count; ++i) {
    p = Put32(p, (uint32_t)i + 1);
    p = Put16(p, screens[i].x);
    p = Put16(p, screens[i].y);
    p = Put16(p, screens[i].w);
    p = Put16(p, screens[i].h);
    p = Put32(p, 0);
  }
  Write(request, (size_t)(p - request));
  /* an incremental update request of one pixel: the answer to the layout comes with the next update */
  uint8_t update[10] = {3, 1, 0, 0, 0, 0, 0, 1, 0, 1};
  Write(update, sizeof update);

  for (int messages = 0; messages < 1000; ++messages) {
    uint8_t type;
    Read(&type, 1);
    if (type == 0) {  /* FramebufferUpdate */
      Read(buffer, 3);
      unsigned rects = U16(buffer + 1);
      for (unsigned r = 0; r < rects; ++r) {
        Read(buffer, 12);
        unsigned x = U16(buffer), y = U16(buffer + 2), w = U16(buffer + 4), h = U16(buffer + 6);
        int32_t encoding = (int32_t)U32(buffer + 8);
        if (encoding == 0) {
          Skip((size_t)w * h * (bitsPerPixel / 8));
        } else if (encoding == -308) {
          Read(buffer, 4);
          Skip((size_t)buffer[0] * 16);
          if (x == 1) {  /* the answer to this client's request: y is its status */
            static const char* const reasons[] = {"done", "prohibited", "out of resources", "invalid layout"};
            if (y == 0) return 0;
            fprintf(stderr, "vnc_layout: the server refused the layout: %s\n", y < 4 ? reasons[y] : "unknown reason");
            return 1;
          }
        } else if (encoding != -223) {
          Fail("an update in an encoding that was not asked for");
        }
      }
      Write(update, sizeof update);
    } else if (type == 2) {  /* Bell */
    } else if (type == 3) {  /* ServerCutText */
      Read(buffer, 7);
      Skip(U32(buffer + 3));
    } else if (type == 1) {  /* SetColourMapEntries */
      Read(buffer, 5);
      Skip((size_t)U16(buffer + 3) * 6);
    } else {
      Fail("an unknown message from the server");
    }
  }
  Fail("no answer to the layout request");
  return 1;
}
