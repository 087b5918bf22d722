#pragma once
// A Dear ImGui context for one GLUT window's GL context: no settings or log
// files in the working directory, the light look of a desktop dialog, a
// steady text cursor (the windows are redrawn only when something happens),
// DejaVu Sans at 12 px (ImGui's built-in ASCII font when fonts-dejavu-core
// is missing) and the GLUT key codes. Call with that window current; the
// new context becomes current.

struct ImGuiContext;

ImGuiContext *createImGuiContext();
