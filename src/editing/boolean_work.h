// Work memory of one Boolean operation.
//
// Every list an operation uses is obtained through one WorkBudget, so that a caller can bound the
// memory an operation may take and so that a refusal is noticed before the scene is touched. A list
// keeps its memory from one operation to the next (a workspace the caller holds), so repeated
// operations neither allocate nor fault in fresh pages; each operation starts its lists empty with
// Obtain and is charged what it reserves as if it started from nothing, so a budget refuses exactly
// the operations it would refuse without the kept memory. Lists are reused for every polygon; a
// list that fills up grows by doubling (a budgeted allocation, not a per-polygon one). A refused
// allocation leaves the list as it was and marks the budget Refused, which the operation checks
// before it changes the scene.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

// Bytes the running operation may still obtain; Refused once any request was turned down.
struct WorkBudget {
  size_t Left;
  bool Refused = false;
};

// A growable array of plain records whose memory comes from a WorkBudget.
template <class T>
class WorkList {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  WorkList() = default;
  WorkList(const WorkList&) = delete;
  WorkList& operator=(const WorkList&) = delete;
  ~WorkList() { delete[] data_; }

  // Starts an operation's use of the list: empty and nothing charged, its memory kept.
  void Restart(WorkBudget& budget) {
    budget_ = &budget;
    size_ = charged_ = 0;
  }

  // Makes room for `count` records in all; false (and the budget marked) when refused. The budget
  // is charged for the growth of the operation's room; memory is obtained only beyond what is held.
  bool Reserve(WorkBudget& budget, size_t count) {
    budget_ = &budget;
    if (count <= charged_) return true;
    if (count > budget.Left / sizeof(T)) return Refuse();
    if (count > capacity_) {
      T* grown = new (std::nothrow) T[count];  // filled by Push or Resize
      if (grown == nullptr) return Refuse();
      if (size_ > 0) std::memcpy(static_cast<void*>(grown), data_, size_ * sizeof(T));
      delete[] data_;
      data_ = grown;
      capacity_ = count;
    }
    budget.Left -= (count - charged_) * sizeof(T);
    charged_ = count;
    return true;
  }

  // Appends r, doubling the room when full; false when the growth was refused.
  bool Push(const T& r) {
    if (size_ == charged_ && !Reserve(*budget_, charged_ < 16 ? 16 : 2 * charged_)) return false;
    data_[size_++] = r;
    return true;
  }

  // Sets the size to n records, zero-filled beyond the old size; false when refused.
  bool Resize(size_t n) {
    if (n > charged_ && !Reserve(*budget_, n)) return false;
    if (n > size_) std::memset(static_cast<void*>(data_ + size_), 0, (n - size_) * sizeof(T));
    size_ = n;
    return true;
  }

  // Sets the size to n records, those beyond the old size left unset for the caller to write
  // every one of them; false when refused.
  bool ResizeUnset(size_t n) {
    if (n > charged_ && !Reserve(*budget_, n)) return false;
    size_ = n;
    return true;
  }

  void Clear() { size_ = 0; }
  size_t Size() const { return size_; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

 private:
  bool Refuse() {
    budget_->Refused = true;
    return false;
  }

  T* data_ = nullptr;
  size_t size_ = 0;
  size_t charged_ = 0;   // room this operation has paid for
  size_t capacity_ = 0;  // room held
  WorkBudget* budget_ = nullptr;
};

// Starts the operation's use of `list` with room for `count` records; false when refused.
template <class T>
bool Obtain(WorkList<T>& list, WorkBudget& budget, size_t count) {
  list.Restart(budget);
  return list.Reserve(budget, count);
}
