#include "render/picking.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <utility>

#include <emmintrin.h>
#include <xmmintrin.h>

#include "render/band_worker.h"
#include "render/camera.h"
#include "render/shading.h"

namespace {

// Where the descending order of the keys is known (from a radix sort) and which neighbours in
// it have equal keys. Positions first..last; equalBefore[k] counts the positions j from first to
// k - 1 whose key equals that of j + 1.
struct KnownOrder {
  const Scene::DrawOrderEntry* sorted = nullptr;  // nothing is known
  const int32_t* equalBefore = nullptr;
  int32_t first = 0, last = -1;
};

// A part of the quicksort holds exactly the entries that end in its positions. When no two of
// them have equal keys, and none has its equal just outside, its end order is the one descending
// order of those keys, which the known order holds at the same positions.
bool PartIsKnown(const KnownOrder& known, int32_t lo, int32_t hi) {
  if (known.sorted == nullptr) return false;
  const int32_t a = std::max(lo - 1, known.first), b = std::min(hi, known.last - 1);
  return known.equalBefore[b + 1] - known.equalBefore[a] == 0;
}

// Positions lo..hi are gathered in blocks of this many when looking for the entries a partition
// pass exchanges.
constexpr int32_t PartitionBlock = 64;

// The entries one side of a partition pass stops at, in the order its scan meets them: from the
// left those whose keys are not above the pivot, from the right those whose keys are not below it
// (keys that do not compare, such as NaN, stop both scans). They are
// gathered a block at a time by recording every position and counting only the ones that stop,
// so that no comparison decides a branch.
struct StopList {
  int32_t at[PartitionBlock + 1];
  int32_t count = 0, used = 0;
  int32_t next;  // the next position to gather from; past the end of its side when none is left
};

// For each 4-bit mask, the lanes of its set bits lowest first, then highest first (padded with
// 0), and how many there are.
struct MaskLanes {
  alignas(16) int32_t up[16][4];
  alignas(16) int32_t down[16][4];
  int32_t count[16];
};
constexpr MaskLanes Lanes = [] {
  MaskLanes t{};
  for (int m = 0; m < 16; ++m) {
    int n = 0;
    for (int lane = 0; lane < 4; ++lane)
      if (m & (1 << lane)) t.up[m][n++] = lane;
    t.count[m] = n;
    n = 0;
    for (int lane = 3; lane >= 0; --lane)
      if (m & (1 << lane)) t.down[m][n++] = lane;
  }
  return t;
}();

// The keys of e[p..p + 3].
__m128 KeysAt(const Scene::DrawOrderEntry* e, int32_t p) {
  static_assert(sizeof(Scene::DrawOrderEntry) == 8 && offsetof(Scene::DrawOrderEntry, Key) == 0);
  const __m128 first = _mm_loadu_ps(&e[p].Key), second = _mm_loadu_ps(&e[p + 2].Key);
  return _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0));
}

// Appends p + lanes[mask] to the stops: all four are stored, the count moves past the real ones.
void AppendStops(StopList& s, int32_t p, const int32_t (&lanes)[16][4], int mask) {
  const __m128i at = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes[mask]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(s.at + s.count), _mm_add_epi32(at, _mm_set1_epi32(p)));
  s.count += Lanes.count[mask];
}

// Gathers the next block of left stops of positions next..hi; false when the side has none left.
// Four keys are compared at a time (a set lane is a key not above the pivot, NaN included).
bool GatherLeft(const Scene::DrawOrderEntry* e, float pivot, int32_t hi, StopList& s) {
  const __m128 split = _mm_set1_ps(pivot);
  s.count = s.used = 0;
  while (s.count == 0 && s.next <= hi) {
    const int32_t end = std::min(hi, s.next + PartitionBlock - 1);
    int32_t p = s.next;
    for (; p + 3 <= end; p += 4) AppendStops(s, p, Lanes.up, _mm_movemask_ps(_mm_cmpngt_ps(KeysAt(e, p), split)));
    for (; p <= end; ++p) {
      s.at[s.count] = p;
      s.count += !(e[p].Key > pivot);
    }
    s.next = end + 1;
  }
  return s.count > 0;
}

