#include "Gameplay/Units/AIUnitsParent.h"
