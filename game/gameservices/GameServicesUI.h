#pragma once
#include "engine/core/Component.h"

// A component without state or behaviour; scenes may carry it.
class GameServicesUI : public engine::Component {};
