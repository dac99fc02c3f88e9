// Opens an address in the user's browser; false when no browser could be started.
#pragma once
#include <string>

bool OpenInBrowser(const std::string& url);