// The same from the right: stops of positions next down to lo, the highest first.
bool GatherRight(const Scene::DrawOrderEntry* e, float pivot, int32_t lo, StopList& s) {
  const __m128 split = _mm_set1_ps(pivot);
  s.count = s.used = 0;
  while (s.count == 0 && s.next >= lo) {
    const int32_t end = std::max(lo, s.next - PartitionBlock + 1);
    int32_t p = s.next;
    for (; p - 3 >= end; p -= 4)
      AppendStops(s, p - 3, Lanes.down, _mm_movemask_ps(_mm_cmpnlt_ps(KeysAt(e, p - 3), split)));
    for (; p >= end; --p) {
      s.at[s.count] = p;
      s.count += !(e[p].Key < pivot);
    }
    s.next = end - 1;
  }
  return s.count > 0;
}

// One partition pass of positions lo..hi about the pivot, leaving i and j where the scans end.
// The pass exchanges the t-th entry its left scan stops at with the t-th its right scan stops at,
// for as long as the first lies left of (or at) the second: both are then in the part neither
// scan has passed, where the keys are those the pass began with. So those pairs can be found from
// the gathered stops and exchanged up front, in any order (they are disjoint); the scans then go
// on as always from just after the last pair, with the bounds and every rule of the pass
// unchanged. Stops gathered past the crossing point may have been exchanged meanwhile; they are
// never used, since the first of them already fails the test.
void PartitionPass(Scene::DrawOrderEntry* e, int32_t lo, int32_t hi, float pivot, int32_t& iOut, int32_t& jOut) {
  StopList left, right;
  left.next = lo;
  right.next = hi;
  int32_t i = lo, j = hi;
  bool exchanged = false;
  for (;;) {
    if (left.used == left.count && !GatherLeft(e, pivot, hi, left)) break;
    if (right.used == right.count && !GatherRight(e, pivot, lo, right)) break;
    const int32_t a = left.at[left.used], b = right.at[right.used];
    if (a > b) break;
    std::swap(e[a], e[b]);
    ++left.used, ++right.used;
    i = a + 1, j = b - 1;
    exchanged = true;
    if (a == b) break;
  }
  if (!exchanged || j >= i) {
    do {
      while (i < hi && e[i].Key > pivot) ++i;
      while (j > lo && e[j].Key < pivot) --j;
      if (i <= j) {
        std::swap(e[i], e[j]);
        ++i;
        --j;
      }
    } while (j >= i);
  }
  iOut = i, jOut = j;
}

// The quicksort of the draw order on entries that carry their keys, so that every comparison
// reads one contiguous array. The steps, and so every comparison and exchange, are those of the
// sort on the table itself: positions lo..hi by descending key, scans stopping at a key equal to
// the pivot. A part whose outcome is known is copied instead of being sorted.
void SortEntries(Scene::DrawOrderEntry* e, int32_t lo, int32_t hi, const KnownOrder& known) {
  // The two parts of each pass are disjoint, so sorting the smaller one first (recursively) and
  // the larger one in this loop gives the same order with a shallow stack.
  while (hi > lo) {
    if (PartIsKnown(known, lo, hi)) {
      std::copy(known.sorted + lo, known.sorted + hi + 1, e + lo);
      return;
    }
    int32_t i, j;
    PartitionPass(e, lo, hi, (e[lo].Key + e[hi].Key) / 2, i, j);
    const bool leftPart = lo < j, rightPart = i < hi;
    if (leftPart && rightPart) {
      if (j - lo < hi - i) {
        SortEntries(e, lo, j, known);
        lo = i;
      } else {
        SortEntries(e, i, hi, known);
        hi = j;
      }
    } else if (leftPart) {
      hi = j;
    } else if (rightPart) {
      lo = i;
    } else {
      return;
    }
  }
}

// Least positions the other thread's parts must hold in all to be handed over: for fewer,
// taking them over costs about as much as sorting them.
constexpr int32_t LeastSharedWork = 512;
// Most parts the positions are cut into before they are dealt out.
constexpr int32_t DealtPartsCapacity = 32;

using Part = SortShare::Part;

