// The primitive catalogue: the thirty popup commands of the primitive buttons.
//
// Each entry builds one primitive (or, for the two joints, a group of three members whose last is
// the movable link of kind KindJointLink) with fixed builder arguments and gives it its standard
// pose, in unit local space around the origin. An entry never touches an older object and adds
// only whole primitives: a build the tables refuse stops the entry before any follow-up step, and
// a primitive or joint that does not fit whole is taken back, leaving no remnant, no open group and
// no half joint behind (TableOverflow then reports the refusal).
// PlaceNewPrimitive then brings the new primitive to scene size and position.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "scene/scene.h"

// One popup item: its command id, the primitive button (1..10) whose popup holds it, its text.
struct CatalogueEntry {
  int32_t CommandId;
  int32_t Button;
  const char* MenuText;
};

// Number of catalogue entries.
constexpr int32_t CatalogueSize = 30;

// Every entry, grouped by button and in popup order within each button.
std::span<const CatalogueEntry> CatalogueEntries();
// The entry of a command id, or nullptr when the id is not a catalogue command.
const CatalogueEntry* FindCatalogueEntry(int32_t commandId);
// Runs the entry of a command id. Returns 1 when the primitive was built; the selection then holds
// the newest object's record {group, 0, object, kind}. Returns 0 (selection and tables untouched)
// for an unknown id or a primitive that does not fit whole.
int32_t RunCatalogueEntry(Scene& s, int32_t commandId, std::array<int32_t, 4>& selection);
// Brings a new primitive (or joint group) to scene size and place: scale by 100 about its pivot,
// then move by (75, 206.5, 0).
void PlaceNewPrimitive(Scene& s, int32_t object);
