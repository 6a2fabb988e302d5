// A dense row-major matrix that stores itself in streams. Frame blocks that
// own their storage keep one frame per row.
//
// Stored form (little-endian): u64 rows, u64 columns, u16 value size, then
// rows x columns values row after row (only when neither is 0).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/stream.h"

namespace orvane2 {

template <typename T>
class Matrix : public IStreamable {
public:
    Matrix() = default;
    Matrix(std::uint64_t rows, std::uint64_t columns) { Resize(rows, columns); }
    Matrix(const Matrix& other);
    Matrix& operator=(const Matrix& other);
    ~Matrix() override = default;

    // Keeps the values in flat order; new values are zero. Does nothing when
    // the shape already matches.
    void Resize(std::uint64_t rows, std::uint64_t columns);
    // Shape 0 x 0 with the storage released.
    void Clear() noexcept;

    std::uint64_t GetRows() const noexcept { return rows_; }
    std::uint64_t GetColumns() const noexcept { return columns_; }
    // Null while the storage is empty.
    T* GetData() noexcept { return data_; }
    const T* GetData() const noexcept { return data_; }
    // Start of row r; unchecked.
    T* operator[](std::uint64_t r) noexcept { return data_ + r * columns_; }
    const T* operator[](std::uint64_t r) const noexcept { return data_ + r * columns_; }

    // Throws StreamException on a short stream or a value size other than
    // sizeof(T); the stored shape replaces ours only when it differs.
    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    void UpdateData() noexcept { data_ = values_.empty() ? nullptr : values_.data(); }

    std::uint64_t rows_ = 0;
    std::uint64_t columns_ = 0;
    std::vector<T> values_;
    T* data_ = nullptr;
};

extern template class Matrix<double>;
extern template class Matrix<std::uint64_t>;

}  // namespace orvane2
