#include "olmarc/Olmarc.h"
