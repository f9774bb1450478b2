#include "GeoRoute.h"
