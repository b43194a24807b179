/*
 * Checks what lights and the camera compute, using a recorded device wherever the result is a
 * device call. A light is applied through the engine, and the D3DLIGHT8 found in the call log is
 * compared field by field, while getters and ignored setters are checked on the objects alone.
 * Markers are judged by the draw they record and the state they leave. The camera tests need no
 * device: they compare the position with the spline path at a given time and transform a point
 * with the view matrix.
 */
#include "headers/3deng_dx8/lights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/recorded_engine.h"
#include "headers/3deng_dx8/camera.h"
#include "headers/3deng_dx8/splinepath.h"

namespace {

// Applies the light to an empty log, so the calls found belong to this light, and checks that the
// same index was enabled. The returned reference points into the recorded call, so callers copy it
// or read it before the log is cleared again.
const D3DLIGHT8& AppliedLight(RecordedEngine& r, Light& light, unsigned index = 0) {
    r.Log().Clear();
    light.Apply(index, *r.engine);
    const d3d8::RecordedCall* set = r.Log().Find(d3d8::Call::SetLight);
    const d3d8::RecordedCall* enable = r.Log().Find(d3d8::Call::LightEnable);
    EXPECT_EQ(enable->Int(0), index);
    EXPECT_EQ(enable->Int(1), 1u);
    return *set->light;
}

TEST(Lights, IgnoredCallsAndKindSpecificGetters) {
    DirectionalLight directional(Vector3(0, -1, 0));
    directional.SetPosition(Vector3(5, 5, 5));
    EXPECT_EQ(directional.GetPosition(), Vector3(0, -1, 0));  // the stored direction
    directional.SetRange(50);
    EXPECT_EQ(directional.GetRange(), 0);
    EXPECT_EQ(directional.GetType(), 3);

    PointLight point(Vector3(1, 2, 3), 300, 1, 0, 0);
    point.SetDirection(Vector3(9, 9, 9));
    // The translation shows in GetPosition, giving 1 + 10 = 11, while GetDirection still returns
    // the position passed to the constructor.
    point.TranslatePosition(10, 0, 0);
    EXPECT_EQ(point.GetDirection(), Vector3(1, 2, 3));  // the stored position, untransformed
    EXPECT_EQ(point.GetPosition(), Vector3(11, 2, 3));
    point.SetCone(1, 2);
    EXPECT_EQ(point.GetTheta(), 0);
    EXPECT_EQ(point.GetType(), 1);

    TargetSpotLight target(Vector3(0, 0, 0), Vector3(0, 0, 10), 0.2f, 0.3f, 1000, 1, 0, 0);
    // The direction of this light follows from its target, so setting or rotating it does nothing,
    // and the getter stays at zero instead of returning (1, 0, 0).
    target.SetDirection(Vector3(1, 0, 0));
    target.RotateDirectionXYZ(1, 1, 1);
    EXPECT_EQ(target.GetDirection(), Vector3(0, 0, 0));
    EXPECT_EQ(target.GetType(), 2);
    EXPECT_EQ(target.GetTheta(), 0.2f);
}

TEST(Lights, AppliedDeviceLights) {
    RecordedEngine r;

    PointLight point(Vector3(1, 2, 3), 250, 1, 0.5f, 0.25f);
    point.SetColor(ColorF(1, 0.5f, 0, 1));
    // The multiplier scales red, green and blue without clamping: (1, 0.5, 0) * 2 gives (2, 1, 0).
    // Alpha is sent as 0 even though the colour's alpha is 1.
    point.SetMultiplier(2);
    const D3DLIGHT8 p = AppliedLight(r, point, 3);
    EXPECT_EQ(p.Type, D3DLIGHT_POINT);
    EXPECT_EQ(p.Diffuse.r, 2);
    EXPECT_EQ(p.Diffuse.g, 1);
    EXPECT_EQ(p.Diffuse.b, 0);
    EXPECT_EQ(p.Diffuse.a, 0);
    EXPECT_EQ(p.Specular.g, 1);
    EXPECT_EQ(p.Ambient.r, 0);
    EXPECT_EQ(p.Position.z, 3);
    EXPECT_EQ(p.Direction.x, 0);
    EXPECT_EQ(p.Range, 250);
    EXPECT_EQ(p.Attenuation2, 0.25f);
    EXPECT_EQ(p.Theta, 0);

    SpotLight spot;
    // Applied without any setter, so these are the defaults: cone angles of 40 and 45 degrees in
    // radians, at height 100 and pointing straight down.
    const D3DLIGHT8 s = AppliedLight(r, spot);
    EXPECT_EQ(s.Type, D3DLIGHT_SPOT);
    EXPECT_EQ(s.Theta, 0.6981317f);
    EXPECT_EQ(s.Phi, 0.7853982f);
    EXPECT_EQ(s.Falloff, 1);
    EXPECT_EQ(s.Range, 300);
    EXPECT_EQ(s.Attenuation0, 1);
    EXPECT_EQ(s.Attenuation1, 0);
    EXPECT_EQ(s.Position.y, 100);
    EXPECT_EQ(s.Direction.y, -1);

    TargetSpotLight target(Vector3(0, 0, 0), Vector3(0, 0, 10), 0.2f, 0.3f, 1000, 1, 0, 0);
    // The direction is the normalised way from position to target, here (0, 0, 10) / 10 = (0, 0,
    // 1). After the target moves, the next Apply gives (1, 0, 0) without any other call.
    const D3DLIGHT8 t = AppliedLight(r, target);
    EXPECT_EQ(t.Direction.z, 1);
    target.TranslateTarget(10, 0, -10);  // the target moves to (10, 0, 0)
    EXPECT_EQ(AppliedLight(r, target).Direction.x, 1);

    DirectionalLight directional(Vector3(0, 0, 1));
    // A quarter turn about y takes +z to +x. The angle is a rounded pi / 2, hence the tolerance on
    // the result.
    directional.RotateDirectionXYZ(0, 1.5707964f, 0);
    const D3DLIGHT8 d = AppliedLight(r, directional);
    EXPECT_EQ(d.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_NEAR(d.Direction.x, 1, 1e-6f);
    EXPECT_EQ(d.Position.x, 0);
    EXPECT_EQ(d.Range, 0);
}

TEST(Lights, MarkersDrawFromMemoryAndRestoreState) {
    RecordedEngine r;
    r.engine->SetVertexShader(VertexFormat);
    r.Log().Clear();
    PointLight point;
    point.DrawMarker(*r.engine, 10);
    const d3d8::RecordedCall* draw = r.Log().Find(d3d8::Call::DrawIndexedPrimitiveUP);
    ASSERT_TRUE(draw);
    EXPECT_EQ(draw->draw->primitiveCount, 2u);
    EXPECT_NE(draw->draw->textures[0], nullptr);  // the stock blob
    // Additive blending for the flare, and everything put back afterwards.
    const auto states = r.Log().RenderStates();
    EXPECT_EQ(states.back(), std::make_pair(DWORD(D3DRS_COLORVERTEX), DWORD(0)));

    // Without this clear, the calls of the point light's marker would still be in the log and mix
    // with the arrow's draw and material count.
    r.Log().Clear();
    DirectionalLight directional(Vector3(0, -1, 0));
    directional.DrawMarker(*r.engine, 10);
    const d3d8::RecordedCall* arrow = r.Log().Find(d3d8::Call::DrawIndexedPrimitiveUP);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->draw->primitiveCount, 4u);
    EXPECT_EQ(r.Log().Count(d3d8::Call::SetMaterial), 1u);
}

TEST(Camera, AnimateWindows) {
    SplinePath path;
    path.AddPoint(Vector3(0, 0, 0));
    path.AddPoint(Vector3(10, 0, 0));
    struct Case {
        const char* what;
        std::uint32_t time;
        bool loop;
        bool moves;
        float t;  // where on the path
    };
    // The path parameter is (time - 1000) / 1000, and looping keeps its fraction: 2250 gives 1.25
    // and so 0.25. Without looping, the start of the window counts as inside and the end does not.
    const Case cases[] = {
        {"start of the window", 1000, false, true, 0},
        {"inside the window", 1500, false, true, 0.5f},
        {"end of the window, not looping: nothing", 2000, false, false, 0},
        {"before the window, not looping: nothing", 999, false, false, 0},
        {"end of the window, looping: back to the start", 2000, true, true, 0},
        {"past the window, looping", 2250, true, true, 0.25f},
    };
    for (const Case& c : cases) {
        Camera camera;
        // This position is off the path, whose x runs from 0 to 10, so a camera that did not move
        // cannot be mistaken for one at the path's start.
        camera.SetPosition(Vector3(-7, 0, 0));
        // With no target path, the target has to keep its default (0, 0, 5) in every case.
        camera.SetPaths(&path, nullptr, 1000, 2000);
        camera.Animate(c.time, c.loop);
        EXPECT_NEAR(camera.position.x, c.moves ? path.Evaluate(c.t).x : -7.0f, 1e-4f) << c.what;
        EXPECT_EQ(camera.target, Vector3(0, 0, 5)) << c.what;
    }
    // An empty window, looping: the path's start, not 0 / 0.
    Camera empty;
    empty.SetPaths(&path, nullptr, 500, 500);
    empty.Animate(700, true);
    EXPECT_EQ(empty.position, path.Evaluate(0));
    // Before the window while looping, the unsigned difference wraps round to a large time.
    Camera wrapped;
    wrapped.SetPaths(&path, &path, 1000, 2000);
    wrapped.Animate(0, true);
    // Repeats the wrapped arithmetic in float: 0 - 1000 becomes 4294966296, and dividing by 1000
    // gives 4294966.5, since floats of that size step by 0.5. The expected parameter is therefore
    // 0.5 and not the exact fraction 0.296.
    const float t = std::fmod(float(std::uint32_t(0u - 1000u)) / 1000.0f, 1.0f);
    EXPECT_NEAR(wrapped.position.x, path.Evaluate(t).x, 1e-4f);
}

TEST(Camera, LookAtIsLeftHanded) {
    Camera camera;
    camera.SetLookAt(Vector3(0, 0, -10), Vector3(0, 0, 0), Vector3(0, 1, 0));
    camera.UpdateView();
    Vector3 p(1, 2, 0);
    // The point lies 10 units in front of the eye, and in a left-handed view forward is +z, so z
    // becomes 10 and x keeps its sign. A right-handed view would give z = -10.
    p.TransformPoint(camera.GetView());
    EXPECT_EQ(p, Vector3(1, 2, 10));
    EXPECT_EQ(camera.GetClipPlanes().farPlane, 10000.0f);
}

}  // namespace
