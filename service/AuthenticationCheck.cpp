#include "AuthenticationCheck.h"
