// The render interface against the recorder: default states, culling, filters, stage ops,
// transforms and billboarding, draws and buffers, render targets and the contract checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "headers/3deng_dx8/engineassert.h"
#include "recorded_engine.h"

namespace {

using Calls = std::vector<std::string>;

// Operations on a fresh engine and the device calls they should make.
struct OperationCase {
    const char* what;
    std::function<void(Engine&)> operations;
    Calls calls;
};

// gtest builds a new fixture for each TEST_F, so tests share no engine state. The cases of a table
// inside one test do run on the same engine, so a case sees what earlier ones left behind unless
// the loop resets it.
class EngineTest : public ::testing::Test {
protected:
    // A failed assertion here makes gtest skip the test body, so the tests can use r.engine
    // without a null check. The log is cleared because creating the engine has already recorded
    // calls.
    void SetUp() override {
        ASSERT_NE(r.engine, nullptr);
        r.Log().Clear();
    }
    // Clears the log before the operations but not after them. Set-up calls made earlier stay out
    // of the result, while details of the new calls can still be looked up, as LastTransform does.
    Calls Run(const std::function<void(Engine&)>& operations) {
        r.Log().Clear();
        operations(*r.engine);
        return Describe(r.Log());
    }
    // Describe prints a matrix only as ptr, so tests that care about its values fetch them here.
    // The search runs from the newest call backwards, which gives the matrix the device ended up
    // with when a state was set several times. Without a match it throws, which gtest reports as a
    // failure.
    D3DMATRIX LastTransform(DWORD state) {
        for (auto it = r.Log().Calls().rbegin(); it != r.Log().Calls().rend(); ++it)
            if (it->id == d3d8::Call::SetTransform && it->Int(0) == state) return *it->matrix;
        throw std::runtime_error("no SetTransform of that state");
    }

