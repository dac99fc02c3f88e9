/* showpack.exe links the full libpng of the tool libraries in place of the runtime's trimmed one.
   The imaging kit, compiled against the trimmed headers (no error texts), reports errors through
   png_err; the full library has no such function, so it is given here, in the full library's
   terms, and the trimmed library's own (which reads the trimmed library's structure) is never
   linked. */
#include <png.h>

void png_err(png_const_structrp png_ptr) { png_error(png_ptr, "error"); }
