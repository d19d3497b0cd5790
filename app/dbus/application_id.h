#pragma once

namespace zorbex::dbus {

// The name the running copy owns on the session bus, in reverse-DNS form as
// desktops expect of an application id, and the object path derived from it
// (dots become slashes) where it answers org.freedesktop.Application.
inline constexpr char kApplicationId[] = "io.github.zorbex.Zorbex";
inline constexpr char kApplicationObjectPath[] = "/io/github/zorbex/Zorbex";
inline constexpr char kApplicationInterface[] = "org.freedesktop.Application";

} // namespace zorbex::dbus