    RecordedEngine r;
};

// Copies the elements as they lie in memory, without transposing, so both types must keep their
// rows in the same order.
Matrix4 FromD3D(const D3DMATRIX& d) {
    Matrix4 m;
    std::memcpy(m.m, d.m, sizeof m.m);
    return m;
}

Matrix4 Translation(float x, float y, float z) {
    Matrix4 m;
    m.Translate(x, y, z);
    return m;
}

// Order matters, because the lists are compared element by element. State 22 is the cull mode, and
// both enabling culling and setting the winding send it, hence the two equal entries.
const Calls kDefaultStates = {
    "SetRenderState(142, 1)",           // local viewer
    "SetRenderState(22, 3)",            // culling on with the initial CCW
    "SetRenderState(22, 3)",            // front faces clockwise: cull CCW
    "SetRenderState(137, 1)",           // lighting
    "SetRenderState(141, 0)",           // no vertex colours
    "SetRenderState(139, 0xff000000)",  // black ambient light
    "SetTransform(256, ptr)",           // billboarding off: world matrix 0
    "SetRenderState(29, 1)",            // specular
    "SetTransform(3, ptr)",             // projection
};

TEST(EngineDefaults, CreationEndsWithTheDefaultStates) {
    RecordedEngine r;
    ASSERT_NE(r.engine, nullptr);
    const Calls all = Describe(r.Log());
    // Guards the iterator arithmetic below: with fewer calls, end() minus the list size would
    // point before the first element. Only the tail is compared, so creation is free to record
    // other calls first.
    ASSERT_GE(all.size(), kDefaultStates.size());
    EXPECT_EQ(Calls(all.end() - kDefaultStates.size(), all.end()), kDefaultStates);
    // No stage is visited: the filters stay at the device's own defaults.
    EXPECT_EQ(r.Log().Count(d3d8::Call::SetTextureStageState), 0u);
    EXPECT_EQ(r.engine->mipFilter, D3DTEXF_POINT);
    EXPECT_TRUE(r.engine->mipmappingEnabled);
    EXPECT_EQ(r.engine->cullMode, D3DCULL_CCW);
    EXPECT_EQ(r.engine->primitiveType, D3DPT_TRIANGLELIST);

    Matrix4 perspective;
    // The projection is the last transform that creation sets. Its arguments are a field of view
    // of pi / 4, an aspect of 4 / 3, a near plane at 1 and a far plane at 10000.
    Engine::BuildPerspective(perspective, 0.7853982f, 1.3333334f, 1.0f, 10000.0f);
    EXPECT_EQ(FromD3D(*r.Log().Last(d3d8::Call::SetTransform)->matrix), perspective);
    EXPECT_EQ(FromD3D(*r.Log().Find(d3d8::Call::SetTransform)->matrix), Matrix4());
}

TEST(EngineDefaults, PerspectiveMatrix) {
    Matrix4 m;
    m.m[1][0] = 7;  // overwritten: the matrix starts as the identity
    Engine::BuildPerspective(m, 0.7853982f, 1.3333334f, 1.0f, 10000.0f);
    // This is far / (far - near). The -q in the last row is -near * q with near = 1, so a point on
    // the near plane gets z = 1 * q - q = 0.
    const float q = 10000.0f / 9999.0f;
    // The horizontal scale uses the angle fieldOfView * aspect: 1 / tan(pi / 6) = sqrt(3).
    const Matrix4 expected(1.7320508f, 0, 0, 0, 0, 2.4142137f, 0, 0, 0, 0, q, 1, 0, 0, -q, 1);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(m.m[i][j], expected.m[i][j]) << i << "," << j;
}

TEST_F(EngineTest, CullingAndWinding) {
    struct Case {
        const char* what;
        std::function<void(Engine&)> operations;
        Calls calls;
        // The mode the engine remembers. It can differ from the device's state: with culling off
        // the device holds 1, D3DCULL_NONE, while this keeps the mode to return to.
        D3DCULL cullMode;
    } cases[] = {
        {"culling off keeps the mode", [](Engine& e) { e.SetBackfaceCulling(false); }, {"SetRenderState(22, 1)"},
         D3DCULL_CCW},
        {"winding while culling is off",
         [](Engine& e) {
             e.SetBackfaceCulling(false);
             // With culling off, a new winding changes only the stored mode. Sending it here would
             // switch culling back on in the device.
             e.SetFrontFaceWinding(3);
         },
         {"SetRenderState(22, 1)"}, D3DCULL_CW},
        {"culling back on sends the new mode",
         [](Engine& e) {
             e.SetBackfaceCulling(false);
             e.SetFrontFaceWinding(3);
             // This call sends the mode stored by the winding change, so state 22 goes from 1
             // straight to 2, D3DCULL_CW.
             e.SetBackfaceCulling(true);
         },
         {"SetRenderState(22, 1)", "SetRenderState(22, 2)"}, D3DCULL_CW},
        {"counter-clockwise fronts", [](Engine& e) { e.SetFrontFaceWinding(3); }, {"SetRenderState(22, 2)"}, D3DCULL_CW},
        {"clockwise fronts", [](Engine& e) { e.SetFrontFaceWinding(2); }, {"SetRenderState(22, 3)"}, D3DCULL_CCW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one engine and some leave culling off, so each starts again from
        // clockwise fronts with culling on. Run clears the log afterwards, which keeps these two
        // calls out of the expected lists.
        r.engine->SetFrontFaceWinding(2);
        r.engine->SetBackfaceCulling(true);
        EXPECT_EQ(Run(c.operations), c.calls);
        EXPECT_EQ(r.engine->cullMode, c.cullMode);
    }
}

TEST_F(EngineTest, FiltersAndMipmapping) {
    // Each filter change sends minification (17), magnification (16) and then mip filter (18).
    // Values 0 to 3 are settings that are translated, for example 1 to linear, linear, point (2,
    // 2, 1) and 3 to 3, 3, 2. The value 4 goes through unchanged to all three.
    const OperationCase cases[] = {
        {"nearest", [](Engine& e) { e.SetTextureFilter(0, 1); },
         {"SetTextureStageState(1, 17, 1)", "SetTextureStageState(1, 16, 1)", "SetTextureStageState(1, 18, 1)"}},
        {"bilinear", [](Engine& e) { e.SetTextureFilter(1, 1); },
         {"SetTextureStageState(1, 17, 2)", "SetTextureStageState(1, 16, 2)", "SetTextureStageState(1, 18, 1)"}},
        {"trilinear", [](Engine& e) { e.SetTextureFilter(2, 1); },
         {"SetTextureStageState(1, 17, 2)", "SetTextureStageState(1, 16, 2)", "SetTextureStageState(1, 18, 2)"}},
        {"anisotropic", [](Engine& e) { e.SetTextureFilter(3, 0); },
         {"SetTextureStageState(0, 17, 3)", "SetTextureStageState(0, 16, 3)", "SetTextureStageState(0, 18, 2)"}},
        {"another value is the filter", [](Engine& e) { e.SetTextureFilter(4, 0); },
         {"SetTextureStageState(0, 17, 4)", "SetTextureStageState(0, 16, 4)", "SetTextureStageState(0, 18, 4)"}},
        {"mip filter kept while mipmapping is off",
         [](Engine& e) {
             // While mipmapping is off, state 18 is sent as 0 whatever filter is chosen. The mip
             // filter 2 picked by the trilinear setting is only remembered, and it reaches the
             // device when mipmapping is turned on again.
             e.SetMipmapping(false, 1);
             e.SetTextureFilter(2, 1);
             e.SetMipmapping(true, 1);
         },
         {"SetTextureStageState(1, 18, 0)", "SetTextureStageState(1, 17, 2)", "SetTextureStageState(1, 16, 2)",
          "SetTextureStageState(1, 18, 0)", "SetTextureStageState(1, 18, 2)"}},
        {"all stages of none",
         [](Engine& e) {
             // AllStages loops up to textureStageCount, which is 0 here, so the first two calls
             // reach no stage. A stage named by its number does not depend on the count, so the
             // third call is logged.
             e.SetTextureFilter(2, AllStages);
             e.SetMipmapping(true, AllStages);
             e.SetMipmapping(true, 0);
         },
         {"SetTextureStageState(0, 18, 2)"}},
        {"all counted stages",
         [](Engine& e) {
             // The count is raised by hand so that AllStages covers stages 0 and 1, and it is put
             // back to 0 because the engine is shared with the other cases.
             e.textureStageCount = 2;
             e.SetTextureFilter(0, AllStages);
             e.SetMipmapping(false, AllStages);
             e.textureStageCount = 0;
         },
         {"SetTextureStageState(0, 17, 1)", "SetTextureStageState(0, 16, 1)", "SetTextureStageState(0, 18, 1)",
          "SetTextureStageState(1, 17, 1)", "SetTextureStageState(1, 16, 1)", "SetTextureStageState(1, 18, 1)",
          "SetTextureStageState(0, 18, 0)", "SetTextureStageState(1, 18, 0)"}},
    };
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Set through the field rather than SetMipmapping, so it makes no device call. It keeps a
        // case that ends with mipmapping off from changing the mip values of a later one.
        r.engine->mipmappingEnabled = true;
        EXPECT_EQ(Run(c.operations), c.calls);
    }
}

TEST_F(EngineTest, StatesAndStageOperations) {
    // An argument 0 of 0 means there is none, and its state (26 for colour, 27 for alpha) is then
    // not sent. The write mask adds 1, 2, 4 and 8 for red, green, blue and alpha, so red and blue
    // give 5. Ambient 0.3 * 255 is about 76.5, which truncates to 76 = 0x4c where rounding would
    // give 0x4d.
    const OperationCase cases[] = {
        {"colour op without argument 0", [](Engine& e) { e.SetColorOp(1, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, 0); },
         {"SetTextureStageState(1, 1, 4)", "SetTextureStageState(1, 2, 2)", "SetTextureStageState(1, 3, 1)"}},
        {"colour op with argument 0", [](Engine& e) { e.SetColorOp(0, D3DTOP_LERP, 2, 0, 3); },
         {"SetTextureStageState(0, 1, 26)", "SetTextureStageState(0, 2, 2)", "SetTextureStageState(0, 3, 0)",
          "SetTextureStageState(0, 26, 3)"}},
        {"alpha op without argument 0", [](Engine& e) { e.SetAlphaOp(2, D3DTOP_SELECTARG1, 2, 1, 0); },
         {"SetTextureStageState(2, 4, 2)", "SetTextureStageState(2, 5, 2)", "SetTextureStageState(2, 6, 1)"}},
        {"alpha op with argument 0", [](Engine& e) { e.SetAlphaOp(0, D3DTOP_LERP, 2, 0, 3); },
         {"SetTextureStageState(0, 4, 26)", "SetTextureStageState(0, 5, 2)", "SetTextureStageState(0, 6, 0)",
          "SetTextureStageState(0, 27, 3)"}},
        {"stage disabled", [](Engine& e) { e.DisableTextureStage(3); }, {"SetTextureStageState(3, 1, 1)"}},
        {"blend source then destination", [](Engine& e) { e.SetBlendFunc(D3DBLEND_SRCALPHA, D3DBLEND_ONE); },
         {"SetRenderState(19, 5)", "SetRenderState(20, 2)"}},
        {"stencil pass, fail, depth fail",
         [](Engine& e) { e.SetStencilOps(D3DSTENCILOP_ZERO, D3DSTENCILOP_INCR, D3DSTENCILOP_KEEP); },
         {"SetRenderState(55, 1)", "SetRenderState(53, 2)", "SetRenderState(54, 7)"}},
        {"write mask", [](Engine& e) { e.SetColorWriteMask(true, false, true, false); }, {"SetRenderState(168, 5)"}},
        {"write mask all", [](Engine& e) { e.SetColorWriteMask(true, true, true, true); }, {"SetRenderState(168, 15)"}},
        {"ambient packed by truncation", [](Engine& e) { e.SetAmbientLight(ColorF(0.3f)); },
         {"SetRenderState(139, 0xff4c4c4c)"}},
        {"booleans as 0 and 1",
         [](Engine& e) {
             e.SetAlphaBlending(true);
             e.SetDepthTest(false);
             e.SetDepthWrite(true);
             e.SetStencilTest(true);
         },
         {"SetRenderState(27, 1)", "SetRenderState(7, 0)", "SetRenderState(14, 1)", "SetRenderState(52, 1)"}},
        {"clears", [](Engine& e) {
             // The third argument holds the clear flags. The colour clear passes 1, the target
             // alone, so its depth and stencil values have no effect. The other passes 6 = 2 + 4,
             // depth and stencil together, and leaves the colour untouched.
             e.Clear(0xFF112233);
             e.ClearDepthStencil(0.5f, 7);
         },
         {"Clear(0, null, 1, 0xff112233, 1, 0)", "Clear(0, null, 6, 0, 0.5, 7)"}},
    };
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(c.operations), c.calls);
    }
}

