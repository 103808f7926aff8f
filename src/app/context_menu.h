// The end of a viewport gesture and the viewport context menu with its commands 600..610.
#pragma once

#include <cstdint>

struct Editor;

// A release of a press that began in the viewport (or over it without capture); viewport coords.
void ViewportRelease(Editor& e, int32_t button, float x, float y);
// Commands 600..610 of the context menu; other ids do nothing.
void ContextCommand(Editor& e, int32_t id);
