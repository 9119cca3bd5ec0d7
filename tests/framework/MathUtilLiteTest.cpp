/*
 * Checks the static helpers of MathUtilLite against values worked out by hand: text formats, time
 * stamps, enum parsing, easing curves, wrapping, geometry, random draws, hierarchy, colours and
 * camera projections. Most tests walk a local table of cases and print the failing input with the
 * mismatch. Helpers that read the clock, the random source or scene objects need a live
 * engine::Runtime, so those tests create one first, replacing its clock or seeding its random
 * source where the result must be repeatable. Exact comparison is used where a value has to be hit
 * precisely, and a tolerance where float rounding is expected.
 */
#include "framework/MathUtilLite.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "support/VecMatchers.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// --- Formatting ---

TEST(MathUtilFormatTest, FormatNumTable) {
    struct Case {
        std::int32_t num;
        const char* text;
    };
    // A unit starts strictly above its threshold: 1000 stays plain and 1001 becomes 1.0K, and
    // likewise 1000000 is still 1000.0K. The unit is chosen before rounding, so 999950 / 1000 =
    // 999.95 prints as 1000.0K and doesn't move up to M. Negative numbers are printed unshortened,
    // INT_MIN included.
    const Case cases[] = {
        {0, "0"},
        {-5000, "-5000"},
        {INT_MIN, "-2147483648"},
        {1000, "1000"},
        {1001, "1.0K"},
        {1049, "1.0K"},
        // 1.05f is 1.0499999..., but seven digits read 1.050000 and round up.
        {1050, "1.1K"},
        {1150, "1.2K"},
        {1250, "1.3K"},
        {9950, "10.0K"},
        {15500, "15.5K"},
        {999949, "999.9K"},
        {999950, "1000.0K"},
        {999999, "1000.0K"},
        {1000000, "1000.0K"},
        {1000001, "1.0M"},
        {1050000, "1.1M"},
        {2500000, "2.5M"},
        // 999999999 has no exact float: it becomes 1e9.
        {999999999, "1000.0M"},
        {1000000000, "1000.0M"},
        {1000000001, "1.0B"},
        {1150000000, "1.2B"},
        {2147483647, "2.1B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathUtilLite::FormatNum(c.num), c.text) << "num " << c.num;
    }
}

TEST(MathUtilFormatTest, FormatTimeTable) {
    struct Case {
        std::int32_t num;
        const char* text;
    };
    // Minutes aren't split into hours and may take more than two digits. Division truncates toward
    // zero, so -75 gives -1 minute and -15 seconds with a sign on both parts, while -5 gives 0
    // minutes and shows its sign on the seconds only.
    const Case cases[] = {
        {0, "00:00"},    {5, "00:05"},     {75, "01:15"},    {599, "09:59"},
        {3600, "60:00"}, {6000, "100:00"}, {-75, "-01:-15"}, {-5, "00:-05"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathUtilLite::FormatTime(c.num), c.text) << "num " << c.num;
    }
}

// --- Time stamps ---

TEST(MathUtilTimeStampTest, KnownDates) {
    EXPECT_EQ(MathUtilLite::GetTimeStamp(1970, 1, 1, 0, 0, 0, 0), 0);
    // One millisecond before the epoch must be -1, so times before 1970 count downward without a
    // gap at zero.
    EXPECT_EQ(MathUtilLite::GetTimeStamp(1969, 12, 31, 23, 59, 59, 999), -1);
    // The day after 29 February 2000, a leap day that exists because years divisible by 400 keep
    // it.
    EXPECT_EQ(MathUtilLite::GetTimeStamp(2000, 3, 1, 0, 0, 0, 0), 951868800000LL);
    EXPECT_EQ(MathUtilLite::GetTimeStamp(2024, 2, 29, 12, 34, 56, 789), 1709210096789LL);
    EXPECT_EQ(MathUtilLite::GetTimeStamp(1969, 7, 20, 20, 17, 40, 0), -14182940000LL);
    // Fields past their range carry into the next unit.
    EXPECT_EQ(MathUtilLite::GetTimeStamp(2023, 13, 1, 0, 0, 0, 0),
              MathUtilLite::GetTimeStamp(2024, 1, 1, 0, 0, 0, 0));
    EXPECT_EQ(MathUtilLite::GetTimeStamp(2024, 2, 28, 24, 0, 0, 0),
              MathUtilLite::GetTimeStamp(2024, 2, 29, 0, 0, 0, 0));
}

TEST(MathUtilTimeStampTest, NowRoundsTicksHalfToEven) {
    engine::Runtime rt;
    auto clock = std::make_unique<engine::FakeClock>();
    // The runtime takes ownership of the clock below; this plain pointer stays usable for as long
    // as rt holds that clock.
    engine::FakeClock* fake = clock.get();
    rt.SetClock(std::move(clock));

    const std::int64_t base = 1709210096000LL * 1000000;  // an even millisecond, in ns
    struct Case {
        std::int64_t nanos;
        std::int64_t millis;
    };
    // Nanoseconds are first cut to 100 ns ticks, 10000 to a millisecond, and then rounded. An
    // extra 500099 ns is 5000 ticks, exactly half, and stays on the even millisecond; 500100 ns is
    // 5001 ticks and goes up. Below zero the rule is the same: -0.5 ms gives 0 and -1.5 ms gives
    // -2.
    const Case cases[] = {
        {base, 1709210096000LL},
        {base + 499999, 1709210096000LL},
        {base + 500000, 1709210096000LL},  // half, stays on the even one
        {base + 500099, 1709210096000LL},  // still the same 100 ns tick
        {base + 500100, 1709210096001LL},
        {base + 1500000, 1709210096002LL},  // half from odd goes up
        {-500000, 0},
        {-1500000, -2},
        {-1499900, -1},
    };
    for (const Case& c : cases) {
        fake->Set(c.nanos);
        EXPECT_EQ(MathUtilLite::GetTimeStamp(), c.millis) << "nanos " << c.nanos;
    }
}

TEST(MathUtilTimeStampTest, TodayUsesTheClocksUtcDate) {
    engine::Runtime rt;
    const std::int64_t noonish = MathUtilLite::GetTimeStamp(2024, 2, 29, 12, 34, 56, 789);
    // The fake clock takes nanoseconds while the stamps are milliseconds, hence the factor of a
    // million.
    rt.SetClock(std::make_unique<engine::FakeClock>(noonish * 1000000));
    EXPECT_EQ(MathUtilLite::GetTodayTimeStamp(8, 30, 0, 5),
              MathUtilLite::GetTimeStamp(2024, 2, 29, 8, 30, 0, 5));

    // Before 1970 the day still starts at its own midnight.
    const std::int64_t lateEvening = MathUtilLite::GetTimeStamp(1969, 12, 31, 23, 0, 0, 0);
    rt.SetClock(std::make_unique<engine::FakeClock>(lateEvening * 1000000));
    // 23:00 on 31 December 1969 is -3600000 ms. Dividing by the length of a day and truncating
    // toward zero would land on 1 January 1970; the day has to be rounded down to give -86400000.
    EXPECT_EQ(MathUtilLite::GetTodayTimeStamp(0, 0, 0, 0), -86400000LL);
}

// --- Enumerations from text ---

enum class Fruit : std::int8_t { Apple = 3, Pear = -2 };
// Values that are neither contiguous nor all positive, in an 8-bit type, show that the lookup goes
// by table entry and not by position. EaseType and PlaneType are parsed without passing a table.
constexpr EnumName<Fruit> kFruitNames[] = {{"Apple", Fruit::Apple}, {"Pear", Fruit::Pear}};

TEST(MathUtilEnumTest, ReadsNamesAndNumbers) {
    EaseType ease = EaseType::linear;
    EXPECT_TRUE(MathUtilLite::TrySwitchStrToEnum("easeOutBack", ease));
    EXPECT_EQ(ease, EaseType::easeOutBack);
    // Digits are matched against enumerator values: 26 is easeInBack, the same position it has in
    // kEaseCases.
    EXPECT_TRUE(MathUtilLite::TrySwitchStrToEnum("26", ease));
    EXPECT_EQ(ease, EaseType::easeInBack);
    // Blanks around a name are ignored.
    EXPECT_TRUE(MathUtilLite::TrySwitchStrToEnum(" spring ", ease));
    EXPECT_EQ(ease, EaseType::spring);

    PlaneType plane = PlaneType::Default;
    EXPECT_TRUE(MathUtilLite::TrySwitchStrToEnum("YZ", plane));
    EXPECT_EQ(plane, PlaneType::YZ);

    Fruit fruit = Fruit::Apple;
    EXPECT_TRUE(MathUtilLite::TrySwitchStrToEnum("-2", fruit, kFruitNames));
    EXPECT_EQ(fruit, Fruit::Pear);
    EXPECT_TRUE(MathUtilLite::TrySwitchStrToEnum("Apple", fruit, kFruitNames));
    EXPECT_EQ(fruit, Fruit::Apple);
}

TEST(MathUtilEnumTest, EmptyTextLeavesValueAlone) {
    EaseType ease = EaseType::easeInSine;
    EXPECT_FALSE(MathUtilLite::TrySwitchStrToEnum("", ease));
    // A default string_view has a null data pointer, and it must be treated like any other empty
    // text: false, no exception, value untouched.
    EXPECT_FALSE(MathUtilLite::TrySwitchStrToEnum(std::string_view(), ease));
    EXPECT_EQ(ease, EaseType::easeInSine);
}

TEST(MathUtilEnumTest, UnknownTextThrows) {
    EaseType ease = EaseType::easeInSine;
    // Covers wrong case, a mere prefix of a name, the numbers just outside 0 to 31, a fraction,
    // blanks alone and a number too large for any integer type. Blanks alone throw, unlike empty
    // text, which returns false.
    for (const char* text :
         {"EaseOutBack", "easeOut", "32", "-1", "1.5", "   ", "99999999999999999999"}) {
        EXPECT_THROW(MathUtilLite::TrySwitchStrToEnum(text, ease), std::invalid_argument) << text;
    }
    EXPECT_EQ(ease, EaseType::easeInSine);
    Fruit fruit = Fruit::Apple;
    // 4 fits the underlying type but no entry of the table has it, so it is refused as well.
    EXPECT_THROW(MathUtilLite::TrySwitchStrToEnum("4", fruit, kFruitNames), std::invalid_argument);
}

// --- Easing ---

using EaseFn = float (*)(float, float, float);

// One row per curve: its enum value, the function the dispatcher should reach, and the results at
// t = 0 and t = 1. Rows must stay in enum order, because the test compares each type with its row
// index.
struct EaseCase {
    EaseType type;
    EaseFn fn;
    float at0;  // with start 2, end 12
    float at1;
};

// Expo has no special cases at its ends: the in curve starts d/1024 above start.
const EaseCase kEaseCases[] = {
    {EaseType::easeInQuad, &MathUtilLite::easeInQuad, 2.0f, 12.0f},
    {EaseType::easeOutQuad, &MathUtilLite::easeOutQuad, 2.0f, 12.0f},
    {EaseType::easeInOutQuad, &MathUtilLite::easeInOutQuad, 2.0f, 12.0f},
    {EaseType::easeInCubic, &MathUtilLite::easeInCubic, 2.0f, 12.0f},
    {EaseType::easeOutCubic, &MathUtilLite::easeOutCubic, 2.0f, 12.0f},
    {EaseType::easeInOutCubic, &MathUtilLite::easeInOutCubic, 2.0f, 12.0f},
    {EaseType::easeInQuart, &MathUtilLite::easeInQuart, 2.0f, 12.0f},
    {EaseType::easeOutQuart, &MathUtilLite::easeOutQuart, 2.0f, 12.0f},
    {EaseType::easeInOutQuart, &MathUtilLite::easeInOutQuart, 2.0f, 12.0f},
    {EaseType::easeInQuint, &MathUtilLite::easeInQuint, 2.0f, 12.0f},
    {EaseType::easeOutQuint, &MathUtilLite::easeOutQuint, 2.0f, 12.0f},
    {EaseType::easeInOutQuint, &MathUtilLite::easeInOutQuint, 2.0f, 12.0f},
    {EaseType::easeInSine, &MathUtilLite::easeInSine, 2.0f, 12.0f},
    {EaseType::easeOutSine, &MathUtilLite::easeOutSine, 2.0f, 12.0f},
    {EaseType::easeInOutSine, &MathUtilLite::easeInOutSine, 2.0f, 12.0f},
    {EaseType::easeInExpo, &MathUtilLite::easeInExpo, 2.0f + 10.0f / 1024.0f, 12.0f},
    {EaseType::easeOutExpo, &MathUtilLite::easeOutExpo, 2.0f, 2.0f + 10.0f * 1023.0f / 1024.0f},
    {EaseType::easeInOutExpo, &MathUtilLite::easeInOutExpo, 2.0f + 10.0f / 2048.0f,
     2.0f + 10.0f * 2047.0f / 2048.0f},
    {EaseType::easeInCirc, &MathUtilLite::easeInCirc, 2.0f, 12.0f},
    {EaseType::easeOutCirc, &MathUtilLite::easeOutCirc, 2.0f, 12.0f},
    {EaseType::easeInOutCirc, &MathUtilLite::easeInOutCirc, 2.0f, 12.0f},
    {EaseType::linear, &MathUtilLite::linear, 2.0f, 12.0f},
    {EaseType::spring, &MathUtilLite::spring, 2.0f, 12.0f},
    {EaseType::easeInBounce, &MathUtilLite::easeInBounce, 2.0f, 12.0f},
    {EaseType::easeOutBounce, &MathUtilLite::easeOutBounce, 2.0f, 12.0f},
    {EaseType::easeInOutBounce, &MathUtilLite::easeInOutBounce, 2.0f, 12.0f},
    {EaseType::easeInBack, &MathUtilLite::easeInBack, 2.0f, 12.0f},
    {EaseType::easeOutBack, &MathUtilLite::easeOutBack, 2.0f, 12.0f},
    {EaseType::easeInOutBack, &MathUtilLite::easeInOutBack, 2.0f, 12.0f},
    {EaseType::easeInElastic, &MathUtilLite::easeInElastic, 2.0f, 12.0f},
    {EaseType::easeOutElastic, &MathUtilLite::easeOutElastic, 2.0f, 12.0f},
    {EaseType::easeInOutElastic, &MathUtilLite::easeInOutElastic, 2.0f, 12.0f},
};

TEST(MathUtilEaseTest, EveryCurveHitsItsEndPointsAndIsDispatched) {
    // Stops the test if the table has another size, since the loop below indexes a fixed 32 rows.
    ASSERT_EQ(std::size(kEaseCases), 32u);
    for (int i = 0; i < 32; ++i) {
        const EaseCase& c = kEaseCases[i];
        ASSERT_EQ(static_cast<int>(c.type), i);
        EXPECT_NEAR(MathUtilLite::GetEaseValue(c.type, 2.0f, 12.0f, 0.0f), c.at0, 1e-5f) << i;
        EXPECT_NEAR(MathUtilLite::GetEaseValue(c.type, 2.0f, 12.0f, 1.0f), c.at1, 1e-5f) << i;
        for (const float t : {0.1f, 0.3f, 0.45f, 0.6f, 0.85f}) {
            // Exact equality is meant: the dispatcher must return the very result of the function
            // in the row, and a neighbouring curve with similar values should not pass.
            EXPECT_EQ(MathUtilLite::GetEaseValue(c.type, 2.0f, 12.0f, t), c.fn(2.0f, 12.0f, t))
                << i << " at " << t;
        }
    }
}

TEST(MathUtilEaseTest, UnknownTypeGivesZero) {
    // The first value past the end and one below zero both give 0, which is neither the start nor
    // the end passed in.
    EXPECT_EQ(MathUtilLite::GetEaseValue(static_cast<EaseType>(32), 2.0f, 12.0f, 0.5f), 0.0f);
    EXPECT_EQ(MathUtilLite::GetEaseValue(static_cast<EaseType>(-1), 2.0f, 12.0f, 0.5f), 0.0f);
}

TEST(MathUtilEaseTest, InteriorValues) {
    struct Case {
        EaseFn fn;
        float t;
        float expected;  // from 0 to 10
        const char* name;
    };
    // The range 0 to 10 makes relations easy to check by hand. easeInBounce at 0.2 is 10 minus
    // easeOutBounce at 0.8, 10 - 9.4 = 0.6. easeInOutBounce at 0.25 is half of easeInBounce at
    // 0.5, (10 - 7.65625) / 2 = 1.171875. The bounce rows take one t from each arc, and in-out
    // curves are mostly sampled on both sides of the middle.
    const Case cases[] = {
        {&MathUtilLite::easeInQuad, 0.5f, 2.5f, "inQuad"},
        {&MathUtilLite::easeOutQuad, 0.5f, 7.5f, "outQuad"},
        {&MathUtilLite::easeInOutQuad, 0.25f, 1.25f, "inOutQuad"},
        {&MathUtilLite::easeInOutQuad, 0.75f, 8.75f, "inOutQuad"},
        {&MathUtilLite::easeInOutCubic, 0.75f, 9.375f, "inOutCubic"},
        {&MathUtilLite::easeOutQuart, 0.5f, 9.375f, "outQuart"},
        {&MathUtilLite::easeInOutQuart, 0.75f, 9.6875f, "inOutQuart"},
        {&MathUtilLite::easeInOutQuint, 0.25f, 0.15625f, "inOutQuint"},
        {&MathUtilLite::easeOutQuint, 0.5f, 9.6875f, "outQuint"},
        {&MathUtilLite::easeInSine, 0.5f, 2.9289322f, "inSine"},
        {&MathUtilLite::easeOutSine, 0.5f, 7.0710678f, "outSine"},
        {&MathUtilLite::easeInOutSine, 0.25f, 1.4644661f, "inOutSine"},
        {&MathUtilLite::easeInCirc, 0.5f, 1.3397460f, "inCirc"},
        {&MathUtilLite::easeOutCirc, 0.5f, 8.6602540f, "outCirc"},
        {&MathUtilLite::easeInOutCirc, 0.75f, 9.3301270f, "inOutCirc"},
        {&MathUtilLite::easeInOutExpo, 0.5f, 5.0f, "inOutExpo"},
        {&MathUtilLite::easeInBack, 0.5f, -0.8769750f, "inBack"},
        {&MathUtilLite::easeOutBack, 0.5f, 10.876975f, "outBack"},
        {&MathUtilLite::easeInOutBack, 0.25f, -0.9968184f, "inOutBack"},
        {&MathUtilLite::easeInOutBack, 0.75f, 10.9968184f, "inOutBack"},
        {&MathUtilLite::easeOutBounce, 0.2f, 3.025f, "outBounce first arc"},
        {&MathUtilLite::easeOutBounce, 0.5f, 7.65625f, "outBounce second arc"},
        {&MathUtilLite::easeOutBounce, 0.8f, 9.4f, "outBounce third arc"},
        {&MathUtilLite::easeOutBounce, 0.95f, 9.8453125f, "outBounce last arc"},
        {&MathUtilLite::easeInBounce, 0.2f, 0.6f, "inBounce"},
        {&MathUtilLite::easeInOutBounce, 0.25f, 1.171875f, "inOutBounce"},
        {&MathUtilLite::easeInOutBounce, 0.75f, 8.828125f, "inOutBounce"},
        {&MathUtilLite::easeOutElastic, 0.5f, 10.15625f, "outElastic"},
        {&MathUtilLite::easeInElastic, 0.5f, -0.15625f, "inElastic"},
        // A widened in-out period (0.45) would give +0.1197 here.
        {&MathUtilLite::easeInOutElastic, 0.25f, -0.078125f, "inOutElastic"},
        {&MathUtilLite::easeInOutElastic, 0.5f, 5.0f, "inOutElastic"},
        {&MathUtilLite::easeInOutElastic, 0.7f, 10.15625f, "inOutElastic"},
        {&MathUtilLite::spring, 0.3f, 7.6141990f, "spring"},
        {&MathUtilLite::linear, 0.25f, 2.5f, "linear"},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.fn(0.0f, 10.0f, c.t), c.expected, 1e-4f) << c.name << " at " << c.t;
    }
}

