// Stored matrices of both value types. The input is read twice into the same
// matrix, so the path that reuses a matching shape is taken too; a matrix
// that loads must store back to the bytes it was read from.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/foundation/memory_stream.h"
#include "engine/pipeline/matrix.h"
#include "fuzz/common/fuzz_support.h"

namespace {

template <typename T>
void LoadTwice(const std::uint8_t* data, std::size_t size) {
    orvane2::Matrix<T> matrix;
    fuzz::SpanInputStream first(data, size);
    matrix.FromStream(first);
    const std::size_t used = first.GetPosition();
    fuzz::SpanInputStream second(data, size);
    matrix.FromStream(second);
    if (second.GetPosition() != used) __builtin_trap();
    const std::uint64_t rows = matrix.GetRows();
    const std::uint64_t columns = matrix.GetColumns();
    if (rows != 0 && columns != 0) {
        if (matrix.GetData() == nullptr) __builtin_trap();
        volatile T last = matrix[rows - 1][columns - 1];
        (void)last;
    }
    orvane2::MemoryStream stored;
    matrix.ToStream(stored);
    if (stored.GetSize() != used || std::memcmp(stored.GetData(), data, used) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzz::AllocationBudget budget(size, 8, 1 << 20);
    fuzz::Guarded([&] {
        if (data[0] & 1) {
            LoadTwice<double>(data + 1, size - 1);
        } else {
            LoadTwice<std::uint64_t>(data + 1, size - 1);
        }
    });
    return 0;
}
