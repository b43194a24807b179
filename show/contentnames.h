// The show's content by name: the files the program reads from its data folder, and the objects
// and paths the two effects look up in the scenes. tools/datagen writes the content under these
// names and the tests build their small scenes with them; a name the data lacks leaves its step
// of the show out.
#pragma once

#include <string>

namespace content {

// The data folder, relative to the program's working directory; scenes name their textures
// relative to it.
constexpr const char* DataFolder = "data/";

// Files of the data folder.
constexpr const char* OpeningSceneFile = "tourta.3ds";
constexpr const char* ClosingSceneFile = "lorvana.3ds";
constexpr const char* LoadingPictureFile = "loading.jpg";
constexpr const char* ScrollerPictureFile = "scroller.png";
constexpr const char* ScrollerFalloffFile = "scroller_falloff.png";
constexpr const char* MusicFile = "KVL-MOON.XM";

// A file of the data folder as the program opens it: "data/<file>".
inline std::string DataPath(const char* file) { return std::string(DataFolder) + file; }

// The opening scene. The camera flies round along the flight path looking along its target path,
// then rises along the rise path; fireworks fly along four paths, PPath01 to PPath04.
constexpr const char* FlightPath = "Path01";
constexpr const char* FlightTargetPath = "TargPath";
constexpr const char* RisePath = "CPath2";
constexpr const char* RiseTargetPath = "CTarg2";
constexpr int FireworkPathCount = 4;
inline std::string FireworkPath(int slot) { return "PPath0" + std::to_string(slot + 1); }
// The orb that wears the animated noise texture, the turning heart and the fading title.
constexpr const char* SphereObject = "Sphere";
constexpr const char* HeartObject = "Heart";
constexpr const char* TextObject = "Text";

// The closing scene: the tumbling model, the starfield behind it and the plane the three flying
// noise planes are copied from.
constexpr const char* ModelObject = "Lorvana";
constexpr const char* StarfieldObject = "Starfield";
constexpr const char* FlyPlaneObject = "Plane01";

}  // namespace content
