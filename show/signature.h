// The signature that opens every show payload, compared byte for byte. The runtime loads it from its
// string table (IDS_SIGNATURE); the writer and the native build use the same text from here.
#pragma once
#define IDS_SIGNATURE 33100
#define SHOW_SIGNATURE_TEXT "Corvantis Show Payload"
