#include "app/schedule.h"

#include "show/heartscene.h"
#include "show/starfield.h"

namespace {

HeartSceneEffect* heartScene = nullptr;
StarfieldEffect* starfield = nullptr;

}  // namespace

void BuildShow(Engine& engine, Timeline& timeline) {
    heartScene = new HeartSceneEffect(&engine);
    heartScene->SetStartAndDuration(0, 45000);
    starfield = new StarfieldEffect(&engine);
    starfield->SetStartAndDuration(44000, 68000);
    timeline.Add(starfield);
    timeline.Add(heartScene);
}

HeartSceneEffect* ShowHeartScene() { return heartScene; }
StarfieldEffect* ShowStarfield() { return starfield; }