// What sorting a part costs, about: a part whose outcome is known is only copied.
int32_t PartWork(const KnownOrder& known, Part p) {
  return PartIsKnown(known, p.First, p.Last) ? 0 : p.Last - p.First + 1;
}

// Cuts positions lo..hi into parts with partition passes, each pass on the part of most work,
// until none holds more than half of it all; the parts cover every position whose entry is not
// yet in its place. Returns how many.
int32_t CutIntoParts(Scene::DrawOrderEntry* e, int32_t lo, int32_t hi, const KnownOrder& known, Part* parts) {
  const int32_t whole = hi - lo + 1;
  int32_t count = 0;
  parts[count++] = Part{lo, hi};
  while (count > 0 && count < DealtPartsCapacity) {
    int32_t largest = 0;
    for (int32_t k = 1; k < count; ++k)
      if (PartWork(known, parts[k]) > PartWork(known, parts[largest])) largest = k;
    const Part p = parts[largest];
    if (2 * PartWork(known, p) <= whole) break;
    int32_t i, j;
    PartitionPass(e, p.First, p.Last, (e[p.First].Key + e[p.Last].Key) / 2, i, j);
    parts[largest] = parts[--count];
    if (p.First < j) parts[count++] = Part{p.First, j};
    if (i < p.Last) parts[count++] = Part{i, p.Last};
  }
  return count;
}

// SortEntries of positions lo..hi with some parts handed over: the positions are cut into parts,
// which are dealt out the most work first, each to the thread with less so far (the other
// thread on a tie, as it is ready to start). Those of the other thread are posted, the rest are
// sorted here; a posted part the other thread has not claimed by then is sorted here too, when
// the share is closed. Every part is sorted as the one recursive sort would sort it, since no two
// share a position.
void SortEntriesShared(Scene::DrawOrderEntry* e, int32_t lo, int32_t hi, const KnownOrder& known,
                       SortShare& share) {
  Part parts[DealtPartsCapacity];
  const int32_t count = CutIntoParts(e, lo, hi, known, parts);
  std::sort(parts, parts + count,
            [&](Part a, Part b) { return PartWork(known, a) > PartWork(known, b); });
  Part own[DealtPartsCapacity];
  int32_t ownCount = 0, ownWork = 0, otherWork = 0;
  share.Count = 0;
  for (int32_t k = 0; k < count; ++k) {
    if (otherWork <= ownWork && share.Count < SortShare::Capacity) {
      share.Parts[share.Count++] = parts[k];
      otherWork += PartWork(known, parts[k]);
    } else {
      own[ownCount++] = parts[k];
      ownWork += PartWork(known, parts[k]);
    }
  }
  if (otherWork >= LeastSharedWork) {
    share.State.store(SortShare::Posted, std::memory_order_release);
  } else {
    for (int32_t k = 0; k < share.Count; ++k) own[ownCount++] = share.Parts[k];
  }
  for (int32_t k = 0; k < ownCount; ++k) SortEntries(e, own[k].First, own[k].Last, known);
}

// SortEntries, sharing the work when there is a share.
void SortParts(Scene::DrawOrderEntry* e, int32_t lo, int32_t hi, const KnownOrder& known, SortShare* share) {
  if (share != nullptr) {
    SortEntriesShared(e, lo, hi, known, *share);
  } else {
    SortEntries(e, lo, hi, known);
  }
}

// Keys whose half sum may overflow, or that do not compare at all, leave ordering to the
// quicksort: its pivot is then no value between two keys and its result need not be sorted.
constexpr float LargestRadixKey = 1e38f;

// Radix key that orders floats descending: larger floats give smaller unsigned values.
uint32_t DescendingBits(float key) {
  const uint32_t b = std::bit_cast<uint32_t>(key);
  const uint32_t ascending = (b & 0x80000000u) != 0 ? ~b : b | 0x80000000u;
  return ~ascending;
}

