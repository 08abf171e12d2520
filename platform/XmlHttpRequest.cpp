#include "XmlHttpRequest.h"
