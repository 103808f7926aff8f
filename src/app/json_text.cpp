/*
 * Builds JSON text by appending to a caller's string. The scalar writers feed the array writers,
 * and those in turn build each entry of the user-object list.
 */
#include "app/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

void AppendJsonNumber(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char text[32];
  // to_chars without a format gives the shortest text that reads back as the same float, e.g. 0.1f
  // becomes "0.1"; 32 bytes hold any float written this way.
  const auto r = std::to_chars(text, text + sizeof text, value);
  out.append(text, r.ptr);
}

void AppendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (const char ch : text) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (static_cast<unsigned char>(ch) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(ch));
      out += escape;
    } else {
      out += ch;
    }
  }
  out += '"';
}

void AppendJsonInts(std::string& out, const int32_t* values, size_t count) {
  out += '[';
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) out += ',';
    out += std::to_string(values[i]);
  }
  out += ']';
}

void AppendJsonFloats(std::string& out, const float* values, size_t count) {
  out += '[';
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) out += ',';
    AppendJsonNumber(out, values[i]);
  }
  out += ']';
}

static void AppendObject(std::string& out, const SceneObject& o, int32_t index, int32_t number) {
  out += "{\"index\":" + std::to_string(index);
  if (number > 0) out += ",\"number\":" + std::to_string(number);
  out += ",\"kind\":" + std::to_string(o.Kind) +
         ",\"group\":" + std::to_string(o.GroupLink) + ",\"closed\":" + std::to_string(o.Closed);
  out += ",\"centre\":";
  AppendJsonFloats(out, o.Centre, 3);
  out += ",\"axisB\":";
  AppendJsonFloats(out, o.AxisB, 3);
  out += ",\"axisC\":";
  AppendJsonFloats(out, o.AxisC, 3);
  const int32_t polygons[2] = {o.FirstPolygon, o.LastPolygon};
  const int32_t vertices[2] = {o.FirstVertex, o.LastVertex};
  out += ",\"polygons\":";
  AppendJsonInts(out, polygons, 2);
  out += ",\"vertices\":";
  AppendJsonInts(out, vertices, 2);
  out += '}';
}

void AppendObjectListJson(std::string& out, const Scene& s, bool withNumbers) {
  out += '[';
  // User objects follow the system ones in the table: with SystemObjectCount 3 and ObjectCount 5,
  // entries 4 and 5 are written with numbers 1 and 2. A scene with no user objects gives [].
  for (int32_t i = s.SystemObjectCount + 1; i <= s.ObjectCount; ++i) {
    if (i > s.SystemObjectCount + 1) out += ',';
    AppendObject(out, s.ObjectTable[static_cast<size_t>(i)], i,
                 withNumbers ? i - s.SystemObjectCount : 0);
  }
  out += ']';
}
