#pragma once
// Video capture in one include.
#include "platform/camera/capture.h"
#include "platform/camera/fake.h"
#include "platform/camera/v4l2.h"
