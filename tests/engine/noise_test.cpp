// Noise fields: lattice and schedule values, the whole-field operations, the gradient tables, the
// properties of generated noise, and the fast generators against the line-by-line ones.
#include "headers/3deng_dx8/noise.h"
#include "headers/3deng_dx8/noise_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Fills the field in storage order: x fastest, then y, then z. The list must hold at least width *
// height * depth values.
NoiseField FieldOf(int width, int height, int depth, const std::vector<float>& values) {
    NoiseField field;
    field.Allocate(width, height, depth, 25.0f);
    for (std::uint32_t i = 0; i < field.count; ++i) field.data[i] = values[i];
    return field;
}

// Copies the samples out, so that a whole field can be compared with a vector in one check.
std::vector<float> Samples(const NoiseField& field) { return {field.data.get(), field.data.get() + field.count}; }

// SSE2 is the baseline; AVX2 is added only where the machine supports it, since running its
// instructions elsewhere would crash the test.
std::vector<NoiseIsa> SupportedIsas() {
    std::vector<NoiseIsa> isas{NoiseIsa::Sse2};
    if (NoiseIsaSupported(NoiseIsa::Avx2)) isas.push_back(NoiseIsa::Avx2);
    return isas;
}

TEST(NoiseLattice, HashShellsAndValues) {
    EXPECT_EQ(NoiseHash(0), 1376312589u);
    // Feeds the first hash back in, as the lattice value below does to reach its number.
    EXPECT_EQ(NoiseHash(1376312589u), 764531869u);
    // This equals 1 - 764531869 / 2^30, using the second hash above.
    EXPECT_NEAR(ValueLattice(0, 0, 0), 0.28797421, 5e-9);

    // Shell by shell; in every shell two points share their number with points of the next one.
    const struct {
        // The rows fit x * x + y where x is at least y, and (y + 1) * (y + 1) + 1 - x otherwise.
        // So (2, 1) gives 4 + 1 and (0, 1) gives 4 + 1 - 0, the same 5.
        std::uint32_t x, y, index;
    } shells[] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 2}, {0, 1, 5}, {2, 1, 5}, {2, 2, 6},
                  {1, 2, 9}, {3, 0, 9}, {0, 2, 10}, {3, 1, 10}, {3, 3, 12}};
    for (const auto& s : shells) EXPECT_EQ(ShellIndex(s.x, s.y), s.index) << s.x << "," << s.y;

    for (int z = 0; z < 8; ++z)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const float v = ValueLattice(x, y, z);
                // The range is open at -1 and closed at 1.
                EXPECT_TRUE(v > -1.0f && v <= 1.0f) << v;
            }
}

// Octaves run from base to top inclusive, with lacunarity^exponent cells along the shorter side:
// 2^2 = 4, then 2^3 = 8. Each weight is the one before times lacunarity^-falloff, for example
// 2^-0.85 = 0.5548. The longer side gets a whole multiple of the cells: 40 / 12 is cut to 3, so 4
// becomes 12. Depth takes the count times depthScale, but at least 1 cell.
TEST(NoiseOctaves, Schedules) {
    const struct {
        const char* what;
        int width, height, depth;
        float base, top, lacunarity, falloff, depthScale;
        int maxCells;
        std::vector<NoiseOctave> octaves;
    } cases[] = {
        {"show value noise", 128, 128, 200, 2, 3, 2, 0.85f, 1, 1 << 30, {{1, 4, 4, 4}, {0.5548f, 8, 8, 8}}},
        {"show ridged noise", 128, 128, 200, 2, 8, 2, 0.7f, 1, NoiseTables::kMaxCells,
         {{1, 4, 4, 4}, {0.6156f, 8, 8, 8}, {0.3789f, 16, 16, 16}, {0.2333f, 32, 32, 32}, {0.1436f, 64, 64, 64},
          {0.0884f, 128, 128, 128}, {0.0544f, 256, 256, 256}}},
        {"wide field: more cells across", 40, 12, 5, 2, 3, 2, 1, 0.5f, 1 << 30, {{1, 12, 4, 2}, {0.5f, 24, 8, 4}}},
        {"tall field: more cells down", 8, 24, 5, 1, 1, 2, 1, 1, 1 << 30, {{1, 2, 6, 2}}},
        {"depth scale below one cell", 16, 16, 4, 2, 2, 2, 1, 0.1f, 1 << 30, {{1, 4, 4, 1}}},
        {"cells limited by the tables", 16, 16, 4, 11, 13, 2, 1, 1, NoiseTables::kMaxCells,
         {{1, 2048, 2048, 2048}, {0.5f, 4096, 4096, 4096}, {0.25f, 4096, 4096, 4096}}},
        {"top below base: no octave", 16, 16, 4, 3, 1, 2, 1, 1, 1 << 30, {}},
    };
    for (const auto& c : cases) {
        NoiseField field;
        field.Allocate(c.width, c.height, c.depth, 0);
        const auto octaves = PlanOctaves(field, c.base, c.top, c.lacunarity, c.falloff, c.depthScale, c.maxCells);
        // Must be fatal, because the loop below indexes both lists by the same counter.
        ASSERT_EQ(octaves.size(), c.octaves.size()) << c.what;
        for (std::size_t i = 0; i < octaves.size(); ++i) {
            // The tolerance matches the four decimals written in the table.
            EXPECT_NEAR(octaves[i].weight, c.octaves[i].weight, 5e-5f) << c.what << " octave " << i;
            EXPECT_EQ(octaves[i].cellsX, c.octaves[i].cellsX) << c.what << " octave " << i;
            EXPECT_EQ(octaves[i].cellsY, c.octaves[i].cellsY) << c.what << " octave " << i;
            EXPECT_EQ(octaves[i].cellsZ, c.octaves[i].cellsZ) << c.what << " octave " << i;
        }
    }
}