TEST_F(EngineTest, TransformsGoToTheirSlots) {
    const Matrix4 m = Translation(1, 2, 3);
    // World matrices use slots from 256 upwards, so index 255 lands in 511, the view has slot 2,
    // and texture stage 7 is 16 + 7 = 23. Indices 255 and 7 are the last valid ones.
    EXPECT_EQ(Run([&](Engine& e) {
                  e.SetWorldMatrix(m, 0);
                  e.SetWorldMatrix(m, 255);
                  e.SetViewMatrix(m);
                  e.SetTextureMatrix(m, 7);
              }),
              Calls({"SetTransform(256, ptr)", "SetTransform(511, ptr)", "SetTransform(2, ptr)", "SetTransform(23, ptr)"}));
    EXPECT_EQ(FromD3D(LastTransform(511)), m);
    // The engine keeps its own copy of each matrix besides sending it, and later calls such as the
    // billboarding update work from those copies.
    EXPECT_EQ(r.engine->worldMatrices[255], m);
    EXPECT_EQ(r.engine->textureMatrices[7], m);
    EXPECT_EQ(r.engine->GetViewMatrix(), m);
}

// A replaced handler that records reports and returns, so the code after a failed check runs.
std::vector<std::string> reports;
// The handler is a plain function without a context argument, so the reports go to a namespace
// variable. The line number is reduced to whether there is one, which keeps the expected texts
// valid when the engine source shifts.
void RecordReport(const char* expression, const char* file, int line) {
    reports.push_back(std::string(expression) + " @ " + file + (line > 0 ? " line" : " no line"));
}

