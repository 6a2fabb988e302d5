#pragma once
// One parameter stream of an HMM voice: its windows, PDF/tree model, the
// optional available-range model, voice modifiers and free options.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/stream.h"
#include "engine/hmm/hmm_model.h"
#include "engine/hmm/hmm_voice_modifier.h"
#include "engine/hmm/mlpg_window.h"
#include "engine/hmm/voice_range_reader.h"

namespace orvane2 {

class LabelPatternPool;

class HmmStream : public IStreamReadable, public IStreamWritable {
public:
    explicit HmmStream(LabelPatternPool* pool);
    ~HmmStream() override;

    bool Load(IInputRandomAccessStream& stream, bool enciphered, const VoicePositionTable& table);
    bool ParseOptions(const std::string& text);
    void Clear();

    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    uint32_t GetVectorLength() const { return vector_length_; }
    void SetVectorLength(uint32_t length) { vector_length_ = length; }
    uint32_t GetWindowCount() const { return window_count_; }
    void SetWindowCount(uint32_t count) { window_count_ = count; }
    bool IsMsd() const { return msd_; }
    void SetMsd(bool msd) { msd_ = msd; }
    bool UsesAvailableRange() const { return available_range_; }
    void SetAvailableRange(bool on) { available_range_ = on; }
    const MlpgWindow& GetWindow() const { return window_; }
    const HmmModel& GetModel() const { return model_; }
    const HmmModel& GetAvailableRangeModel() const { return available_range_model_; }
    const std::vector<std::unique_ptr<HmmVoiceModifier>>& GetModifiers() const { return modifiers_; }
    void AddModifier(std::unique_ptr<HmmVoiceModifier> modifier) {
        modifiers_.push_back(std::move(modifier));
    }
    const std::map<std::string, std::string>& GetOptions() const { return options_; }

    // The current stored form, with the MLPG windows.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;
    // with_windows false reads the first stored form, which had none.
    IInputStream& FromStream(IInputStream& stream, bool with_windows);

private:
    LabelPatternPool* pool_;
    std::string name_;
    uint32_t vector_length_ = 0;
    uint32_t window_count_ = 0;
    MlpgWindow window_;
    bool msd_ = false;
    HmmModel model_;
    bool available_range_ = false;
    HmmModel available_range_model_;
    std::vector<std::unique_ptr<HmmVoiceModifier>> modifiers_;
    std::map<std::string, std::string> options_;
};

// Reads a stored list of modifiers (u32 count, then each) over the pool;
// each must fit a vector of value_count values.
void ReadModifiers(IInputStream& stream, LabelPatternPool* pool, uint64_t value_count,
                   std::vector<std::unique_ptr<HmmVoiceModifier>>& out);
void WriteModifiers(IOutputStream& stream, const std::vector<std::unique_ptr<HmmVoiceModifier>>& list);

}  // namespace orvane2
