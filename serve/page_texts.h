#pragma once
// The live view's words in the window's language: the bench page writes its
// events as sentences from these templates ("{check} now OK ({value})") and
// asks /texts.json for them once, so that the page speaks as the window does
// (the training log and /state.json stay English).

#include <string>

// {"translated": true, "texts": {"laser on": "レーザー点灯", ...}}: every
// template and word of the page with its translation (itself in English).
std::string pageTextsJson();