TEST_F(EngineTest, OutOfRangeIndicesAreReportedAndNeverUsed) {
    reports.clear();
    // Because this handler returns, the setters carry on after the failed check. The empty call
    // list and the unchanged matrices then show that the bad index is dropped and not merely
    // reported.
    const AssertionHandler previous = SetAssertionHandler(RecordReport);
    const Matrix4 m = Translation(1, 2, 3);
    const Calls calls = Run([&](Engine& e) {
        e.SetWorldMatrix(m, 256);
        e.SetWorldMatrix(m, 100000);
        e.SetTextureMatrix(m, 8);
    });
    // The handler is global, so the previous one has to come back before other tests run; the
    // death test below relies on the default one that ends the program.
    SetAssertionHandler(previous);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(reports, (std::vector<std::string>{"BlendIndex < 256 @ headers/3deng_dx8/3dengine.cpp line",
                                                 "BlendIndex < 256 @ headers/3deng_dx8/3dengine.cpp line",
                                                 "TextureStage < 8 @ headers/3deng_dx8/3dengine.cpp line"}));
    for (const Matrix4& w : r.engine->worldMatrices) EXPECT_EQ(w, Matrix4());
}

TEST_F(EngineTest, DefaultAssertionReportStopsTheProgram) {
    // The threadsafe style starts the test program afresh for the child process instead of
    // continuing from a fork, so the child does not depend on threads of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(r.engine->SetTextureMatrix(Matrix4(), 8),
                 "Assertion failed: TextureStage < 8, file headers/3deng_dx8/3dengine.cpp, line [0-9]+");
}

