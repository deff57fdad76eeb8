#include "platform/net/http.h"
