#include "DirectMessagesRequests.h"
