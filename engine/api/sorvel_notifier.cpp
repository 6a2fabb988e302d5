#include "engine/api/sorvel_notifier.h"

#include <cmath>
#include <limits>

#include "engine/api/callback_scope.h"

namespace orvane2 {
namespace {
// The host's millisecond figures assume 48 kHz output; label starts carry
// the 48000 / 44100 factor of the hosts this interface was made for.
constexpr std::int64_t kOutputRate = 48000;
constexpr std::int64_t kLabelRate = 44100;
}  // namespace

void SorvelOrvane2Notifier::SetLabels(std::vector<std::string> labels,
                                      std::vector<double> elapsed_times,
                                      std::int32_t text_length) {
  labels_ = std::move(labels);
  elapsed_times_ = std::move(elapsed_times);
  text_length_ = text_length;
}

std::int64_t SorvelOrvane2Notifier::LabelMilliseconds(double seconds) noexcept {
  const double ms = std::trunc(seconds * 1000.0);
  // Out-of-range or NaN times from a synthesizer must not be undefined
  // behaviour in the conversion.
  constexpr double kLimit = static_cast<double>(std::numeric_limits<std::int64_t>::max() / kOutputRate);
  if (!(ms > -kLimit && ms < kLimit)) return ms > 0 ? std::numeric_limits<std::int64_t>::max() / kLabelRate : 0;
  return static_cast<std::int64_t>(ms) * kOutputRate / kLabelRate;
}

std::uint64_t SorvelOrvane2Notifier::ChunkMilliseconds(std::uint64_t samples) noexcept {
  return samples * 1000 / static_cast<std::uint64_t>(kOutputRate);
}

void SorvelOrvane2Notifier::OnSynthesisBegin() {
  busy_ = true;
  total_ms_ = 0;
  if (event_ == nullptr || labels_.empty() || elapsed_times_.empty() || text_length_ <= 0) return;
  CallbackScope scope;
  const std::string length = std::to_string(text_length_);
  event_(SORVEL_EVENT_BEGIN, job_id_, 0, length.c_str(), 0);
  for (std::size_t i = 0; i < labels_.size() && 5 * i < elapsed_times_.size(); ++i) {
    event_(SORVEL_EVENT_LABEL, job_id_, LabelMilliseconds(elapsed_times_[5 * i]),
           labels_[i].c_str(), 0);
  }
}

void SorvelOrvane2Notifier::OnWaveform(const std::vector<double>& samples) {
  if (waveform_ == nullptr) return;
  total_ms_ += ChunkMilliseconds(samples.size());
  CallbackScope scope;
  waveform_(SORVEL_WAVE_DATA, job_id_, total_ms_.load(), 0);
}

void SorvelOrvane2Notifier::OnSynthesisEnd(QzResult result) {
  if (result == QZ_RESULT_SUCCESS && waveform_ != nullptr) {
    CallbackScope scope;
    waveform_(SORVEL_WAVE_END, job_id_, total_ms_.load(), 0);
  }
  busy_ = false;
}

}  // namespace orvane2
