#pragma once
// The tooltip of the item just drawn: shown while the pointer rests on it,
// wrapped to a readable width.

// text is shown as given (already in the window's language); null shows none.
void hoverTip(const char *text);
