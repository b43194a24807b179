// The parts of the show as the timeline's windows make them, in show seconds: the heart scene
// alone, both effects at once, the starfield alone, and the whole show. The tools that time the
// show report per part.
#pragma once

#include "show/showtimes.h"

struct ShowPart {
    const char* name;
    double from, to;  // [from, to)
};

constexpr ShowPart HeartScenePart{"heart scene", ShowSeconds(HeartSceneWindow.startMs),
                                  ShowSeconds(StarfieldWindow.startMs)};
constexpr ShowPart BothEffectsPart{"both effects", ShowSeconds(StarfieldWindow.startMs),
                                   ShowSeconds(HeartSceneWindow.endMs)};
constexpr ShowPart StarfieldPart{"starfield", ShowSeconds(HeartSceneWindow.endMs), ShowSeconds(StarfieldWindow.endMs)};
constexpr ShowPart WholeShowPart{"whole show", 0.0, ShowSeconds(ShowLengthMs)};
constexpr ShowPart ShowParts[] = {HeartScenePart, BothEffectsPart, StarfieldPart, WholeShowPart};