TEST(NoiseField, AllocateAndRelease) {
    NoiseField field;
    EXPECT_EQ(field.data, nullptr);
    field.Allocate(3, 4, 5, 25.0f);
    // For 3 x 4 x 5 a slice holds 12 samples, row 3 starts at 3 * 3 = 9 and slice 4 at 4 * 12 =
    // 48. The last sample is therefore at 48 + 9 + 2 = 59.
    EXPECT_EQ(field.sliceSize, 12);
    EXPECT_EQ(field.count, 60u);
    EXPECT_EQ(field.rowOffsets[3], 9);
    EXPECT_EQ(field.sliceOffsets[4], 48);
    EXPECT_EQ(&field.At(2, 3, 4), &field.data[59]);
    field.Release();
    EXPECT_EQ(field.data, nullptr);
    field.Release();  // nothing held: no effect
    field.Allocate(2, 2, 1, 0);
    field.Allocate(2, 1, 2, 7.0f);  // reallocation replaces the arrays
    EXPECT_EQ(field.count, 4u);
    EXPECT_EQ(field.tag, 7.0f);
}

// Ridge maps v to |2v - 1|: the middle value 0.5 falls to 0, both ends rise to 1, and 0.25 and
// 0.75 meet at 0.5.
TEST(NoiseField, PointOperations) {
    NoiseField ridge = FieldOf(5, 1, 1, {0, 1, 0.5f, 0.25f, 0.75f});
    ridge.Ridge();
    EXPECT_EQ(Samples(ridge), (std::vector<float>{1, 1, 0, 0.5f, 0.5f}));

    // Clamped at 0.5 then normalised: everything at or below 0.5 ends at 0.
    NoiseField clamped = FieldOf(5, 1, 1, {0, 0.25f, 0.5f, 0.75f, 1});
    // The upper bound comes first. The clamp leaves a least value of 0.5 and a range of 0.5, so
    // 0.75 becomes 0.25 / 0.5 = 0.5.
    clamped.ClampRange(1.0f, 0.5f);
    clamped.Normalise();
    EXPECT_EQ(Samples(clamped), (std::vector<float>{0, 0, 0, 0.5f, 1}));

    // Bounds are limited to 0..1, and bounds at exactly 1 and 0 clamp nothing.
    NoiseField wide = FieldOf(3, 1, 1, {-0.5f, 0.5f, 1.5f});
    wide.ClampRange(2.0f, -1.0f);
    EXPECT_EQ(Samples(wide), (std::vector<float>{-0.5f, 0.5f, 1.5f}));
    // Each bound acts independently: 0.8 cuts the top, while the 0 lets -0.5 through.
    wide.ClampRange(0.8f, 0.0f);
    EXPECT_EQ(Samples(wide), (std::vector<float>{-0.5f, 0.5f, 0.8f}));

    NoiseField zero = FieldOf(2, 1, 1, {3, -4});
    zero.Zero();
    EXPECT_EQ(Samples(zero), (std::vector<float>{0, 0}));
}

