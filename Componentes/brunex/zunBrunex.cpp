#include "brunex/zunBrunex.h"
