/* photo_variants: writes COUNT distinct photos from one base JPEG, fast: each copy carries a comment
 * (metadata, so showpack's preparation strips it) and a quantisation table with two entries of its
 * own, so that every file, after preparation too, is distinct and decodes to pixels of its own.
 *   usage: photo_variants BASE.jpg OUTDIR COUNT      (writes OUTDIR/photo-00001.jpg ...) */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: photo_variants BASE.jpg OUTDIR COUNT\n");
    return 2;
  }
  FILE* in = fopen(argv[1], "rb");
  if (!in) return perror(argv[1]), 1;
  fseek(in, 0, SEEK_END);
  long size = ftell(in);
  fseek(in, 0, SEEK_SET);
  unsigned char* base = malloc((size_t)size);
  if (!base || fread(base, 1, (size_t)size, in) != (size_t)size) return fprintf(stderr, "cannot read %s\n", argv[1]), 1;
  fclose(in);
  long dqt = -1; /* the first 8-bit table's 64 entries */
  for (long at = 2; at + 4 < size && base[at] == 0xFF;) {
    long length = (base[at + 2] << 8) | base[at + 3];
    if (base[at + 1] == 0xDB && length >= 67 && (base[at + 4] >> 4) == 0) {
      dqt = at + 5;
      break;
    }
    if (base[at + 1] == 0xDA) break;
    at += 2 + length;
  }
  if (base[0] != 0xFF || base[1] != 0xD8 || dqt < 0) return fprintf(stderr, "%s: no JPEG with a quantisation table\n", argv[1]), 1;
  int count = atoi(argv[3]);
  char path[4096];
  for (int i = 1; i <= count; ++i) {
    snprintf(path, sizeof path, "%s/photo-%05d.jpg", argv[2], i);
    FILE* out = fopen(path, "wb");
    if (!out) return perror(path), 1;
    char text[64];
    int n = snprintf(text, sizeof text, "holiday photo %d", i);
    unsigned char com[4] = {0xFF, 0xFE, (unsigned char)((n + 2) >> 8), (unsigned char)(n + 2)};
    base[dqt + 62] = (unsigned char)(1 + i % 255);
    base[dqt + 63] = (unsigned char)(1 + (i / 255) % 255);
    if (fwrite(base, 1, 2, out) != 2 || fwrite(com, 1, 4, out) != 4 || fwrite(text, 1, (size_t)n, out) != (size_t)n ||
        fwrite(base + 2, 1, (size_t)size - 2, out) != (size_t)size - 2 || fclose(out) != 0)
      return perror(path), 1;
  }
  return 0;
}