// The minimum, capped at 10, is subtracted, and the rest is divided by the larger of the range and
// that minimum. {-2, 0, 3} has range 5, so 0 becomes 2 / 5 = 0.4. {5, 5.5, 6} has range 1 and is
// divided by 5. {12, 14} uses 10 for both steps, giving 0.2 and 0.4. A divisor of 0 writes zeros
// instead of dividing.
TEST(NoiseField, Normalise) {
    const struct {
        const char* what;
        std::vector<float> in, out;
    } cases[] = {
        {"ordinary range onto 0..1", {-2, 0, 3}, {0, 0.4f, 1}},
        {"range smaller than the minimum: divided by the minimum", {5, 5.5f, 6}, {0, 0.1f, 0.2f}},
        {"minimum never above 10", {12, 14}, {0.2f, 0.4f}},
        {"zero divisor: all zero", {0, 0, 0}, {0, 0, 0}},
        {"constant below zero: zero divisor", {-3, -3}, {0, 0}},
    };
    for (const auto& c : cases) {
        NoiseField field = FieldOf(static_cast<int>(c.in.size()), 1, 1, c.in);
        field.Normalise();
        for (std::size_t i = 0; i < c.in.size(); ++i) EXPECT_FLOAT_EQ(field.data[i], c.out[i]) << c.what << " " << i;
    }
}

