#include "MessageId.h"
