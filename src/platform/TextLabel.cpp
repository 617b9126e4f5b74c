/*
 * Describes a label by its quoted text, such as text="Go", and registers its fields with the type
 * builder.
 */
#include "platform/TextLabel.h"

#include "platform/Reflect.h"

namespace tw {

std::string TextLabel::describeRef() const { return "text=\"" + text + "\""; }

void TextLabel::describe(TypeBuilder<TextLabel>& b) {
    b.field("text", &TextLabel::text)
        .field("fontSize", &TextLabel::fontSize)
        .field("color", &TextLabel::color)
        .field("alignment", &TextLabel::alignment);
}

}  // namespace tw
