#include "DocumentInterface.h"

namespace wux {

DocumentInterface::~DocumentInterface() = default;

} // namespace wux