// The camera-facing world matrix keeps the position of world matrix 0 and turns the object's -z
// axis along the camera's forward axis.
TEST_F(EngineTest, Billboarding) {
    struct View {
        const char* what;
        Matrix4 view;
    } views[] = {
        {"yawed right", Matrix4::RotationY(0.6f)},
        {"yawed left, pitched", Matrix4::RotationY(-2.2f).Multiply(Matrix4::RotationX(0.4f))},
        {"pitched down, moved", Matrix4::RotationX(-0.5f).Multiply(Matrix4::RotationY(1.0f)).Multiply(Translation(3, 1, 2))},
        {"looking up", Matrix4::RotationY(0.3f).Multiply(Matrix4::RotationX(1.2f))},
        {"looking back and down", Matrix4::RotationY(3.0f).Multiply(Matrix4::RotationX(-1.0f))},
        {"straight ahead", Matrix4()},
        // Exactly vertical: the forward axis has no horizontal part at all
        {"straight down", Matrix4(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1)},
        {"straight up", Matrix4(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1)},
    };
    // Rotating first and translating second leaves the last row at exactly (4, 5, 6, 1). The
    // rotation makes this matrix differ from the camera-facing one, so the final check can tell
    // whether the original came back.
    const Matrix4 world = Matrix4::RotationZ(0.3f).Multiply(Translation(4, 5, 6));
    for (const View& v : views) {
        SCOPED_TRACE(v.what);
        // Billboarding goes off first, so that the world matrix and the identity view are set the
        // plain way and nothing of the previous view carries over.
        r.engine->SetBillboarding(false);
        r.engine->SetWorldMatrix(world, 0);
        r.engine->SetViewMatrix(Matrix4());
        r.Log().Clear();

        // Each of these three calls sends a newly built camera-facing matrix to slot 256. The view
        // and world matrix 5 are only stored, because the facing matrix already contains the
        // camera's rotation.
        r.engine->SetBillboarding(true);
        r.engine->SetViewMatrix(v.view);
        r.engine->SetWorldMatrix(Translation(9, 9, 9), 5);
        EXPECT_EQ(Describe(r.Log()), Calls({"SetTransform(256, ptr)", "SetTransform(256, ptr)", "SetTransform(256, ptr)"}))
            << "neither the view nor world matrix 5 reaches the device";
        EXPECT_EQ(r.engine->worldMatrices[5], Translation(9, 9, 9));
        EXPECT_EQ(r.engine->worldMatrices[0], world);

        const Matrix4 sent = FromD3D(LastTransform(256));
        EXPECT_EQ(sent.GetRow(3), Vector4(4, 5, 6, 1));
        // The inverse view maps camera space to world space, so its third row is the camera's
        // forward axis in world coordinates.
        const Matrix4 cameraToWorld = v.view.Inverse();
        const Vector3 forward = Vector3(cameraToWorld.m[2][0], cameraToWorld.m[2][1], cameraToWorld.m[2][2]).Normalized();
        // The object's front is its -z axis, so the third row of the sent matrix is negated before
        // it is compared with the forward axis.
        const Vector3 facing(-sent.m[2][0], -sent.m[2][1], -sent.m[2][2]);
        EXPECT_NEAR(facing.x, forward.x, 1e-5f);
        EXPECT_NEAR(facing.y, forward.y, 1e-5f);
        EXPECT_NEAR(facing.z, forward.z, 1e-5f);

        r.Log().Clear();
        // Turning billboarding off sends the stored world matrix 0 again. This works only because
        // the facing matrix never overwrote that copy.
        r.engine->SetBillboarding(false);
        EXPECT_EQ(Describe(r.Log()), Calls({"SetTransform(256, ptr)"}));
        EXPECT_EQ(FromD3D(LastTransform(256)), world);
    }
}

