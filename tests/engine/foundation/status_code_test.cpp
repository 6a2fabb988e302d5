#include "engine/foundation/status_code.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "engine/foundation/exceptions.h"

namespace orvane2 {
namespace {

template <typename E>
QzResult ResultOf(E error) {
    try {
        throw error;
    } catch (...) {
        return ResultFromCurrentException();
    }
}

TEST(StatusCodeTest, ExceptionsMapToTheirResults) {
    EXPECT_EQ(ResultOf(StreamException("s")), QZ_RESULT_STREAM_FAILURE);
    EXPECT_EQ(ResultOf(SynthesizerException("s")), QZ_RESULT_FAILURE);
    EXPECT_EQ(ResultOf(std::runtime_error("r")), QZ_RESULT_FAILURE);
    EXPECT_EQ(ResultOf(std::range_error("r")), QZ_RESULT_FAILURE);
    EXPECT_EQ(ResultOf(std::overflow_error("r")), QZ_RESULT_FAILURE);
    EXPECT_EQ(ResultOf(std::bad_alloc()), QZ_RESULT_OUT_OF_MEMORY);
    EXPECT_EQ(ResultOf(std::out_of_range("invalid vector subscript")), QZ_RESULT_OUT_OF_RANGE);
    EXPECT_EQ(ResultOf(std::invalid_argument("i")), QZ_RESULT_LOGIC_ERROR);
    EXPECT_EQ(ResultOf(std::logic_error("l")), QZ_RESULT_LOGIC_ERROR);
    EXPECT_EQ(ResultOf(42), QZ_RESULT_FAILURE);
}

TEST(StatusCodeTest, NullExceptionPointerIsGeneralFailure) {
    EXPECT_EQ(ToQzResult(nullptr), QZ_RESULT_FAILURE);
}

TEST(StatusCodeTest, CopiesCarryTheValue) {
    StatusCode failed(QZ_RESULT_ANALYSIS_FAILURE);
    StatusCode copy = failed;
    EXPECT_EQ(copy.GetValue(), 5);
    EXPECT_FALSE(copy.IsSuccess());
    EXPECT_TRUE(StatusCode().IsSuccess());
}

}  // namespace
}  // namespace orvane2
