/*
 * Exposes a level record's fields to reflection by name.
 */
#include "level/LevelInfo.h"

#include "platform/Reflect.h"

namespace tw {

void LevelInfo::describe(FieldsBuilder<LevelInfo>& b) {
    // limitFields refers to levelTime and levelscore by these same strings, so rename them
    // together.
    b.field("checkPoints", &LevelInfo::checkPoints)
        .field("EndPoint", &LevelInfo::EndPoint)
        .field("levelTime", &LevelInfo::levelTime)
        .field("levelscore", &LevelInfo::levelscore)
        .field("medals", &LevelInfo::medals);
}

}  // namespace tw
