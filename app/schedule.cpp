/*
 * Makes the show's two effects, gives each its time window and hands them to the timeline, keeping
 * pointers that stay null until BuildShow has run.
 */
#include "app/schedule.h"

#include "show/heartscene.h"
#include "show/showtimes.h"
#include "show/starfield.h"

namespace {

HeartSceneEffect* heartScene = nullptr;
StarfieldEffect* starfield = nullptr;

}  // namespace

void BuildShow(Engine& engine, Timeline& timeline) {
    heartScene = new HeartSceneEffect(&engine);
    heartScene->SetTimeWindow(HeartSceneWindow.startMs, HeartSceneWindow.endMs);
    starfield = new StarfieldEffect(&engine);
    starfield->SetTimeWindow(StarfieldWindow.startMs, StarfieldWindow.endMs);
    // Added in the reverse of the order of construction: starfield first.
    timeline.Add(starfield);
    timeline.Add(heartScene);
}

HeartSceneEffect* ShowHeartScene() { return heartScene; }
StarfieldEffect* ShowStarfield() { return starfield; }
