#pragma once

#include <memory>

#include "app/single_instance.h"

class QGuiApplication;

namespace zorbex {

// The single-instance layer for the desktop that `application` runs on.
std::unique_ptr<SingleInstance> SingleInstanceFor(QGuiApplication& application);

} // namespace zorbex
