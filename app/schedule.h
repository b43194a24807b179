// The show's programme: the two effects, their windows on the timeline clock, and their order.
#pragma once

class Engine;
class HeartSceneEffect;
class StarfieldEffect;
class Timeline;

// Builds both effects (the heart scene first: it makes the noise texture the other reuses) and
// adds them to the timeline. The effects live until the process ends.
void BuildShow(Engine& engine, Timeline& timeline);

// The two effects once built, for the tools and tests that look inside the running show.
HeartSceneEffect* ShowHeartScene();
StarfieldEffect* ShowStarfield();
