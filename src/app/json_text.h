// JSON text for the machine-readable outputs of kelvane-cli (`info`, and the `state` line of
// event scripts): numbers, strings, arrays and the list of user objects.
//
// Floats are written as the shortest text that reads back as the same float; JSON has no
// infinities or NaN, so those are written as null. Objects are listed with absolute indices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "scene/scene.h"

// Appends a float, or null when it is not finite.
void AppendJsonNumber(std::string& out, float value);
// Appends a quoted, escaped string.
void AppendJsonString(std::string& out, const std::string& text);
// Appends [a,b,...] of integers.
void AppendJsonInts(std::string& out, const int32_t* values, size_t count);
// Appends [a,b,...] of floats.
void AppendJsonFloats(std::string& out, const float* values, size_t count);
// Appends [{"index":i,"kind":k,"group":g,"closed":c,"centre":[..],"axisB":[..],"axisC":[..],
// "polygons":[first,last],"vertices":[first,last]}, ...] for every user object; withNumbers adds
// "number" (the object's position among the user objects, from 1) right after "index".
void AppendObjectListJson(std::string& out, const Scene& s, bool withNumbers = false);
