/*
 * Supplies the expected signature from the built-in text, with no string-table lookup.
 */
#include "show/loader.h"
#include "show/signature.h"

CString ExpectedSignature() { return CString(SHOW_SIGNATURE_TEXT); }
