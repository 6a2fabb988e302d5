// Turns one vector per HMM state, as a PDF source delivers them (state
// vector k = label * states per label + state), into one vector per frame.
#pragma once

#include <cstdint>

#include "engine/pipeline/random_access_parameter.h"

namespace orvane2 {

class ITimingInfoGetter;

template <typename T>
class PdfParameterAligner : public IRandomAccessParameter<T> {
public:
    // Neither pointer is owned.
    PdfParameterAligner(IRandomAccessParameter<T>* pdf_source, ITimingInfoGetter* timing,
                        std::uint64_t states_per_label);

    bool Open(const ILabel& labels) override;
    void Close() override;
    // Seek, GetPosition and Read throw SynthesizerException when not opened.
    std::uint64_t Seek(std::int32_t offset, std::int32_t direction) override;
    std::uint64_t GetPosition() override;
    std::uint64_t Read(std::uint64_t count, IParameters<T>& parameters) override;

private:
    IRandomAccessParameter<T>* pdf_source_;  // not owned
    ITimingInfoGetter* timing_;              // not owned
    std::uint64_t states_per_label_;
    GeneratedParameters<T> buffer_;
    const ILabel* labels_ = nullptr;  // not owned; set while open
    std::uint64_t position_ = 0;
};

extern template class PdfParameterAligner<double>;

}  // namespace orvane2