TEST_F(EngineTest, DrawsCountTrianglesAsLists) {
    Vertex vertices[7]{};
    const Index indices[6] = {0, 1, 2, 2, 1, 3};
    r.engine->SetVertexShader(VertexFormat);
    r.engine->SetPrimitiveType(D3DPT_TRIANGLESTRIP);
    const Calls calls = Run([&](Engine& e) {
        // The count is vertices / 3 whatever the primitive type: 7 / 3 = 2 with the seventh vertex
        // unused, although type 5 is a strip.
        EXPECT_TRUE(e.DrawTriangles(vertices, 7));
        // 2 / 3 = 0 primitives. The call still goes to the device, and the failure comes back as
        // false.
        EXPECT_FALSE(e.DrawTriangles(vertices, 2)) << "no triangle is no draw";
        EXPECT_TRUE(e.DrawIndexedTriangles(vertices, indices, 4, 6));
    });
    EXPECT_EQ(calls, Calls({"DrawPrimitiveUP(5, 2, ptr, 68)", "DrawPrimitiveUP(5, 0, ptr, 68)",
                            "DrawIndexedPrimitiveUP(5, 0, 4, 2, ptr, 101, ptr, 68)"}));
}

TEST_F(EngineTest, BuffersAreLockedWholeAndUnboundAfterTheDraw) {
    // The usage decides the lock flags, so the whole sequence runs once with static and once with
    // dynamic buffers.
    for (DWORD usage : {0u, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY}) {
        SCOPED_TRACE(usage);
        IDirect3DVertexBuffer8* vb = nullptr;
        IDirect3DIndexBuffer8* ib = nullptr;
        ASSERT_TRUE(r.engine->CreateVertexBuffer(4, usage, &vb));
        ASSERT_EQ(r.device->CreateIndexBuffer(6 * sizeof(Index), usage, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib), D3D_OK);
        // For dynamic buffers the flags are 8192 + 4096 = 12288; static ones are locked with 0.
        const std::string lockFlags = usage ? "12288" : "0";  // discard | no-overwrite

        BYTE* data = nullptr;
        r.Log().Clear();
        // The lock helpers are given no usage, so they first ask the buffer for its description
        // and choose the flags from it. Offset 0 and size 0 lock the whole buffer.
        ASSERT_TRUE(Engine::LockVertexBuffer(vb, &data));
        auto* v = reinterpret_cast<Vertex*>(data);
        for (int i = 0; i < 4; ++i) v[i] = Vertex{};
        EXPECT_EQ(Engine::UnlockBuffer(vb), D3D_OK);
        ASSERT_TRUE(Engine::LockIndexBuffer(ib, &data));
        const Index indices[6] = {0, 1, 2, 2, 1, 3};
        std::memcpy(data, indices, sizeof indices);
        EXPECT_EQ(Engine::UnlockBuffer(ib), D3D_OK);
        EXPECT_EQ(Describe(r.Log()), Calls({"GetDesc()", "Lock(0, 0, " + lockFlags + ")", "Unlock()", "GetDesc()",
                                            "Lock(0, 0, " + lockFlags + ")", "Unlock()"}));

        r.engine->SetVertexShader(VertexFormat);
        // Both counts come from the buffer descriptions: 4 * 68 bytes / 68 is 4 vertices, and 12
        // bytes / 2 is 6 indices, or 2 triangles. Indices and stream are then unbound, so neither
        // buffer is still bound when it is released below.
        EXPECT_EQ(Run([&](Engine& e) { EXPECT_TRUE(e.DrawIndexedBuffers(vb, ib)); }),
                  Calls({"GetDesc()", "GetDesc()", "SetStreamSource(0, ptr, 68)", "SetIndices(ptr, 0)",
                         "DrawIndexedPrimitive(4, 0, 4, 0, 2)", "SetIndices(null, 0)", "SetStreamSource(0, null, 0)"}));
        vb->Release();
        ib->Release();
    }
}

