#include "engine/frontend/japanese/njd_node.h"
#include "engine/frontend/japanese/njd_passes.h"

namespace orvane2 {

void NjdPassDigits(NJD& njd) { (void)njd; }

}  // namespace orvane2
