#pragma once
// Changing one key of a private-profile (INI) text, every other byte kept, so
// that a setting the trainer writes back never loses the user's lines and
// comments. The key is the one the profile reader would read: in the first
// section of that name (ASCII case ignored), the first line whose key
// matches byte for byte.
#include <string>

// The text with key=value in section: the key's line replaced (its line ending
// kept), else a line added after the section's last setting (a commented one
// counts, so the new line joins its neighbours), else the section added at the
// end. A null value takes every line of the key out of that section instead.
std::string setProfileValue(const std::string &text, const char *section, const char *key, const char *value);
