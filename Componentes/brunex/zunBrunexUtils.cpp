#include "brunex/zunBrunexUtils.h"
