// The text of a description the studio saves: ordinary JSON that build reads, laid out for people
// (a short object or list on one line, a longer one spread over lines, two spaces a level, fields
// in the order the page keeps them), ending in a newline.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

std::string FormatDescription(const nlohmann::ordered_json& description);
// The same for a description that replaces previous (the text on disk): what did not change is
// written as it stood, and what changed keeps the layout of what it replaces (one line or spread
// over lines, the indentation, the order of the fields), so a small edit is a small diff.
std::string FormatDescription(const nlohmann::ordered_json& description, const std::string& previous);
// A short fingerprint of a description's text: a save names the text it replaces.
std::string TextRevision(const std::string& text);
