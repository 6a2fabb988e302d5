#include "engine/frontend/japanese/japanese_word_info_complementer.h"

#include "engine/foundation/exceptions.h"

namespace orvane2 {
namespace {

constexpr std::uint32_t kMaxEntries = 1u << 24;

void ReadExact(IInputStream& stream, void* data, size_t size) {
  if (stream.Read(data, size) != size) throw StreamException("cannot read from IInputStream");
}

template <typename T>
void ReadArray(IInputStream& stream, std::vector<T>& out) {
  unsigned char b[4];
  ReadExact(stream, b, 4);
  const std::uint32_t count = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  if (count > kMaxEntries) throw StreamException("cannot read from IInputStream");
  out.clear();
  for (std::uint32_t i = 0; i < count; ++i) {
    unsigned char v[sizeof(T)];
    ReadExact(stream, v, sizeof(T));
    std::uint64_t value = 0;
    for (size_t k = 0; k < sizeof(T); ++k) value |= static_cast<std::uint64_t>(v[k]) << (8 * k);
    out.push_back(static_cast<T>(value));
  }
}

template <typename T>
void WriteArray(IOutputStream& stream, const std::vector<T>& values) {
  auto put = [&](std::uint64_t value, size_t bytes) {
    unsigned char b[8];
    for (size_t k = 0; k < bytes; ++k) b[k] = static_cast<unsigned char>(value >> (8 * k));
    stream.Write(b, bytes);
  };
  put(values.size(), 4);
  for (T v : values) put(static_cast<std::uint64_t>(v), sizeof(T));
}

}  // namespace

void JapaneseWordInfoComplementer::Clear() {
  configuration_.Clear();
  moraTrie_ = TrieTree<unsigned char>();
  leftDetector_ = WfstNetwork();
  rightDetector_ = WfstNetwork();
  leftIdToIndex_.clear();
  rightIdToIndex_.clear();
  defaultCosts_.clear();
  loaded_ = false;
}

IInputStream& JapaneseWordInfoComplementer::FromStream(IInputStream& stream) {
  Clear();
  configuration_.FromStream(stream);
  moraTrie_.FromStream(stream);
  leftDetector_.FromStream(stream);
  rightDetector_.FromStream(stream);
  ReadArray(stream, leftIdToIndex_);
  ReadArray(stream, rightIdToIndex_);
  ReadArray(stream, defaultCosts_);
  loaded_ = true;
  return stream;
}

IOutputStream& JapaneseWordInfoComplementer::ToStream(IOutputStream& stream) {
  configuration_.ToStream(stream);
  moraTrie_.ToStream(stream);
  leftDetector_.ToStream(stream);
  rightDetector_.ToStream(stream);
  WriteArray(stream, leftIdToIndex_);
  WriteArray(stream, rightIdToIndex_);
  WriteArray(stream, defaultCosts_);
  return stream;
}

}  // namespace orvane2
