#include "level/arrow1.h"

#include "level/arrow.h"
#include "platform/GameObject.h"
#include "platform/Reflect.h"
#include "platform/Scene.h"
#include "progress/Progress.h"

namespace tw {

void arrow1::update() {
    // Looked up every frame: the end zone only becomes active after the last checkpoint.
    finishpoint = scene().findWithTag(tags::EndPoint);
    if (finishpoint) faceTowards(transform(), finishpoint->transform().position());
}

void arrow1::describe(TypeBuilder<arrow1>& b) { b.field("finishpoint", &arrow1::finishpoint); }

}  // namespace tw