// Keys that are finite and small enough that no pivot overflows make the quicksort end in a
// descending order, whatever permutation it starts from; only among equal keys is the outcome
// its own. This finds a descending order of such keys with a radix sort (three passes of 11
// bits, stable, no comparisons to mispredict) from in[lo..hi] into out[lo..hi], using spare.
// False, with out of no use, when some key is not of that kind; in is never changed.
bool RadixOrder(const Scene::DrawOrderEntry* in, Scene::DrawOrderEntry* spare,
                Scene::DrawOrderEntry* out, int32_t lo, int32_t hi) {
  constexpr int32_t Digits = 2048;
  uint32_t counts[3][Digits] = {};
  for (int32_t k = lo; k <= hi; ++k) {
    if (!(std::fabs(in[k].Key) < LargestRadixKey)) return false;  // also infinities and NaN
    const uint32_t u = DescendingBits(in[k].Key);
    ++counts[0][u & 2047u], ++counts[1][(u >> 11) & 2047u], ++counts[2][u >> 22];
  }
  for (auto& c : counts) {
    uint32_t start = static_cast<uint32_t>(lo);
    for (uint32_t& n : c) {
      const uint32_t here = n;
      n = start;
      start += here;
    }
  }
  const Scene::DrawOrderEntry* from[3] = {in, out, spare};
  Scene::DrawOrderEntry* to[3] = {out, spare, out};
  for (int pass = 0; pass < 3; ++pass)
    for (int32_t k = lo; k <= hi; ++k) {
      const Scene::DrawOrderEntry e = from[pass][k];
      const uint32_t digit = (DescendingBits(e.Key) >> (11 * pass)) & 2047u;
      to[pass][counts[pass][digit]++] = e;
    }
  return true;
}

// The spare and outcome arrays of the radix sort, the two thirds of Scene::SortEntries after the
// input, in the order RadixOutcomeThird says.
Scene::DrawOrderEntry* RadixSpare(Scene& s) {
  return s.SortEntries.data() + static_cast<size_t>(3 - s.RadixOutcomeThird) * (PolygonCapacity + 1);
}
Scene::DrawOrderEntry* RadixOutcome(Scene& s) {
  return s.SortEntries.data() + static_cast<size_t>(s.RadixOutcomeThird) * (PolygonCapacity + 1);
}

// The quicksort's outcome for entries[lo..hi] (lo < hi), once the radix sort's array holds their
// descending order (radix true) or could not be made (false): that array when no two keys are
// equal (the descending order is then the only one), else entries, sorted by the quicksort,
// which copies every part without equal keys from the radix sort's order instead of sorting it.
const Scene::DrawOrderEntry* SortWithKnownOrder(Scene& s, int32_t lo, int32_t hi, bool radix,
                                                SortShare* share = nullptr) {
  Scene::DrawOrderEntry* entries = s.SortEntries.data();
  if (!radix) {
    SortParts(entries, lo, hi, KnownOrder{}, share);
    return entries;
  }
  const Scene::DrawOrderEntry* out = RadixOutcome(s);
  int32_t* equalBefore = s.SortEqualCounts.data();
  equalBefore[lo] = 0;
  for (int32_t k = lo; k < hi; ++k) equalBefore[k + 1] = equalBefore[k] + (out[k].Key == out[k + 1].Key);
  if (equalBefore[hi] == 0) return out;
  SortParts(entries, lo, hi, KnownOrder{out, equalBefore, lo, hi}, share);
  return entries;
}

// Sorts entries[lo..hi] as the quicksort does and returns the array that holds the outcome.
const Scene::DrawOrderEntry* OrderEntries(Scene& s, int32_t lo, int32_t hi) {
  Scene::DrawOrderEntry* entries = s.SortEntries.data();
  if (hi <= lo) return entries;
  return SortWithKnownOrder(s, lo, hi, RadixOrder(entries, RadixSpare(s), RadixOutcome(s), lo, hi));
}

// The order the radix sort gives: descending keys by their bits, equal bits by polygon. Ranks
// of different polygons never tie, so an order by rank is the one the stable radix sort gives
// from polygon order.
uint64_t RadixRank(float key, int32_t polygon) {
  return (static_cast<uint64_t>(DescendingBits(key)) << 32) | static_cast<uint32_t>(polygon);
}