TEST_F(EngineTest, RenderTargetTextureAndBack) {
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(r.device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
              D3D_OK);
    // GetSurfaceLevel hands out a counted reference. It serves to identify the surface given to
    // the device and is released at the end of the test.
    IDirect3DSurface8* level0 = nullptr;
    target->GetSurfaceLevel(0, &level0);
    r.Log().Clear();

    r.engine->SetRenderTargetTexture(target, nullptr);
    r.engine->RestoreRenderTarget();
    const auto sets = r.Log().FindAll(d3d8::Call::SetRenderTarget);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0]->Pointer(0), level0);
    EXPECT_EQ(sets[0]->Pointer(1), nullptr);
    EXPECT_EQ(sets[1]->Pointer(0), r.engine->savedRenderTarget);
    EXPECT_EQ(sets[1]->Pointer(1), r.engine->savedDepthStencil);
    EXPECT_EQ(sets[1]->result, D3D_OK);

    // Asks the device itself as well as the log. GetRenderTarget also adds a reference, which is
    // why current is released right after the comparison.
    IDirect3DSurface8* current = nullptr;
    r.device->GetRenderTarget(&current);
    EXPECT_EQ(current, r.engine->savedRenderTarget);
    current->Release();
    level0->Release();
    target->Release();
}

}  // namespace
