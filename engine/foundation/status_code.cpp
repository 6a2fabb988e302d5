#include "engine/foundation/status_code.h"

#include <new>
#include <stdexcept>

#include "engine/foundation/exceptions.h"

namespace orvane2 {

QzResult ToQzResult(std::exception_ptr error) noexcept {
    if (!error) return QZ_RESULT_FAILURE;
    try {
        std::rethrow_exception(error);
    } catch (const StreamException&) {
        return QZ_RESULT_STREAM_FAILURE;
    } catch (const std::bad_alloc&) {
        return QZ_RESULT_OUT_OF_MEMORY;
    } catch (const std::out_of_range&) {  // before its base, std::logic_error
        return QZ_RESULT_OUT_OF_RANGE;
    } catch (const std::logic_error&) {
        return QZ_RESULT_LOGIC_ERROR;
    } catch (...) {
        return QZ_RESULT_FAILURE;
    }
}

QzResult ResultFromCurrentException() noexcept { return ToQzResult(std::current_exception()); }

}  // namespace orvane2
