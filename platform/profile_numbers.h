#pragma once
// Settings that are numbers, read from a configuration file with the
// private-profile rules of profile.h, and the one way a refused value is
// told (the start value then stays).

// The numbers of section/key into values: -1 when the key is absent, count
// when its text is exactly count finite numbers, less than count otherwise.
int readProfileNumbers(const char *path, const char *section, const char *key, double *values, int count);

// "configuration: [section] key needs wants; the start value stays" on
// standard error. Returns true, to be counted.
bool refuseSetting(const char *section, const char *key, const char *wants);
