#pragma once
// The settings argument of commands that have no settings.

namespace velkor {

struct NoConfig {};

}  // namespace velkor
