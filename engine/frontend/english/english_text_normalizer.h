// Numbers in English words into words, read through a transducer from
// bytes to words, and white space tidied to single spaces.
#pragma once

#include <string>

#include "engine/foundation/stream.h"
#include "engine/frontend/toolkit/string_id_tree.h"
#include "engine/frontend/toolkit/wfst_network.h"
#include "engine/label/structured_text.h"

namespace orvane2 {

class EnglishTextNormalizer : public IStreamReadable, public IStreamWritable {
public:
    ~EnglishTextNormalizer() override = default;

    // Rewrites every word's text; always true.
    bool Normalize(StructuredText& text) const;
    // The transducer's reading of `input`, words joined by " "; false when
    // it does not accept the whole input.
    bool Decode(const std::string& input, std::string& output) const;

    WfstNetwork& GetNetwork() noexcept { return network_; }
    StringIdTree& GetInputSymbols() noexcept { return input_symbols_; }
    StringIdTree& GetOutputSymbols() noexcept { return output_symbols_; }

    void Clear();
    // Input symbols, output symbols, transducer.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    std::string NormalizeText(const std::string& text) const;

    WfstNetwork network_;
    StringIdTree input_symbols_;
    StringIdTree output_symbols_;
};

}  // namespace orvane2
