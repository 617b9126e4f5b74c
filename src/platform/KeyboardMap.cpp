/*
 * Turns one key change into key, axis and button state, recomputing each driven axis and button
 * from the keys held in Input. That is why setKey has to run before both table scans.
 */
#include "platform/KeyboardMap.h"

#include "platform/Input.h"

namespace tw {

namespace {

/// -1, 0 or 1: opposite keys held together cancel, as on the keyboard.
float axisFromKeys(const Input& input, std::string_view axis) {
    bool negative = false, positive = false;
    for (const AxisKey& k : kAxisKeys) {
        if (k.axis != axis || !input.key(k.key)) continue;
        (k.direction < 0 ? negative : positive) = true;
    }
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

}  // namespace

void pressKey(Input& input, std::string_view key, bool held) {
    input.setKey(key, held);
    for (const AxisKey& k : kAxisKeys)
        if (k.key == key) input.setAxis(k.axis, axisFromKeys(input, k.axis));
    for (const ButtonKey& b : kButtonKeys) {
        if (b.key != key) continue;
        bool any = false;
        // With several keys on one button, releasing one leaves it held while another is down.
        for (const ButtonKey& other : kButtonKeys) any = any || (other.button == b.button && input.key(other.key));
        input.setButton(b.button, any);
    }
}

}  // namespace tw
