#include "engine/frontend/toolkit/streamable_string_list.h"

#include <cstring>
#include <stdexcept>

#include "engine/foundation/exceptions.h"
#include "engine/frontend/toolkit/array_io.h"

namespace orvane2 {

std::uint64_t StreamableStringList::Add(std::string_view text) {
    const std::size_t end = text.find('\0');
    if (end != std::string_view::npos) text = text.substr(0, end);
    offsets_.PushBack(characters_.size());
    characters_.insert(characters_.end(), text.begin(), text.end());
    characters_.push_back('\0');
    return offsets_.size() - 1;
}

const char* StreamableStringList::GetString(std::uint64_t index) const {
    if (index >= offsets_.size()) {
        throw std::out_of_range("StreamableStringList::GetString() Index is out of range.");
    }
    return characters_.data() + offsets_[index];
}

void StreamableStringList::Clear() noexcept {
    offsets_.Clear();
    characters_.clear();
}

IInputStream& StreamableStringList::FromStream(IInputStream& stream) {
    Clear();
    try {
        const auto count = stream.ReadValue<std::uint64_t>();
        const auto bytes = stream.ReadValue<std::uint64_t>();
        if (count == 0 && bytes == 0) return stream;
        if (count == 0 || bytes == 0) {
            throw StreamException("Failed to read string list. Invalid format.");
        }
        offsets_.Read(stream, count);
        toolkit_io::ReadArray(stream, bytes, characters_);
        // Every string must start inside the bytes and the bytes must end
        // with a NUL, so that no string can run past the buffer.
        for (std::uint64_t i = 0; i < count; ++i) {
            if (offsets_[i] >= bytes) throw StreamException("Failed to read string list. Invalid format.");
        }
        if (characters_.back() != '\0') {
            throw StreamException("Failed to read string list. Invalid format.");
        }
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& StreamableStringList::ToStream(IOutputStream& stream) {
    const std::uint64_t count = offsets_.size();
    const std::uint64_t bytes = characters_.size();
    stream.WriteValue(count);
    stream.WriteValue(bytes);
    offsets_.Write(stream);
    toolkit_io::WriteArray(stream, characters_);
    return stream;
}

}  // namespace orvane2
