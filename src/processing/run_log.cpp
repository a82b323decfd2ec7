#include "run_log.h"

namespace orvantis {

void RunLog::Clear() {
    text_ = {};
    lines_.clear();
}

}  // namespace orvantis
