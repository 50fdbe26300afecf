// The stamp of a file: what tells one state of a file on disk from another without reading it.
#pragma once

#include <cstdint>
#include <string>

// What tells one state of a file from another without reading it: the file it is (device and
// inode) with its size and the times of its last write and last change, in nanoseconds. A rewrite
// of a file, in place or by a new file put in its place, changes it.
struct RFileStamp {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  int64_t Size = -1;
  int64_t Written = 0;
  int64_t Changed = 0;
  bool operator==(const RFileStamp&) const = default;
};
// The stamp of the file FileName names (behind its links); false when there is no file.
bool GetFileStamp(const std::string& FileName, RFileStamp& Stamp);
