/*
 * Turns pointer drags into calls of the bindings a receiver holds. drag() raises the dragging flag
 * and endDrag() requires it, so repeated end reports run the end bindings once; both store the
 * event first, so handlers can read it from lastEvent.
 */
#include "platform/DragReceiver.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace tw {

void PointerEventData::describe(FieldsBuilder<PointerEventData>& b) {
    b.field("position", &PointerEventData::position).field("delta", &PointerEventData::delta);
}

void DragReceiver::invoke(const std::vector<ButtonBinding>& bindings) {
    // By index, on a copy of each entry: a handler may append to the list it is called from.
    for (size_t i = 0; i < bindings.size(); ++i) {
        ButtonBinding call = bindings[i];
        invokeBinding(engine(), call);
    }
}

void DragReceiver::drag(const PointerEventData& event) {
    if (!isActiveAndEnabled()) return;
    dragging = true;
    lastEvent = event;
    invoke(onDrag);
}

void DragReceiver::endDrag(const PointerEventData& event) {
    // Tests the flag rather than the enabled state, so a drag still ends if the receiver was
    // disabled midway.
    if (!dragging) return;
    dragging = false;
    lastEvent = event;
    invoke(onEndDrag);
}

DragReceiver* DragReceiver::first(const Scene& scene) {
    for (GameObject* object : scene.objects()) {
        if (!object->activeInHierarchy()) continue;
        auto* receiver = object->getComponent<DragReceiver>();
        // getComponent() yields the object's first receiver; if that one is disabled, the search
        // moves on to the next object.
        if (receiver && receiver->enabled()) return receiver;
    }
    return nullptr;
}

void DragReceiver::describe(TypeBuilder<DragReceiver>& b) {
    b.field("onDrag", &DragReceiver::onDrag)
        .field("onEndDrag", &DragReceiver::onEndDrag)
        .field("dragging", &DragReceiver::dragging)
        .field("lastEvent", &DragReceiver::lastEvent);
}

}  // namespace tw