// When few keys of the last user ordering changed (their polygons are moved[0..movedCount - 1]),
// the radix order of the new keys is the last one without the moved polygons, merged with the
// moved polygons in rank order. The last order is read from last, the merge written to out, in
// one pass; keys are the new keys by polygon. Kept out of line: inlined into SortUserPolygons, its
// loop ran short of registers and kept its position in memory.
[[gnu::noinline]] void MergeMovedKeys(const float* keys, int32_t* moved, int32_t movedCount,
                                      const Scene::DrawOrderEntry* last, Scene::DrawOrderEntry* out, int32_t lo,
                                      int32_t hi) {
  std::sort(moved, moved + movedCount,
            [keys](int32_t a, int32_t b) { return RadixRank(keys[a], a) < RadixRank(keys[b], b); });
  int32_t k = lo, next = 0;
  // The rank of the next moved polygon, kept at hand: the loop compares it with every entry.
  auto rankOfNext = [&] {
    return next < movedCount ? RadixRank(keys[moved[next]], moved[next]) : ~uint64_t{0};
  };
  uint64_t nextRank = rankOfNext();
  for (int32_t from = lo; from <= hi; ++from) {
    const Scene::DrawOrderEntry e = last[from];
    if (std::bit_cast<uint32_t>(e.Key) != std::bit_cast<uint32_t>(keys[e.Polygon])) continue;  // moved
    const uint64_t rank = RadixRank(e.Key, e.Polygon);
    for (; nextRank < rank; ++next, nextRank = rankOfNext())
      out[k++] = Scene::DrawOrderEntry{keys[moved[next]], moved[next]};
    out[k++] = e;
  }
  for (; next < movedCount; ++next) out[k++] = Scene::DrawOrderEntry{keys[moved[next]], moved[next]};
}

// A merge sorts the moved keys one by one, so it pays only while they are this share of all.
constexpr int32_t MergeShare = 16;

// Keys a merge may take over: finite and small enough for the radix order (see RadixOrder).
bool MovedKeysFit(const float* keys, const int32_t* moved, int32_t movedCount) {
  for (int32_t i = 0; i < movedCount; ++i)
    if (!(std::fabs(keys[moved[i]]) < LargestRadixKey)) return false;
  return true;
}

// OrderEntries for the user positions, whose keys are the OrderedKeys by polygon. movedCount
// says how many polygons' keys changed since the last ordering of the same positions (listed in
// SortEqualCounts), or is -1 when the positions differ; the radix order is then merged from the
// one kept, when there is one and it pays.
const Scene::DrawOrderEntry* OrderUserEntries(Scene& s, int32_t lo, int32_t hi, int32_t movedCount,
                                              SortShare* share) {
  Scene::DrawOrderEntry* entries = s.SortEntries.data();
  const float* keys = s.OrderedKeys.data();
  int32_t* moved = s.SortEqualCounts.data();
  if (hi <= lo) {
    s.OrderedRadixKept = false;
    return entries;
  }
  const bool merge = s.OrderedRadixKept && movedCount >= 0 && movedCount <= (hi - lo + 1) / MergeShare &&
                     MovedKeysFit(keys, moved, movedCount);
  if (merge) {
    MergeMovedKeys(keys, moved, movedCount, RadixOutcome(s), RadixSpare(s), lo, hi);
    s.RadixOutcomeThird = 3 - s.RadixOutcomeThird;
  } else {
    s.OrderedRadixKept = RadixOrder(entries, RadixSpare(s), RadixOutcome(s), lo, hi);
  }
  return SortWithKnownOrder(s, lo, hi, s.OrderedRadixKept, share);
}

// The known order OrderUserEntries sorts the user positions with.
KnownOrder UserKnownOrder(Scene& s) {
  if (!s.OrderedRadixKept) return KnownOrder{};
  return KnownOrder{RadixOutcome(s), s.SortEqualCounts.data(), s.SystemPolygonCount + 1, s.PolygonCount};
}

// Positions first..last of the sorted entries into OrderedPolygons; only entries that change are
// written, so that a record left alone stays in the other core's cache too.
void CopyOrder(Scene& s, const Scene::DrawOrderEntry* sorted, int32_t first, int32_t last) {
  int32_t* order = s.OrderedPolygons.data();
  for (int32_t k = first; k <= last; ++k)
    if (order[k] != sorted[k].Polygon) order[k] = sorted[k].Polygon;
}

