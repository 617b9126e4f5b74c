#pragma once
// The orbit camera under a second name, for a second presentation view (the
// results stage): the same fields, operations and behaviour as MouseOrbitScript.

#include "world/MouseOrbitScript.h"

namespace tw {

class Meteor : public MouseOrbitScript {
public:
    static void describe(TypeBuilder<Meteor>& b);
};

}  // namespace tw