TEST(MathUtilEaseTest, OnlyLinearAndSpringClamp) {
    EXPECT_EQ(MathUtilLite::linear(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_EQ(MathUtilLite::linear(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_EQ(MathUtilLite::spring(0.0f, 10.0f, 1.5f), MathUtilLite::spring(0.0f, 10.0f, 1.0f));
    EXPECT_EQ(MathUtilLite::spring(0.0f, 10.0f, -1.0f), 0.0f);
    // Unclamped curves follow their formula past 1: easeInQuad gives 10 * 2 * 2 = 40, and the
    // parabola of easeOutQuad is back at its start value at t = 2.
    EXPECT_NEAR(MathUtilLite::easeInQuad(0.0f, 10.0f, 2.0f), 40.0f, 1e-5f);
    EXPECT_NEAR(MathUtilLite::easeOutQuad(0.0f, 10.0f, 2.0f), 0.0f, 1e-5f);
}

TEST(MathUtilEaseTest, SpringOvershootsThenSettles) {
    float peak = 0.0f;
    for (int i = 0; i <= 100; ++i) {
        peak = std::max(peak, MathUtilLite::spring(0.0f, 10.0f, static_cast<float>(i) / 100.0f));
    }
    // The largest of the 101 samples must pass the end value by more than 5 percent of the range,
    // while t = 1 lands on it exactly.
    EXPECT_GT(peak, 10.5f);
    EXPECT_EQ(MathUtilLite::spring(0.0f, 10.0f, 1.0f), 10.0f);
}

TEST(MathUtilEaseTest, ExactEnds) {
    // Powers of two make these exact in single precision.
    EXPECT_EQ(MathUtilLite::easeInExpo(0.0f, 1024.0f, 0.0f), 1.0f);
    EXPECT_EQ(MathUtilLite::easeOutExpo(0.0f, 1024.0f, 1.0f), 1023.0f);
    // The last arc adds 7.5625 * (0.5 / 11)^2 = 0.015625 to 0.984375, which makes 1 on paper but
    // may miss it in single precision. Several ranges are tried because the error would depend on
    // start and end.
    EXPECT_EQ(MathUtilLite::easeOutBounce(0.0f, 10.0f, 1.0f), 10.0f);
    EXPECT_EQ(MathUtilLite::easeOutBounce(2.0f, 12.0f, 1.0f), 12.0f);
    EXPECT_EQ(MathUtilLite::easeOutBounce(-3.0f, 5.0f, 1.0f), 5.0f);
    EXPECT_EQ(MathUtilLite::easeInElastic(2.0f, 12.0f, 1.0f), 12.0f);
    EXPECT_EQ(MathUtilLite::easeOutElastic(2.0f, 12.0f, 0.0f), 2.0f);
    EXPECT_EQ(MathUtilLite::easeInOutElastic(2.0f, 12.0f, 1.0f), 12.0f);
}

TEST(MathUtilEaseTest, PunchAndClerp) {
    EXPECT_EQ(MathUtilLite::punch(2.0f, 0.0f), 0.0f);
    EXPECT_EQ(MathUtilLite::punch(2.0f, 1.0f), 0.0f);
    // At 0.075 the sine is at its crest: 2 * 2^-0.75.
    EXPECT_NEAR(MathUtilLite::punch(2.0f, 0.075f), 1.1892071f, 1e-5f);
    // The wave has a period of 0.3, so its trough lies three quarters in, at 0.225, already damped
    // by 2^-2.25.
    EXPECT_NEAR(MathUtilLite::punch(2.0f, 0.225f), -2.0f * std::pow(2.0f, -2.25f), 1e-5f);

    struct Case {
        float start, end, t, expected;
    };
    // The difference is brought to the shorter way round before scaling. From 30 to 300 is +270,
    // taken as -90, so a quarter of the way is 30 - 22.5 = 7.5. Exactly half a turn, 0 to 180,
    // goes upward.
    const Case cases[] = {
        {350.0f, 10.0f, 0.5f, 360.0f},  // the short way, not wrapped
        {10.0f, 350.0f, 0.5f, 0.0f},     {0.0f, 90.0f, 0.5f, 45.0f},  {350.0f, 10.0f, 1.0f, 370.0f},
        {170.0f, -170.0f, 0.5f, 180.0f}, {0.0f, 180.0f, 0.5f, 90.0f}, {30.0f, 300.0f, 0.25f, 7.5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MathUtilLite::clerp(c.start, c.end, c.t), c.expected, 1e-4f)
            << c.start << " -> " << c.end << " at " << c.t;
    }
}

// --- Steps and wrapping ---

TEST(MathUtilStepTest, LoopNext) {
    struct Case {
        int min, max, cur, expected;
    };
    // The range excludes max: with 1 and 5 the values run 1, 2, 3, 4 and return to 1. Anything
    // below min or at max also gives min. The last row requires a bounds check before adding one,
    // since INT_MAX + 1 overflows.
    const Case cases[] = {
        {1, 5, 1, 2},
        {1, 5, 2, 3},
        {1, 5, 3, 4},
        {1, 5, 4, 1},
        {1, 5, 5, 1},
        {1, 5, 0, 1},
        {1, 5, -7, 1},
        {0, 1, 0, 0},
        {0, INT_MAX, INT_MAX - 1, 0},
        {0, INT_MAX, INT_MAX, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathUtilLite::LoopNext(c.min, c.max, c.cur), c.expected)
            << c.min << ", " << c.max << ", " << c.cur;
    }
}

TEST(MathUtilStepTest, Wrap) {
    struct Case {
        float value, min, max, expected;
    };
    // The result lies in [min, max), so both 10 and -10 become 0 in the range 0 to 10. A remainder
    // in C++ keeps the sign of the value, so -15 first gives -5 and needs another 10 to arrive at
    // 5.
    const Case cases[] = {
        {-1.0f, 0.0f, 10.0f, 9.0f},         {10.0f, 0.0f, 10.0f, 0.0f},
        {-10.0f, 0.0f, 10.0f, 0.0f},        {25.0f, 0.0f, 10.0f, 5.0f},
        {-15.0f, 0.0f, 10.0f, 5.0f},        {370.0f, 0.0f, 360.0f, 10.0f},
        {-190.0f, -180.0f, 180.0f, 170.0f}, {5.0f, 2.0f, 4.0f, 3.0f},
        {3.5f, 2.0f, 4.0f, 3.5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MathUtilLite::Wrap(c.value, c.min, c.max), c.expected, 1e-5f)
            << c.value << " in [" << c.min << ", " << c.max << ")";
    }
}

// --- Geometry ---

TEST(MathUtilGeometryTest, Distances) {
    EXPECT_FLOAT_EQ(MathUtilLite::Distance(Vec3(1, 2, 3), Vec3(4, 6, 3)), 5.0f);
    // DistancePow is the squared distance, 3 * 3 + 4 * 4 = 25, without the square root.
    EXPECT_FLOAT_EQ(MathUtilLite::DistancePow(Vec3(1, 2, 3), Vec3(4, 6, 3)), 25.0f);
    EXPECT_FLOAT_EQ(MathUtilLite::Distance(Vec2(1, 1), Vec2(4, 5)), 5.0f);
    EXPECT_FLOAT_EQ(MathUtilLite::DistancePow(Vec2(1, 1), Vec2(4, 5)), 25.0f);
    // The large difference in y must have no effect here, and the one in z none in the XY variant.
    EXPECT_FLOAT_EQ(MathUtilLite::DistanceXZ(Vec3(0, 5, 0), Vec3(3, -7, 4)), 5.0f);
    EXPECT_FLOAT_EQ(MathUtilLite::DistanceXY(Vec3(0, 0, 5), Vec3(3, 4, -9)), 5.0f);
}

TEST(MathUtilGeometryTest, AnglesAndRotations) {
    const Vec3 from(1, 1, 1);
    // Degrees from the +x axis toward +z, in the range -180 to 180. The y values differ widely to
    // show that height is ignored.
    EXPECT_NEAR(MathUtilLite::GetAngleXZ(from, Vec3(1, 9, 2)), 90.0f, 1e-4f);
    EXPECT_NEAR(MathUtilLite::GetAngleXZ(from, Vec3(0, -9, 1)), 180.0f, 1e-4f);
    EXPECT_NEAR(MathUtilLite::GetAngleXZ(from, Vec3(1, 0, 0)), -90.0f, 1e-4f);
    EXPECT_NEAR(MathUtilLite::GetAngleXY(from, Vec3(2, 2, 7)), 45.0f, 1e-4f);
    EXPECT_NEAR(MathUtilLite::GetAngleXY(from, Vec3(0, 0, 1)), -135.0f, 1e-4f);

    // The angle is in radians, unlike the degrees used elsewhere in this test, and the result has
    // unit length: a vector of length 2 comes back with length 1.
    const Vec2 turned = MathUtilLite::VectorRotate(Vec2(2, 0), glm::half_pi<float>());
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
    const Vec2 diag = MathUtilLite::VectorRotate(Vec2(0, 3), glm::quarter_pi<float>());
    EXPECT_NEAR(diag.x, -0.70710678f, 1e-6f);
    EXPECT_NEAR(diag.y, 0.70710678f, 1e-6f);

    // Yaw +90 turns +x to -z around the pivot; pitch +90 turns +z to -y.
    ExpectVecNear(Vec3(0, 0, 0), MathUtilLite::RotatePointAroundPivot(Vec3(1, 0, 1), Vec3(0, 0, 1),
                                                                      Vec3(0, 90, 0)));
    // The offset from the pivot is (0, 0, 2). Pitch turns it to (0, -2, 0), and adding the pivot
    // back gives (5, -2, 0).
    ExpectVecNear(Vec3(5, -2, 0), MathUtilLite::RotatePointAroundPivot(Vec3(5, 0, 2), Vec3(5, 0, 0),
                                                                       Vec3(90, 0, 0)));
}

TEST(MathUtilGeometryTest, DirectionsAndNormalize) {
    ExpectVecNear(Vec3(0, 0.6f, 0.8f),
                  MathUtilLite::GetDirectionVector(Vec3(1, 1, 1), Vec3(1, 4, 5)));
    // The full direction is normalized first and y is set to zero afterwards, so the result is
    // shorter than 1: the offset (0, 3, 4) gives 0.8, not 1, on z.
    ExpectVecNear(Vec3(0, 0, 0.8f),
                  MathUtilLite::GetDirectionVectorXZ(Vec3(1, 1, 1), Vec3(1, 4, 5)));
    // Points this close count as the same place and give the zero vector instead of a direction
    // made of rounding noise.
    EXPECT_EQ(MathUtilLite::GetDirectionVector(Vec3(1, 1, 1), Vec3(1, 1, 1.000001f)), Vec3(0.0f));

    Vec3 v(3, 0, 4);
    // Works in place and returns the length before normalizing. A zero vector stays as it is and
    // returns 0, so nothing is divided by zero.
    EXPECT_FLOAT_EQ(MathUtilLite::Normalize(v), 5.0f);
    ExpectVecNear(Vec3(0.6f, 0, 0.8f), v, 1e-6f);
    Vec3 zero(0.0f);
    EXPECT_EQ(MathUtilLite::Normalize(zero), 0.0f);
    EXPECT_EQ(zero, Vec3(0.0f));
}

TEST(MathUtilGeometryTest, MoveTowardsWithSpeed) {
    // Starts as true so that the first call has to write false for the check to pass.
    bool arrived = true;
    // The target comes first and the current position second. The step is speed times time, 2 *
    // 0.5 = 1 unit toward the target.
    ExpectVecNear(Vec3(1, 0, 0), MathUtilLite::TryToMoveToPosWithSpeed(Vec3(10, 0, 0), Vec3(0.0f),
                                                                       2.0f, 0.5f, arrived));
    EXPECT_FALSE(arrived);
    ExpectVecNear(Vec3(3, 4.6f, 7), MathUtilLite::TryToMoveToPosWithSpeed(
                                        Vec3(3, 10, 7), Vec3(3, 4, 7), 3.0f, 0.2f, arrived));
    EXPECT_FALSE(arrived);
    // The step of 5 equals the remaining distance, which already counts as arrival. The larger
    // step below must stop on the target too, and both compare exactly because the target itself
    // is returned.
    EXPECT_EQ(MathUtilLite::TryToMoveToPosWithSpeed(Vec3(4, 0, 3), Vec3(0.0f), 5.0f, 1.0f, arrived),
              Vec3(4, 0, 3));
    EXPECT_TRUE(arrived);
    EXPECT_EQ(
        MathUtilLite::TryToMoveToPosWithSpeed(Vec3(4, 0, 3), Vec3(0.0f), 50.0f, 1.0f, arrived),
        Vec3(4, 0, 3));
    EXPECT_TRUE(arrived);
}

TEST(MathUtilGeometryTest, SegmentIntersection) {
    struct Case {
        const char* what;
        Vec3 a, b, c, d;
        bool hit;
        Vec3 at;
    };
    // Only a proper crossing counts, so ends that touch, T shapes and overlaps on one line are
    // misses. In the last row the bounding ranges overlap, yet both ends of the second segment lie
    // on the same side of the line x = z, so comparing ranges alone would report a false hit.
    const Case cases[] = {
        {"crossing on the ground", {0, 0, 0}, {2, 0, 2}, {0, 0, 2}, {2, 0, 0}, true, {1, 0, 1}},
        {"crossing off centre", {0, 0, 0}, {4, 0, 0}, {3, -1, 0}, {3, 3, 0}, true, {3, 0, 0}},
        {"crossing in a slanted plane",
         {0, 0, 0},
         {2, 2, 2},
         {0, 2, 2},
         {2, 0, 0},
         true,
         {1, 1, 1}},
        {"touching at an end", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 1}, false, {}},
        {"T touching mid segment", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 0, 1}, false, {}},
        {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, false, {}},
        {"collinear overlapping", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, false, {}},
        {"skew", {0, 0, 0}, {2, 0, 0}, {1, 1, -1}, {1, 1, 1}, false, {}},
        {"lines cross beyond the segments", {0, 0, 0}, {1, 0, 0}, {2, 0, -1}, {2, 0, 1}, false, {}},
        {"ranges overlap, same side", {0, 0, 0}, {2, 0, 2}, {2, 0, 0}, {1.8f, 0, 0.6f}, false, {}},
    };
    for (const Case& c : cases) {
        // Filled with 9 so that a miss is seen to reset the point to zero and not merely leave it
        // alone.
        Vec3 at(9.0f);
        EXPECT_EQ(MathUtilLite::TryGetIntersectPoint(c.a, c.b, c.c, c.d, at), c.hit) << c.what;
        ExpectVecNear(c.at, at);
        // The order of the segments does not matter.
        Vec3 swapped(9.0f);
        EXPECT_EQ(MathUtilLite::TryGetIntersectPoint(c.c, c.d, c.a, c.b, swapped), c.hit) << c.what;
        ExpectVecNear(c.at, swapped);
    }
}

TEST(MathUtilGeometryTest, ComparisonsAndMasks) {
    EXPECT_TRUE(MathUtilLite::IsEqualFloat(1.0f, 1.0005f, 0.001f));
    EXPECT_FALSE(MathUtilLite::IsEqualFloat(1.0f, 1.002f, 0.001f));
    // The comparison is strictly less than the tolerance, so even equal numbers differ when the
    // tolerance is 0.
    EXPECT_FALSE(MathUtilLite::IsEqualFloat(1.0f, 1.0f, 0.0f));
    EXPECT_TRUE(MathUtilLite::IsEqualVector3(Vec3(1, 2, 3), Vec3(1.0005f, 1.9995f, 3), 0.001f));
    EXPECT_FALSE(MathUtilLite::IsEqualVector3(Vec3(1, 2, 3), Vec3(1, 2, 3.002f), 0.001f));
    EXPECT_FALSE(MathUtilLite::IsEqualVector3(Vec3(1, 2, 3), Vec3(1, 2.002f, 3), 0.001f));

    EXPECT_TRUE(MathUtilLite::IsInLayerMask(3, 0b1000));
    EXPECT_FALSE(MathUtilLite::IsInLayerMask(3, 0b0100));
    EXPECT_FALSE(MathUtilLite::IsInLayerMask(3, ~0b1000));
    // Layer numbers wrap at 32: 35 uses bit 3. A C++ shift by 32 or more on an int is undefined,
    // so the count has to be reduced first.
    EXPECT_TRUE(MathUtilLite::IsInLayerMask(35, 0b1000));
    // Layer 31 is the sign bit, so the masked value is negative; testing for greater than zero
    // would miss it.
    EXPECT_TRUE(MathUtilLite::IsInLayerMask(31, INT_MIN));
    EXPECT_TRUE(MathUtilLite::IsInLayerMask(0, 1));
}

// --- Random ---

TEST(MathUtilRandomTest, InsideCircleOnEachPlane) {
    engine::Runtime rt;
    // A fixed seed keeps the statistical checks below repeatable.
    rt.random().Seed(7);
    const int n = 2000;
    for (const PlaneType plane :
         {PlaneType::Default, PlaneType::XY, PlaneType::XZ, PlaneType::YZ}) {
        double radiusSum = 0.0;
        for (int i = 0; i < n; ++i) {
            const Vec3 p = MathUtilLite::RandomInsideCircle(plane);
            // The ASSERT forms end the test at the first bad point, which avoids thousands of
            // repeated failures.
            ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
            switch (plane) {
                case PlaneType::XZ:
                    ASSERT_EQ(p.y, 0.0f);
                    break;
                case PlaneType::YZ:
                    ASSERT_EQ(p.x, 0.0f);
                    break;
                // Default shares the XY plane, so z is the axis that must be zero for both.
                default:
                    ASSERT_EQ(p.z, 0.0f);
            }
            radiusSum += glm::length(p);
        }
        // Even density over the disc puts the mean radius at 2/3.
        EXPECT_NEAR(radiusSum / n, 2.0 / 3.0, 0.03) << static_cast<int>(plane);
    }
}

TEST(MathUtilRandomTest, Guess) {
    engine::Runtime rt;
    rt.random().Seed(11);
    int hits = 0;
    for (int i = 0; i < 4000; ++i) {
        // The two limits must hold for any draw, so they are repeated in every round instead of
        // being averaged.
        EXPECT_TRUE(MathUtilLite::Guess(1.0f));
        EXPECT_FALSE(MathUtilLite::Guess(0.0f));
        hits += MathUtilLite::Guess(0.25f) ? 1 : 0;
    }
    // With 4000 draws the standard error is about 0.007, so 0.03 leaves more than four times that.
    EXPECT_NEAR(hits / 4000.0, 0.25, 0.03);
}

// --- Hierarchy ---

TEST(MathUtilHierarchyTest, SetChildIndexInParent) {
    engine::Runtime rt;
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    parent->transform()->SetPosition(Vec3(5, 0, 0));
    for (const char* name : {"A", "B", "C"}) {
        engine::GameObject::Create(name, parent->transform());
    }
    engine::GameObject* far = engine::GameObject::Create("Far");
    far->transform()->SetPosition(Vec3(1, 2, 3));
    // An index past the end places the child last, at 3 behind A, B and C. Its world position must
    // survive the move although the parent stands at x = 5.
    MathUtilLite::SetChildIndexInParent(parent->transform(), far->transform(), 10);
    EXPECT_EQ(far->transform()->parent(), parent->transform());
    EXPECT_EQ(far->transform()->GetSiblingIndex(), 3);
    ExpectVecNear(Vec3(1, 2, 3), far->transform()->position());

    // Already a child, so this only reorders: A, Far, B, C, which puts B at index 2.
    MathUtilLite::SetChildIndexInParent(parent->transform(), far->transform(), 1);
    EXPECT_EQ(far->transform()->GetSiblingIndex(), 1);
    EXPECT_EQ(parent->transform()->GetChild(2)->name(), "B");

    engine::GameObject* loose = engine::GameObject::Create("Loose");
    // A negative index does nothing at all: the object isn't even given the parent.
    MathUtilLite::SetChildIndexInParent(parent->transform(), loose->transform(), -2);
    EXPECT_EQ(loose->transform()->parent(), nullptr);
    EXPECT_EQ(parent->transform()->childCount(), 4);
}

// --- Colours ---

TEST(MathUtilColorTest, ColorToColor16) {
    struct Case {
        engine::Color color;
        const char* text;
    };
    // Channels are clamped to 0..1, scaled by 255 and rounded: 0.5 gives 127.5, then 128, which is
    // 80 in hex, and 0.25 gives 63.75, then 64, or 40. Alpha has no place in the text, and no
    // leading # is written.
    const Case cases[] = {
        {{1, 0, 0, 1}, "FF0000"},
        {{171 / 255.0f, 205 / 255.0f, 239 / 255.0f, 0.0f}, "ABCDEF"},
        {{0.5f, 0.25f, 0.2f, 1}, "804033"},
        {{2.0f, -1.0f, 1.0f, 1}, "FF00FF"},
        {{0, 0, 0, 0}, "000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MathUtilLite::ColorToColor16(c.color), c.text);
    }
}

TEST(MathUtilColorTest, Color16ToColorParsesOrGivesWhite) {
    // Text without an alpha part gives an opaque colour.
    const engine::Color orange = MathUtilLite::Color16ToColor("#FF8000");
    EXPECT_EQ(orange, (engine::Color{1.0f, 128 / 255.0f, 0.0f, 1.0f}));
    EXPECT_EQ(MathUtilLite::Color16ToColor("teal"),
              (engine::Color{0.0f, 128 / 255.0f, 128 / 255.0f, 1.0f}));
    EXPECT_EQ(MathUtilLite::ColorToColor16(MathUtilLite::Color16ToColor("#1A2B3C")), "1A2B3C");
    const engine::Color white{1, 1, 1, 1};
    // White is the answer for unreadable text, so a caller can't tell a failed parse from a real
    // white.
    EXPECT_EQ(MathUtilLite::Color16ToColor("no colour"), white);
    EXPECT_EQ(MathUtilLite::Color16ToColor("#12345"), white);
    EXPECT_EQ(MathUtilLite::Color16ToColor(""), white);
}

// --- Camera helpers ---

class MathUtilCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The size gives an aspect ratio of 2, which doubles the half width against the half
        // height. It is static state shared by all tests, so TearDown puts the defaults back.
        engine::Screen::SetSize(1000, 500);
        engine::GameObject* go = engine::GameObject::Create("Cam");
        cam_ = go->AddComponent<engine::Camera>();
        cam_->SetFieldOfView(90.0f);  // half height 1 at unit depth, half width 2
    }
    void TearDown() override {
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    }

    engine::Runtime rt_;
    engine::Camera* cam_ = nullptr;
};

TEST_F(MathUtilCameraTest, ProjectionsGoThroughTheCamera) {
    // At depth 1 the visible area spans -2 to 2 in x and -1 to 1 in y, so this point is its upper
    // right corner. Screen coordinates therefore grow to the right and upward.
    const Vec2 corner = MathUtilLite::ProjectToScreen(*cam_, Vec3(2, 1, 1));
    EXPECT_NEAR(corner.x, 1000.0f, 1e-3f);
    EXPECT_NEAR(corner.y, 500.0f, 1e-3f);
    // A quarter of the screen in both directions is halfway from the centre to the lower left
    // edges: -1 of 2 in x and -0.5 of 1 in y.
    ExpectVecNear(Vec3(-1, -0.5f, 1), MathUtilLite::ScreenToWorld(*cam_, Vec2(250, 125), 1.0f));
    // At depth 4 the half extents are 8 and 4, so -4 and -2 are both half of the way out, viewport
    // 0.25. The third component carries the depth and passes through ViewToScreen unchanged.
    ExpectVecNear(Vec3(0.25f, 0.25f, 4), MathUtilLite::WorldToView(*cam_, Vec3(-4, -2, 4)));
    ExpectVecNear(Vec3(250, 125, 4), MathUtilLite::ViewToScreen(*cam_, Vec3(0.25f, 0.25f, 4)),
                  1e-3f);
}

TEST_F(MathUtilCameraTest, IsInViewHonoursMargins) {
    // Viewport (0.95, 0.5) at depth 2.
    const Vec3 nearRight(2 * 2 * 0.9f, 0, 2);
    EXPECT_TRUE(MathUtilLite::IsInView(*cam_, nearRight, 0, 0, 0, 0));
    EXPECT_TRUE(MathUtilLite::IsInView(*cam_, nearRight, 0, 0, 0, 0.04f));
    // The last margin moves the right limit in to 0.94, and the point at 0.95 falls outside; with
    // 0.04 the limit was 0.96.
    EXPECT_FALSE(MathUtilLite::IsInView(*cam_, nearRight, 0, 0, 0, 0.06f));
    // Viewport (0.5, 0.1).
    const Vec3 low(0, -0.8f, 1);
    EXPECT_TRUE(MathUtilLite::IsInView(*cam_, low, 0, 0.05f, 0, 0));
    EXPECT_FALSE(MathUtilLite::IsInView(*cam_, low, 0, 0.15f, 0, 0));
    // The first margin comes off the top: 0.85 lowers the upper limit to 0.15, still above the
    // point at 0.1, while 0.95 lowers it to 0.05.
    EXPECT_TRUE(MathUtilLite::IsInView(*cam_, low, 0.85f, 0, 0, 0));
    EXPECT_FALSE(MathUtilLite::IsInView(*cam_, low, 0.95f, 0, 0, 0));
    // With no margins the plain viewport still applies: x comes to -0.6 here and y to 1.1 in the
    // next check, both outside 0 to 1.
    EXPECT_FALSE(MathUtilLite::IsInView(*cam_, Vec3(-4.4f, 0, 1), 0, 0, 0, 0));
    EXPECT_FALSE(MathUtilLite::IsInView(*cam_, Vec3(0, 1.2f, 1), 0, 0, 0, 0));
}

}  // namespace