// Claims the share's parts one by one until none is left, sorts each and copies its order into
// OrderedPolygons while its entries are still in this core's cache. Parts are only ever shared of
// a sort in SortEntries, which then holds the outcome.
void SortClaimedParts(Scene& s, SortShare& share, bool other) {
  const KnownOrder known = UserKnownOrder(s);
  for (int32_t k; (k = share.Next.fetch_add(1, std::memory_order_relaxed)) < share.Count;) {
    const Part part = share.Parts[k];
    SortEntries(s.SortEntries.data(), part.First, part.Last, known);
    CopyOrder(s, s.SortEntries.data(), part.First, part.Last);
    if (other) share.OtherSorted.fetch_add(1, std::memory_order_relaxed);
    share.Sorted.fetch_add(1, std::memory_order_release);
  }
}

// Ends the sharing of a user sort: the parts nobody has claimed yet are sorted here, the ones the
// other thread claimed are waited for. True when parts were shared, whose order is then copied.
bool CloseShare(Scene& s, SortShare& share) {
  int32_t state = SortShare::Open;
  if (share.State.compare_exchange_strong(state, SortShare::Closed, std::memory_order_acq_rel)) return false;
  SortClaimedParts(s, share, false);
  while (share.Sorted.load(std::memory_order_acquire) < share.Count) PollPause();
  return true;
}

// CopyOrder of positions lo..hi but for the parts of the share, which the threads that sorted
// them copied.
void CopyOrderAround(Scene& s, const Scene::DrawOrderEntry* sorted, int32_t lo, int32_t hi, const SortShare& share) {
  Part parts[SortShare::Capacity];
  std::copy(share.Parts, share.Parts + share.Count, parts);
  std::sort(parts, parts + share.Count, [](Part a, Part b) { return a.First < b.First; });
  int32_t from = lo;
  for (int32_t k = 0; k < share.Count; ++k) {
    CopyOrder(s, sorted, from, parts[k].First - 1);
    from = parts[k].Last + 1;
  }
  CopyOrder(s, sorted, from, hi);
}

// Does the projected outline of polygon q contain (x, y)? The edge values must not differ in
// sign and must not all be zero; either winding is accepted, and edges and corners count.
bool OutlineContains(const Scene& s, const MeshPolygon& q, float x, float y) {
  const int32_t corners[4] = {q.V1, q.V2, q.V3, q.V4};
  const int32_t n = q.V4 != 0 ? 4 : 3;
  float sumOfMagnitudes = 0, sum = 0;
  for (int32_t i = 0; i < n; ++i) {
    const MeshVertex& a = s.VertexTable[corners[i]];
    const MeshVertex& b = s.VertexTable[corners[(i + 1) % n]];
    const double ax = a.ScreenX, ay = a.ScreenY;
    const float e = static_cast<float>((y - ay) * (b.ScreenX - ax) - (x - ax) * (b.ScreenY - ay));
    sumOfMagnitudes += std::fabs(e);
    sum += e;
  }
  return sumOfMagnitudes == std::fabs(sum) && sum != 0;
}

// Wireframe keeps no order or visibility: rebuild both for the user polygons.
void OrderForWireframePick(const Renderer& r, Scene& s) {
  for (int32_t o = s.SystemObjectCount + 1; o <= s.ObjectCount; ++o) {
    const SceneObject& obj = s.ObjectTable[o];
    if (obj.Kind == KindGroup || obj.Kind == KindAllObjects) continue;
    ClassifyAndMeasure(r, s, obj.FirstPolygon, obj.LastPolygon);
  }
  OrderUserPolygons(s);
}

}  // namespace

void SortDrawOrder(Scene& s, int32_t lo, int32_t hi) {
  if (hi <= lo || lo < 0 || hi > PolygonCapacity) return;
  s.OrderedRadixKept = false;  // its radix sort may write over the user positions' order
  Scene::DrawOrderEntry* entries = s.SortEntries.data();
  for (int32_t k = lo; k <= hi; ++k) {
    const int32_t p = s.PolygonTable[k].DrawOrder;
    entries[k] = Scene::DrawOrderEntry{s.PolygonTable[p].EyeDistance, p};
  }
  const Scene::DrawOrderEntry* sorted = OrderEntries(s, lo, hi);
  for (int32_t k = lo; k <= hi; ++k) s.PolygonTable[k].DrawOrder = sorted[k].Polygon;
}

