// The kit's last error, kept per thread. Kit operations set it when they fail; callers in this
// program only look at the null or false result, tests and tools may read the code.
#pragma once

enum KitError {
  KitErrorNone = 0,
  KitErrorNoMemory = 1,
  KitErrorOpen = 2,      // a file could not be opened or created
  KitErrorRead = 3,      // fewer bytes than needed (also: fewer than 44 bytes for the kind guess)
  KitErrorFormat = 4,    // a variant this reader does not decode
  KitErrorArgument = 5,  // a null pointer or zero size where one is required
  KitErrorCorrupt = 6,   // header fields or data that contradict each other or the length
  KitErrorTooLarge = 7,  // dimensions beyond the named limits
  KitErrorWrite = 8,     // a destination could not take the bytes
  KitErrorDevice = 26,   // the device context cannot do what the operation needs
};

void KitSetError(KitError code);
KitError KitLastError();
