// Musical notes named in label contexts ("A4", "Db3") as log-F0 targets.
#pragma once

#include <cstdint>
#include <string>

namespace orvane2 {

class ILabel;

// ln of the note's frequency (A4 = 440 Hz, flats only: "Db" before "D").
// False for an empty text or one that names no note.
bool NoteToLogF0(const std::string& note, double& log_f0);

// The note of label `label` in context field `tone_index`; false when the
// index is -1 or out of range, or the field names no note.
bool LabelNoteLogF0(const ILabel& labels, std::int64_t tone_index, std::uint64_t label, double& log_f0);

}  // namespace orvane2
