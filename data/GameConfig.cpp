#include "data/GameConfig.h"
