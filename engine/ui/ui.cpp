#include "engine/ui/button.h"
#include "engine/ui/text.h"
