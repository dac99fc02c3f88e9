// Base64 (RFC 4648, with padding) for file bytes carried in the studio's JSON requests.
#pragma once
#include <stddef.h>

#include <string>
#include <vector>

std::string EncodeBase64(const unsigned char* data, size_t size);
// False for anything but well-formed base64 (whitespace is refused too), or when the bytes would
// exceed maxBytes; checked before anything is allocated.
bool DecodeBase64(const std::string& text, std::vector<unsigned char>& out, size_t maxBytes);
