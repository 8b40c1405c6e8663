#include "Gameplay/Units/PlayerUnitsParent.h"
