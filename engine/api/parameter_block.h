// The library's parameter block: defaults, validation of a host's block and
// the copies between the host's block, the library's block and the voices'
// speaker records. Pure functions over the packed records; the C layer owns
// the global state.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/api/sorvel_api.h"

namespace orvane2 {

// Codes PutSynthCtrl reports: positive codes are validation failures, the
// negative ones say that a voice could not be updated.
inline constexpr std::int32_t PARAM_CODE_SIZE_TOO_SMALL = 1;
inline constexpr std::int32_t PARAM_CODE_SIZE_MISMATCH = 2;
inline constexpr std::int32_t PARAM_CODE_MASTER_VOLUME = 21;
inline constexpr std::int32_t PARAM_CODE_HOST_FIELD_C = 22;
inline constexpr std::int32_t PARAM_CODE_HOST_FIELD_D = 23;
inline constexpr std::int32_t PARAM_CODE_RESERVED = 41;
inline constexpr std::int32_t PARAM_CODE_SPEAKER_BASE = 10000;  // + field (1..8) + 1000 * index
inline constexpr std::int32_t PARAM_CODE_NO_VOICE = -1;
inline constexpr std::int32_t PARAM_CODE_VOICE_NOT_FOUND = -2;
inline constexpr std::int32_t PARAM_CODE_NO_SPEAKER_RECORD = -3;

// The library's own block: 512 bytes, one default speaker record, count 0.
void FillDefaultParameterBlock(ParameterBlock& block);

// The speaker record a newly loaded voice gets.
TSpeakerParam DefaultSpeakerParam(std::string_view voiceName);

// Copies text into a fixed field, always truncated to size - 1 bytes and
// NUL-terminated; the rest of the field is zeroed.
void CopyFixedText(char* field, std::size_t size, std::string_view text);

// Reads a fixed field up to its first NUL (or its end when there is none).
std::string_view FixedText(const char* field, std::size_t size);

// Checks a host's block; stops at the first failure. Returns 0 or the code.
std::int32_t ValidateParameterBlock(const ParameterBlock& block);

// Takes the host-settable fields of a validated block into the library's
// block; size, host field E, count, reserved word and speaker records stay.
void TakeHostFields(ParameterBlock& library, const ParameterBlock& host);

// The speaker record i of a validated block.
const TSpeakerParam& SpeakerRecord(const ParameterBlock& block, std::uint32_t i);

// Copies the settings of a host's record into a voice's record; the voice's
// name is kept.
void TakeSpeakerSettings(TSpeakerParam& voice, const TSpeakerParam& host);

// Composes the host's copy of the parameter block for GetParam.
// voices: the loaded voices' speaker records in list order.
// Returns the export's result code and sets *size as GetParam does.
int ComposeParameterBlock(const ParameterBlock& library, const std::vector<const TSpeakerParam*>& voices,
                          ParameterBlock* out, std::uint32_t* size);

}  // namespace orvane2
