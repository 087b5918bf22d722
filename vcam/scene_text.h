#pragma once
// A scene written as a scene file (the format of vcam/scene.h), for the
// generated scenes and the benches a trainee saves.

#include <string>

#include "vcam/scene.h"

// Scene file text (the format of vcam/scene.h) of scene, opened by comment (lines
// ending in '\n', each written after "# "). Numbers are written so that reading
// the text back gives the same values. False, with text unchanged, for what
// the format cannot hold: a marker with an image design, or a path or name
// holding a double quote.
bool sceneText(const Scene &scene, const char *comment, std::string &text);
