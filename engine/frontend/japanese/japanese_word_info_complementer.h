#pragma once
#include <cstdint>
#include <vector>

#include "engine/foundation/configuration.h"
#include "engine/foundation/stream.h"
#include "engine/foundation/trie_tree.h"
#include "engine/frontend/toolkit/wfst_network.h"

namespace orvane2 {

// The user-word completion block of the compiled dictionary: settings, the
// mora splitter, the two category transducers and the default-cost tables.
// Completion of user words is not provided yet; the analyzer reads and
// checks the block so the dictionary layout stays whole.
class JapaneseWordInfoComplementer : public IStreamReadable, public IStreamWritable {
 public:
  void Clear();
  // Throws StreamException on a short read or a table larger than the
  // stream can hold.
  IInputStream& FromStream(IInputStream& stream) override;
  IOutputStream& ToStream(IOutputStream& stream) override;

  Configuration& GetConfiguration() { return configuration_; }
  bool IsLoaded() const { return loaded_; }

 private:
  Configuration configuration_;
  TrieTree<unsigned char> moraTrie_;
  WfstNetwork leftDetector_;
  WfstNetwork rightDetector_;
  std::vector<std::uint32_t> leftIdToIndex_;
  std::vector<std::uint32_t> rightIdToIndex_;
  std::vector<std::int64_t> defaultCosts_;
  bool loaded_ = false;
};

}  // namespace orvane2
