#pragma once

// The images and named colours of the interface live with the platform layer, so every library
// can use them.
#include "platform/NamedColors.h"
#include "platform/ResourceImages.h"