TEST(NoiseField, Distort) {
    // 4 x 1 x 3 samples numbered in storage order.
    std::vector<float> numbered(12);
    for (int i = 0; i < 12; ++i) numbered[i] = static_cast<float>(i);
    const struct {
        const char* what;
        float shift, ax, ay, az;
        std::vector<float> out;
    } cases[] = {
        {"no movement", 0, 0.1f, 0.1f, 0.1f, numbered},
        {"one column on, wrapping", 0.5f, 0.5f, 0, 0, {1, 2, 3, 0, 5, 6, 7, 4, 9, 10, 11, 8}},
        {"one column back, wrapping to the far side", -0.5f, 0.5f, 0, 0, {3, 0, 1, 2, 7, 4, 5, 6, 11, 8, 9, 10}},
        // z - 0.75 truncates towards zero: slices 0 and 1 both read slice 0, slice 2 reads slice 1.
        {"slices back, truncated", -0.5f, 0, 0, 0.5f, {0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        NoiseField field = FieldOf(4, 1, 3, numbered);
        // A constant source moves the whole field by one amount, which keeps the expected order
        // easy to read.
        const NoiseField source = FieldOf(4, 1, 3, std::vector<float>(12, c.shift));
        field.Distort(source, c.ax, c.ay, c.az);
        EXPECT_EQ(Samples(field), c.out) << c.what;
    }

    NoiseField field = FieldOf(4, 1, 3, numbered);
    const NoiseField smaller = FieldOf(4, 1, 2, std::vector<float>(8, 0.5f));
    field.Distort(smaller, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(Samples(field), numbered) << "sources of another size are ignored";
}

TEST(NoiseTables, DrawnFromTheSharedSequence) {
    ResetRandom();
    const NoiseTables tables;
    // Taken straight after construction, this shows where the tables left the shared sequence; the
    // replay below must arrive at the same number.
    const int next = RandomInt();
    ResetRandom();
    EXPECT_EQ(tables.hashTable[0], 41);  // the first draw
    for (int i = 0; i < 32768; ++i) RandomInt();
    EXPECT_EQ(next, RandomInt()) << "the tables take exactly 32768 draws";

    for (int i = 0; i < NoiseTables::kGradientCount; ++i) {
        // Entries serve as gradient indices, so they must stay below the gradient count.
        ASSERT_LT(tables.hashTable[i], NoiseTables::kGradientCount);
        const Vector3& g = tables.gradients[i];
        ASSERT_NEAR(std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z), 1.0f, 1e-6f) << i;
    }
    // The tail repeats the start of the table, so an index somewhat past the gradient count reads
    // the same entry as its wrapped value.
    for (int k = 0; k < NoiseTables::kHashSize - NoiseTables::kGradientCount; ++k)
        ASSERT_EQ(tables.hashTable[NoiseTables::kGradientCount + k], tables.hashTable[k]);
    ResetRandom();
}

// Generates either kind of noise with given parameters.
struct NoiseCase {
    // The label shown when a check fails; the remaining fields are passed to the field allocation
    // and the generators in the order declared.
    const char* what;
    bool ridged;
    int width, height, depth;
    float base, top, lacunarity, falloff, depthScale;
};

// Allocates the field afresh, so an empty one may be passed in. The options choose the instruction
// set and the thread count, neither of which may change the samples.
void GenerateFast(const NoiseTables& tables, const NoiseCase& c, NoiseField& field, const NoiseOptions& options) {
    field.Allocate(c.width, c.height, c.depth, 25.0f);
    if (c.ridged)
        GenerateRidgedNoise(tables, field, c.base, c.top, c.lacunarity, c.falloff, c.depthScale, options);
    else
        GenerateValueNoise(field, c.base, c.top, c.lacunarity, c.falloff, c.depthScale, options);
}

// Takes no options: there is one reference result per case, and it serves for every variant.
void GenerateReference(const NoiseTables& tables, const NoiseCase& c, NoiseField& field) {
    field.Allocate(c.width, c.height, c.depth, 25.0f);
    if (c.ridged)
        GenerateRidgedNoiseReference(tables, field, c.base, c.top, c.lacunarity, c.falloff, c.depthScale);
    else
        GenerateValueNoiseReference(field, c.base, c.top, c.lacunarity, c.falloff, c.depthScale);
}

class NoiseGenerators : public ::testing::Test {
protected:
    // The tables are built once and shared by the suite. Resetting first makes them the same
    // whatever earlier tests drew, and resetting afterwards hides the draws made here from later
    // ones.
    static void SetUpTestSuite() {
        ResetRandom();
        tables_ = new NoiseTables;
        ResetRandom();
    }
    static void TearDownTestSuite() {
        delete tables_;
        tables_ = nullptr;
    }
    // Valid between suite set-up and tear-down; outside that span the pointer is null.
    static const NoiseTables& tables() { return *tables_; }

private:
    static inline NoiseTables* tables_ = nullptr;
};

TEST_F(NoiseGenerators, SpanZeroToOne) {
    for (const NoiseCase& c : {NoiseCase{"value", false, 32, 32, 8, 2, 3, 2, 0.85f, 1},
                               NoiseCase{"ridged", true, 32, 32, 8, 2, 8, 2, 0.7f, 1}}) {
        NoiseField field;
        GenerateFast(tables(), c, field, {});
        float lo = 1, hi = 0;
        for (std::uint32_t i = 0; i < field.count; ++i) {
            lo = std::min(lo, field.data[i]);
            hi = std::max(hi, field.data[i]);
        }
        // Exact comparison is possible because the least value minus itself is 0 and the range
        // divided by itself is 1, both without rounding.
        EXPECT_EQ(lo, 0.0f) << c.what;
        EXPECT_EQ(hi, 1.0f) << c.what;
    }
}

// Largest step between neighbours along one axis, inside the field and across its wrap.
struct Steps {
    float inside = 0, across = 0;
};

// Pairs each sample with the next one along the axis, and the last with the first. The wrapping
// pairs are recorded apart, so that the seam can be measured against the interior.
Steps StepsAlong(const NoiseField& f, int axis) {
    const int size[3] = {f.width, f.height, f.depth};
    Steps steps;
    for (int z = 0; z < f.depth; ++z)
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                int p[3] = {x, y, z};
                const float here = f.At(x, y, z);
                const bool wraps = p[axis] + 1 == size[axis];
                // At the far edge the neighbour is the sample at 0, on the other side of the tile.
                p[axis] = wraps ? 0 : p[axis] + 1;
                const float step = std::fabs(f.At(p[0], p[1], p[2]) - here);
                float& largest = wraps ? steps.across : steps.inside;
                largest = std::max(largest, step);
            }
    return steps;
}

TEST_F(NoiseGenerators, TileSeamlessly) {
    // Cell counts (4 to 16) divide every size.
    for (const NoiseCase& c : {NoiseCase{"value", false, 32, 32, 16, 2, 3, 2, 0.85f, 1},
                               NoiseCase{"ridged", true, 32, 32, 16, 2, 4, 2, 0.7f, 1}}) {
        NoiseField field;
        GenerateFast(tables(), c, field, {});
        for (int axis = 0; axis < 3; ++axis) {
            const Steps steps = StepsAlong(field, axis);
            // A seam step of exactly 0 would mean duplicated edges or a flat field, and the
            // comparison below would then prove nothing.
            EXPECT_GT(steps.across, 0.0f) << c.what << " axis " << axis;
            // The seam may be no steeper than the steepest step inside. A field that failed to
            // wrap would be likely to show a jump here.
            EXPECT_LE(steps.across, steps.inside) << c.what << " axis " << axis;
        }
    }
}

void ExpectFastMatchesReference(const NoiseTables& tables, const NoiseCase& c,
                                const std::vector<NoiseOptions>& variants) {
    NoiseField reference;
    GenerateReference(tables, c, reference);
    for (const NoiseOptions& options : variants) {
        NoiseField fast;
        GenerateFast(tables, c, fast, options);
        ASSERT_EQ(fast.count, reference.count);
        std::uint32_t first = fast.count;
        // The count doubles as "no difference" and ends the loop at the first mismatch. Comparing
        // bytes is stricter than ==: it tells 0 from -0 and accepts equal NaN patterns.
        for (std::uint32_t i = 0; i < fast.count && first == fast.count; ++i)
            if (std::memcmp(&fast.data[i], &reference.data[i], sizeof(float)) != 0) first = i;
        EXPECT_EQ(first, fast.count) << c.what << " (" << c.width << "x" << c.height << "x" << c.depth << ", "
                                     << (options.isa == NoiseIsa::Avx2 ? "AVX2" : "SSE2") << ", " << options.threads
                                     << " threads): first differing sample "
                                     << (first < fast.count ? fast.data[first] : 0) << " vs "
                                     << (first < fast.count ? reference.data[first] : 0);
    }
}

TEST_F(NoiseGenerators, FastMatchesReferenceBitForBit) {
    // Each supported instruction set is paired with 1, 2 and 3 threads: three variants with SSE2
    // alone, six with AVX2.
    std::vector<NoiseOptions> variants;
    for (NoiseIsa isa : SupportedIsas())
        for (int threads : {1, 2, 3}) variants.push_back({isa, threads});
    // Sizes such as 33, 9 and 1 are not multiples of the 4 or 8 floats in a vector register, and
    // depths of 5 and 7 do not divide evenly among 2 or 3 threads.
    const NoiseCase cases[] = {
        // The show's parameters on small odd fields: ridged cells far outnumber the samples.
        {"value, show's parameters", false, 12, 20, 7, 2, 3, 2, 0.85f, 1},
        {"ridged, show's parameters", true, 12, 20, 7, 2, 8, 2, 0.7f, 1},
        {"value, more cells than samples", false, 33, 17, 5, 1, 6, 2, 0.5f, 1.5f},
        {"ridged, fractional exponents", true, 33, 17, 5, 1.5f, 5, 2, 0.7f, 0.5f},
        {"value, wide field", false, 36, 12, 5, 1, 3, 3, 0.85f, 1},
        {"ridged, wide field", true, 36, 12, 5, 1, 3, 2, 0.7f, 1},
        {"value, tall field", false, 8, 24, 3, 2, 3, 2, 1, 2},
        {"ridged, tall field", true, 8, 24, 3, 2, 4, 2, 1, 2},
        {"value, one sample", false, 1, 1, 1, 2, 3, 2, 1, 1},
        {"ridged, one row", true, 9, 1, 2, 2, 3, 2, 1, 1},
    };
    for (const NoiseCase& c : cases) ExpectFastMatchesReference(tables(), c, variants);
}

// The show's fields in full. The line-by-line value noise takes minutes under the sanitizers'
// Debug build, so there the comparison runs in the release build only.
TEST_F(NoiseGenerators, FastMatchesReferenceOnTheShowsFields) {
#ifdef OSTREL_SANITIZED_BUILD
    // The macro returns from the test, so the comparison below is compiled but not run in that
    // build.
    GTEST_SKIP() << "too slow under the sanitizers; runs in the release build";
#endif
    // The default options alone, as each field has 128 * 128 * 200 = 3276800 samples and the
    // reference is slow.
    const std::vector<NoiseOptions> variants = {NoiseOptions{}};
    ExpectFastMatchesReference(tables(), {"value", false, 128, 128, 200, 2, 3, 2, 0.85f, 1}, variants);
    ExpectFastMatchesReference(tables(), {"ridged", true, 128, 128, 200, 2, 8, 2, 0.7f, 1}, variants);
}

}  // namespace