void OrderUserPolygons(Scene& s) {
  SortUserPolygons(s);
  WriteUserOrder(s, s.SystemPolygonCount + 1, s.PolygonCount);
}

void SortUserPolygons(Scene& s, SortShare* share) {
  const int32_t lo = s.SystemPolygonCount + 1, hi = s.PolygonCount;
  Scene::DrawOrderEntry* entries = s.SortEntries.data();
  float* keys = s.OrderedKeys.data();
  // The sorted order depends on nothing but the keys in polygon order: when they are bit for bit
  // those of the last ordering of the same positions, so is its result. The polygons whose keys
  // changed are listed as they are met.
  const bool samePositions = lo == s.OrderedFirst && hi == s.OrderedLast;
  uint32_t changed = samePositions ? 0 : 1;
  int32_t* moved = s.SortEqualCounts.data();
  int32_t movedCount = 0;
  for (int32_t k = lo; k <= hi; ++k) {
    const float key = s.PolygonTable[k].EyeDistance;
    const uint32_t difference = std::bit_cast<uint32_t>(key) ^ std::bit_cast<uint32_t>(keys[k]);
    changed |= difference;
    moved[movedCount] = k;
    movedCount += difference != 0 ? 1 : 0;
    keys[k] = key;
    entries[k] = Scene::DrawOrderEntry{key, k};
  }
  const Scene::DrawOrderEntry* sorted =
      changed != 0 ? OrderUserEntries(s, lo, hi, samePositions ? movedCount : -1, share) : nullptr;
  // Every part handed over is sorted before the order is read.
  const bool partsCopied = share != nullptr && CloseShare(s, *share);
  if (sorted == nullptr) return;
  if (partsCopied) {
    CopyOrderAround(s, sorted, lo, hi, *share);
  } else {
    CopyOrder(s, sorted, lo, hi);
  }
  s.OrderedFirst = lo;
  s.OrderedLast = hi;
}

void TakeSortShare(Scene& s, SortShare& share) {
  int32_t state;
  while ((state = share.State.load(std::memory_order_acquire)) == SortShare::Open) PollPause();
  if (state == SortShare::Posted) SortClaimedParts(s, share, true);
}

void WriteUserOrder(Scene& s, int32_t first, int32_t last) {
  const int32_t* order = s.OrderedPolygons.data();
  // Only entries that change are written, here and in SortUserPolygons: a record left alone
  // stays in the other core's cache too, where the helper thread that draws half the picture
  // reads it next.
  for (int32_t k = first; k <= last; ++k)
    if (s.PolygonTable[k].DrawOrder != order[k]) s.PolygonTable[k].DrawOrder = order[k];
}

PickResult PickPolygon(const Renderer& r, Scene& s, float x, float y, int32_t systemOnly) {
  PickResult result{0, 0, 0, 0};
  if (s.PolygonCount == 0) return result;
  const bool wireframe = r.RenderMode == RenderModeWireframe;
  if (wireframe && systemOnly == 0) OrderForWireframePick(r, s);

  const int32_t first = systemOnly == 1 ? 1 : s.SystemPolygonCount + 1;
  const int32_t last = systemOnly == 1 ? s.SystemPolygonCount : s.PolygonCount;
  for (int32_t k = last; k >= first; --k) {
    const int32_t p = s.PolygonTable[k].DrawOrder;
    if (p < 1 || p > s.PolygonCount) continue;  // an order not rebuilt since the table changed
    const MeshPolygon& q = s.PolygonTable[p];
    if (q.Visible != 1 && !wireframe) continue;
    if (!OutlineContains(s, q, x, y)) continue;
    const SceneObject& owner = s.ObjectTable[q.Owner];
    return PickResult{owner.GroupLink, p, q.Owner, owner.Kind};
  }
  return result;
}
