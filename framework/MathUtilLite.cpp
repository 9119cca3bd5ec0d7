/*
 * Implements number and time formatting, easing curves, vector geometry, random picks, colour text
 * and camera conversions as static functions. File-local helpers sit underneath: the clock-based
 * timestamps read NowTicks and the random functions draw from RandomValue, and both of those use
 * the current runtime or a static fallback when there is none. Time is carried as 100-nanosecond
 * ticks and brought to milliseconds or days with explicit rounding. A curve can be called directly
 * or picked through GetEaseValue; the curves it picks scale end - start by a function of the
 * normalised time and add start.
 */
#include "framework/MathUtilLite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/Camera.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"

namespace {

// The float nearest to pi lies slightly above it, so Sin(kPi) is a tiny negative number and not
// exactly zero.
constexpr float kPi = 3.14159274f;
constexpr std::int64_t kTicksPerMilli = 10000;  // 100-nanosecond ticks
constexpr std::int64_t kMillisPerDay = 86400000;

// Single-precision results of the double-precision library functions, so that
// the curves come out the same on every platform's float maths.
float Sin(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}
float Cos(float x) {
    return static_cast<float>(std::cos(static_cast<double>(x)));
}
float Sqrt(float x) {
    return static_cast<float>(std::sqrt(static_cast<double>(x)));
}
float Pow(float x, float y) {
    return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}
// NaN fails both comparisons and is returned unchanged.
float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Integer division that rounds towards negative infinity, where the built-in one rounds towards
// zero: -1 / 10 gives 0, the remainder is non-zero and the signs differ, so the result becomes -1.
// Dates before 1970 depend on this. b must not be zero.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

// Whole milliseconds of a tick count, halves to even.
std::int64_t TicksToMillis(std::int64_t ticks) {
    std::int64_t ms = ticks / kTicksPerMilli;
    const std::int64_t rem = ticks % kTicksPerMilli;
    const std::int64_t half = kTicksPerMilli / 2;
    const bool odd = (ms & 1) != 0;
    // Division truncates towards zero, so the remainder has the sign of the ticks and each
    // direction needs its own test. 15000 ticks give 1 with remainder 5000, and the odd 1 goes up
    // to 2; 25000 give 2 with the same remainder, and the even 2 stays. -15000 goes to -2.
    if (rem > half || (rem == half && odd)) {
        ++ms;
    } else if (rem < -half || (rem == -half && odd)) {
        --ms;
    }
    return ms;
}

std::int64_t NowTicks() {
    // Tests and the app always have a runtime; a bare call still gets real time.
    static const engine::SystemClock fallback;
    const engine::Runtime* rt = engine::Runtime::Current();
    const engine::Clock& clock = rt != nullptr ? rt->clock() : fallback;
    // Nanoseconds to ticks, floored so that times before 1970 fall into the earlier tick as well.
    return FloorDiv(clock.NowUnixNanos(), 100);
}

float RandomValue() {
    // Static, so successive calls without a runtime continue one sequence instead of restarting
    // it.
    static engine::Random fallback;
    engine::Runtime* rt = engine::Runtime::Current();
    return rt != nullptr ? rt->random().Value() : fallback.Value();
}

// Days from 1970-01-01 to the given proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    // Months outside 1..12 carry into the year.
    const std::int64_t carry = FloorDiv(m - 1, 12);
    // Month 13 has carry 1 and becomes month 1 of the next year; month 0 has carry -1 and becomes
    // month 12 of the year before.
    y += carry;
    m -= carry * 12;
    // Years are counted from March, which puts the leap day at the very end; January and February
    // belong to the previous year.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    // Day of the March-based year, from 0. The 153 / 5 term yields the summed lengths of the
    // months since March. The day is simply added, so day 0 is the last day of the month before.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days, and 719468 is the offset of 1970-01-01. That date has y =
    // 1969 after the shift, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

std::int64_t TimeOfDayMillis(int hour, int minute, int second, int millisecond) {
    // Widened before multiplying, as 597 hours in milliseconds would already overflow a 32-bit
    // int. Fields are not range-checked, and negative ones subtract.
    return static_cast<std::int64_t>(hour) * 3600000 + static_cast<std::int64_t>(minute) * 60000 +
           static_cast<std::int64_t>(second) * 1000 + millisecond;
}

// A positive quotient to seven significant digits, then to one decimal with
// halves away from zero, followed by the unit letter.
std::string FormatScaled(float quotient, char unit) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(quotient));
    // buf is "d.dddddde+XX": seven digits n scaled by 10^(exp - 6).
    std::int64_t n = buf[0] - '0';
    // Index 1 is the decimal point, so the six digits after it are at 2 to 7; the exponent's sign
    // is at 9.
    for (int i = 2; i < 8; ++i) {
        n = n * 10 + (buf[i] - '0');
    }
    const int exp = std::atoi(buf + 9);
    // Tenths = n * 10^(exp - 5), rounded.
    std::int64_t tenths = 0;
    if (exp >= 5) {
        tenths = n;
        for (int i = 5; i < exp; ++i) {
            tenths *= 10;
        }
    } else if (exp >= -2) {
        std::int64_t divisor = 1;
        for (int i = exp; i < 5; ++i) {
            divisor *= 10;
        }
        // Integer rounding takes halves up, which printing with one decimal would not do for an
        // exact binary half. For 1.25, n is 1250000, exp is 0 and divisor 100000; 12 remains with
        // 50000 left over, so tenths is 13 and the text "1.3K".
        tenths = n / divisor + ((n % divisor) * 2 >= divisor ? 1 : 0);
    }
    std::snprintf(buf, sizeof buf, "%lld.%d%c", static_cast<long long>(tenths / 10),
                  static_cast<int>(tenths % 10), unit);
    return buf;
}

// At least two digits, the sign in front of the padding.
void AppendTwoDigits(std::string& out, std::int32_t v) {
    char buf[16];
    // Widened first, because the magnitude of the smallest 32-bit value does not fit in 32 bits.
    const long long magnitude = std::llabs(static_cast<long long>(v));
    std::snprintf(buf, sizeof buf, "%s%02lld", v < 0 ? "-" : "", magnitude);
    out += buf;
}

int ColorByte(float channel) {
    // NaN counts as zero; the rounding is the default to-nearest-even.
    const float c = channel > 0.0f ? (channel < 1.0f ? channel : 1.0f) : 0.0f;
    // The clamp above keeps this within 0 to 255, which ColorToColor16 needs for two hex digits
    // per channel. 0.5 gives 127.5 and rounds to the even 128.
    return static_cast<int>(std::nearbyint(c * 255.0f));
}

}  // namespace

// --- Formatting and time ---

std::string MathUtilLite::FormatNum(std::int32_t num) {
    // Negative amounts of any size end here and are printed in full.
    if (num <= 1000) {
        return std::to_string(num);
    }
    if (num <= 1000000) {
        // The unit is chosen before rounding, so 999999 becomes 999.999 and prints as "1000.0K",
        // not "1.0M". Exactly 1000000 also prints as "1000.0K".
        return FormatScaled(static_cast<float>(num) / 1000.0f, 'K');
    }
    if (num <= 1000000000) {
        return FormatScaled(static_cast<float>(num) / 1000000.0f, 'M');
    }
    return FormatScaled(static_cast<float>(num) / 1000000000.0f, 'B');
}

std::string MathUtilLite::FormatTime(std::int32_t num) {
    std::string out;
    // 125 gives "02:05". Quotient and remainder of a negative number both carry the sign, so -65
    // gives "-01:-05".
    AppendTwoDigits(out, num / 60);
    out += ':';
    AppendTwoDigits(out, num % 60);
    return out;
}

std::int64_t MathUtilLite::GetTimeStamp() {
    return TicksToMillis(NowTicks());
}

std::int64_t MathUtilLite::GetTimeStamp(int year, int month, int day, int hour, int minute,
                                        int second, int millisecond) {
    // Whole milliseconds already: the tick rounding has nothing to do.
    return DaysFromCivil(year, month, day) * kMillisPerDay +
           TimeOfDayMillis(hour, minute, second, millisecond);
}

std::int64_t MathUtilLite::GetTodayTimeStamp(int hour, int minute, int second, int millisecond) {
    // Whole UTC days since 1970, floored; the current time of day is discarded and replaced by the
    // arguments. Hour 24 therefore means the coming midnight.
    const std::int64_t today = FloorDiv(NowTicks(), kMillisPerDay * kTicksPerMilli);
    return today * kMillisPerDay + TimeOfDayMillis(hour, minute, second, millisecond);
}

// --- Easing ---

float MathUtilLite::GetEaseValue(EaseType easeType, float start, float end, float value) {
    // There is no default label, so a compiler that checks enum switches can report a missing
    // case. A new EaseType needs a case here and a row in its EnumNames table.
    switch (easeType) {
        case EaseType::easeInQuad:
            return easeInQuad(start, end, value);
        case EaseType::easeOutQuad:
            return easeOutQuad(start, end, value);
        case EaseType::easeInOutQuad:
            return easeInOutQuad(start, end, value);
        case EaseType::easeInCubic:
            return easeInCubic(start, end, value);
        case EaseType::easeOutCubic:
            return easeOutCubic(start, end, value);
        case EaseType::easeInOutCubic:
            return easeInOutCubic(start, end, value);
        case EaseType::easeInQuart:
            return easeInQuart(start, end, value);
        case EaseType::easeOutQuart:
            return easeOutQuart(start, end, value);
        case EaseType::easeInOutQuart:
            return easeInOutQuart(start, end, value);
        case EaseType::easeInQuint:
            return easeInQuint(start, end, value);
        case EaseType::easeOutQuint:
            return easeOutQuint(start, end, value);
        case EaseType::easeInOutQuint:
            return easeInOutQuint(start, end, value);
        case EaseType::easeInSine:
            return easeInSine(start, end, value);
        case EaseType::easeOutSine:
            return easeOutSine(start, end, value);
        case EaseType::easeInOutSine:
            return easeInOutSine(start, end, value);
        case EaseType::easeInExpo:
            return easeInExpo(start, end, value);
        case EaseType::easeOutExpo:
            return easeOutExpo(start, end, value);
        case EaseType::easeInOutExpo:
            return easeInOutExpo(start, end, value);
        case EaseType::easeInCirc:
            return easeInCirc(start, end, value);
        case EaseType::easeOutCirc:
            return easeOutCirc(start, end, value);
        case EaseType::easeInOutCirc:
            return easeInOutCirc(start, end, value);
        case EaseType::linear:
            return linear(start, end, value);
        case EaseType::spring:
            return spring(start, end, value);
        case EaseType::easeInBounce:
            return easeInBounce(start, end, value);
        case EaseType::easeOutBounce:
            return easeOutBounce(start, end, value);
        case EaseType::easeInOutBounce:
            return easeInOutBounce(start, end, value);
        case EaseType::easeInBack:
            return easeInBack(start, end, value);
        case EaseType::easeOutBack:
            return easeOutBack(start, end, value);
        case EaseType::easeInOutBack:
            return easeInOutBack(start, end, value);
        case EaseType::easeInElastic:
            return easeInElastic(start, end, value);
        case EaseType::easeOutElastic:
            return easeOutElastic(start, end, value);
        case EaseType::easeInOutElastic:
            return easeInOutElastic(start, end, value);
    }
    // This is a plain 0 and not start, so an unknown type does not hold the starting value.
    return 0.0f;
}

float MathUtilLite::linear(float start, float end, float value) {
    return start + (end - start) * Clamp01(value);
}

// Interpolates an angle in degrees the short way round. The result is not wrapped: 350 to 10
// differs by -340, so it goes up by 20 and ends at 370, while 10 to 350 goes down by 20 and ends
// at -10.
float MathUtilLite::clerp(float start, float end, float value) {
    constexpr float kMax = 360.0f;
    constexpr float kHalf = 180.0f;
    if (end - start < -kHalf) {
        return start + (kMax - start + end) * value;
    }
    if (end - start > kHalf) {
        return start - (kMax - end + start) * value;
    }
    return start + (end - start) * value;
}

float MathUtilLite::spring(float start, float end, float value) {
    const float t = Clamp01(value);
    // A sine that speeds up with t is damped by the falling power of 1 - t and added to t, which
    // makes the value swing around the target. At t = 0 the sum is 0, and at t = 1 the damping is
    // 0 and both other factors are 1, so the ends are exact. The clamp is needed because Pow of a
    // negative base with exponent 2.2 is NaN.
    const float k = (Sin(t * kPi * (0.2f + 2.5f * t * t * t)) * Pow(1.0f - t, 2.2f) + t) *
                    (1.0f + 1.2f * (1.0f - t));
    return start + (end - start) * k;
}

float MathUtilLite::easeInQuad(float start, float end, float value) {
    const float d = end - start;
    return d * value * value + start;
}

float MathUtilLite::easeOutQuad(float start, float end, float value) {
    const float d = end - start;
    // The mirrored parabola: at 0.5 it gives 0.5 * 1.5 = 0.75 of the way.
    return -d * value * (value - 2.0f) + start;
}

float MathUtilLite::easeInOutQuad(float start, float end, float value) {
    const float d = end - start;
    // The in-out curves double the time so that each half runs over one unit: the first half eases
    // in over half the distance, the second eases out over the rest.
    float u = value / 0.5f;
    if (u < 1.0f) {
        return d * 0.5f * u * u + start;
    }
    u -= 1.0f;
    // At the midpoint u is 0 and the bracket is -1, giving d / 2 as in the first half; at the end
    // u is 1 and the bracket is -2, giving d.
    return -d * 0.5f * (u * (u - 2.0f) - 1.0f) + start;
}

float MathUtilLite::easeInCubic(float start, float end, float value) {
    const float d = end - start;
    return d * value * value * value + start;
}

float MathUtilLite::easeOutCubic(float start, float end, float value) {
    const float d = end - start;
    // Shifting the time makes u run from -1 to 0, so the cube flattens out at the end. At value
    // 0.5, u is -0.5 and the result is 0.875 of the way.
    const float u = value - 1.0f;
    return d * (u * u * u + 1.0f) + start;
}

float MathUtilLite::easeInOutCubic(float start, float end, float value) {
    const float d = end - start;
    float u = value / 0.5f;
    if (u < 1.0f) {
        return d * 0.5f * u * u * u + start;
    }
    // Here u runs from -1 to 0. At value 0.75 it is -0.5, and (-0.125 + 2) / 2 gives 0.9375 of the
    // way.
    u -= 2.0f;
    return d * 0.5f * (u * u * u + 2.0f) + start;
}

float MathUtilLite::easeInQuart(float start, float end, float value) {
    const float d = end - start;
    return d * value * value * value * value + start;
}

float MathUtilLite::easeOutQuart(float start, float end, float value) {
    const float d = end - start;
    const float u = value - 1.0f;
    // An even power loses the sign of u, hence the negated form where the cubic and quintic add 1.
    // At value 0.5 this is -(0.0625 - 1) = 0.9375 of the way.
    return -d * (u * u * u * u - 1.0f) + start;
}

float MathUtilLite::easeInOutQuart(float start, float end, float value) {
    const float d = end - start;
    float u = value / 0.5f;
    if (u < 1.0f) {
        return d * 0.5f * u * u * u * u + start;
    }
    u -= 2.0f;
    // Negated for the same even power; at the midpoint u is -1 and -(1 - 2) / 2 gives the half
    // that the first branch reaches.
    return -d * 0.5f * (u * u * u * u - 2.0f) + start;
}

float MathUtilLite::easeInQuint(float start, float end, float value) {
    const float d = end - start;
    return d * value * value * value * value * value + start;
}

float MathUtilLite::easeOutQuint(float start, float end, float value) {
    const float d = end - start;
    const float u = value - 1.0f;
    return d * (u * u * u * u * u + 1.0f) + start;
}

float MathUtilLite::easeInOutQuint(float start, float end, float value) {
    const float d = end - start;
    float u = value / 0.5f;
    if (u < 1.0f) {
        return d * 0.5f * u * u * u * u * u + start;
    }
    u -= 2.0f;
    // The odd power keeps its sign: u = -1 gives (-1 + 2) / 2, so the halves meet at d / 2.
    return d * 0.5f * (u * u * u * u * u + 2.0f) + start;
}

float MathUtilLite::easeInSine(float start, float end, float value) {
    const float d = end - start;
    // One minus a quarter cosine wave, so half the time covers about 0.29 of the way.
    return -d * Cos(value * (kPi * 0.5f)) + d + start;
}

float MathUtilLite::easeOutSine(float start, float end, float value) {
    const float d = end - start;
    return d * Sin(value * (kPi * 0.5f)) + start;
}

float MathUtilLite::easeInOutSine(float start, float end, float value) {
    const float d = end - start;
    // Half a cosine wave, falling from 1 to -1, is scaled to rise from 0 to 1.
    return -d * 0.5f * (Cos(kPi * value) - 1.0f) + start;
}

float MathUtilLite::easeInExpo(float start, float end, float value) {
    const float d = end - start;
    // The exponential never reaches zero: at value 0 the result is start + d / 1024. Code that
    // needs the exact start has to set it itself.
    return d * Pow(2.0f, 10.0f * (value - 1.0f)) + start;
}

float MathUtilLite::easeOutExpo(float start, float end, float value) {
    const float d = end - start;
    // The mirror case stops d / 1024 short of end at value 1.
    return d * (-Pow(2.0f, -10.0f * value) + 1.0f) + start;
}

float MathUtilLite::easeInOutExpo(float start, float end, float value) {
    const float d = end - start;
    const float u = value / 0.5f;
    if (u < 1.0f) {
        return d * 0.5f * Pow(2.0f, 10.0f * (u - 1.0f)) + start;
    }
    // The halves meet at d / 2, and each outer end misses its target by d / 2048.
    return d * 0.5f * (-Pow(2.0f, -10.0f * (u - 1.0f)) + 2.0f) + start;
}

float MathUtilLite::easeInCirc(float start, float end, float value) {
    const float d = end - start;
    // A quarter circle; value must lie within -1 to 1, or the root is NaN.
    return -d * (Sqrt(1.0f - value * value) - 1.0f) + start;
}

float MathUtilLite::easeOutCirc(float start, float end, float value) {
    const float d = end - start;
    const float u = value - 1.0f;
    // The shifted time must stay within -1 to 1, so value may run from 0 to 2.
    return d * Sqrt(1.0f - u * u) + start;
}

float MathUtilLite::easeInOutCirc(float start, float end, float value) {
    const float d = end - start;
    float u = value / 0.5f;
    if (u < 1.0f) {
        return -d * 0.5f * (Sqrt(1.0f - u * u) - 1.0f) + start;
    }
    u -= 2.0f;
    return d * 0.5f * (Sqrt(1.0f - u * u) + 1.0f) + start;
}

// Four parabolas of equal steepness, each shifted to the middle of its own stretch of time. The
// added constants are the heights of the rebounds' turning points: 0.75, 0.9375 and 0.984375 of
// the way. Stretches after the first begin and end at the full distance; at value 1 the last one
// adds 0.015625 to 0.984375, which is 1.
float MathUtilLite::easeOutBounce(float start, float end, float value) {
    const float d = end - start;
    float t = value;
    if (t < 1.0f / 2.75f) {
        return d * (7.5625f * t * t) + start;
    }
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return d * (7.5625f * t * t + 0.75f) + start;
    }
    // Compared in double precision; no float lies between the two roundings of
    // 2.5 / 2.75, so the split is the same as a float compare would give.
    if (static_cast<double>(t) < 2.5 / 2.75) {
        t -= 2.25f / 2.75f;
        return d * (7.5625f * t * t + 0.9375f) + start;
    }
    t -= 2.625f / 2.75f;
    return d * (7.5625f * t * t + 0.984375f) + start;
}

float MathUtilLite::easeInBounce(float start, float end, float value) {
    const float d = end - start;
    // Plays the out curve backwards: at value 0 it subtracts the full d and leaves start, at value
    // 1 it subtracts nothing.
    return d - easeOutBounce(0.0f, d, 1.0f - value) + start;
}

float MathUtilLite::easeInOutBounce(float start, float end, float value) {
    const float d = end - start;
    if (value < 0.5f) {
        return easeInBounce(0.0f, d, value * 2.0f) * 0.5f + start;
    }
    // The second half begins where the first ends: the out curve is 0 at the midpoint, leaving d /
    // 2 + start.
    return easeOutBounce(0.0f, d, value * 2.0f - 1.0f) * 0.5f + d * 0.5f + start;
}

float MathUtilLite::easeInBack(float start, float end, float value) {
    const float d = end - start;
    constexpr float s = 1.70158f;
    // While value is below s / (s + 1), about 0.63, the bracket is negative and the result lies on
    // the far side of start. At 0.5 it is about -0.088 of the distance, so callers must accept
    // values outside the start to end range.
    return d * value * value * ((s + 1.0f) * value - s) + start;
}

float MathUtilLite::easeOutBack(float start, float end, float value) {
    const float d = end - start;
    constexpr float s = 1.70158f;
    const float u = value - 1.0f;
    // The mirrored curve passes end before settling on it.
    return d * (u * u * ((s + 1.0f) * u + s) + 1.0f) + start;
}

float MathUtilLite::easeInOutBack(float start, float end, float value) {
    const float d = end - start;
    // The larger s strengthens the overshoot, since each half covers only half the distance.
    constexpr float s = 1.70158f * 1.525f;
    float u = value / 0.5f;
    if (u < 1.0f) {
        return d * 0.5f * (u * u * ((s + 1.0f) * u - s)) + start;
    }
    u -= 2.0f;
    return d * 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f) + start;
}

// A decaying swing around zero that has no target, so GetEaseValue does not offer it. Its sine
// completes a cycle every 0.3 of the time; at 0.075 it peaks for the first time, at about 0.59 of
// the amplitude.
float MathUtilLite::punch(float amplitude, float value) {
    // At 1 the formula would leave a small remainder, under a thousandth of the amplitude, so the
    // end is set exactly.
    if (value == 0.0f || value == 1.0f) {
        return 0.0f;
    }
    constexpr float period = 0.3f;
    return amplitude * Pow(2.0f, -10.0f * value) * Sin(value * (2.0f * kPi) / period);
}

float MathUtilLite::easeInElastic(float start, float end, float value) {
    const float d = end - start;
    constexpr float p = 0.3f;
    // A quarter period of phase shift puts the sine at -1 when u is 0, so the formula arrives at
    // start + d.
    constexpr float s = p / 4.0f;
    // The decaying term is not zero at this end, so the exact start is returned here.
    if (value == 0.0f) {
        return start;
    }
    if (value == 1.0f) {
        return start + d;
    }
    const float u = value - 1.0f;
    return -(d * Pow(2.0f, 10.0f * u) * Sin((u - s) * (2.0f * kPi) / p)) + start;
}

float MathUtilLite::easeOutElastic(float start, float end, float value) {
    const float d = end - start;
    constexpr float p = 0.3f;
    constexpr float s = p / 4.0f;
    if (value == 0.0f) {
        return start;
    }
    if (value == 1.0f) {
        return start + d;
    }
    // At value 0 the shifted sine is -1 and cancels the added d; from there the swing around end
    // dies away.
    return d * Pow(2.0f, -10.0f * value) * Sin((value - s) * (2.0f * kPi) / p) + d + start;
}

float MathUtilLite::easeInOutElastic(float start, float end, float value) {
    const float d = end - start;
    constexpr float p = 0.3f;
    constexpr float s = p / 4.0f;
    if (value == 0.0f) {
        return start;
    }
    float u = value / 0.5f;
    if (u == 2.0f) {
        return start + d;
    }
    if (u < 1.0f) {
        u -= 1.0f;
        // At the midpoint u is 0 and the sine -1, so this branch and the one below both give d / 2
        // + start.
        return -0.5f * (d * Pow(2.0f, 10.0f * u) * Sin((u - s) * (2.0f * kPi) / p)) + start;
    }
    u -= 1.0f;
    return d * Pow(2.0f, -10.0f * u) * Sin((u - s) * (2.0f * kPi) / p) * 0.5f + d + start;
}

// --- Geometry ---

float MathUtilLite::Distance(const engine::Vec3& point1, const engine::Vec3& point2) {
    return glm::length(point1 - point2);
}

float MathUtilLite::Distance(const engine::Vec2& point1, const engine::Vec2& point2) {
    return glm::length(point1 - point2);
}

// Squared distance, which spares the root; compare it with a squared limit. Points 3 and 4 apart
// on two axes give 25.
float MathUtilLite::DistancePow(const engine::Vec3& a, const engine::Vec3& b) {
    const engine::Vec3 v = a - b;
    return glm::dot(v, v);
}

float MathUtilLite::DistancePow(const engine::Vec2& a, const engine::Vec2& b) {
    const engine::Vec2 v = a - b;
    return glm::dot(v, v);
}

float MathUtilLite::DistanceXZ(const engine::Vec3& point1, const engine::Vec3& point2) {
    const float dx = point1.x - point2.x;
    const float dz = point1.z - point2.z;
    return std::sqrt(dx * dx + dz * dz);
}

float MathUtilLite::DistanceXY(const engine::Vec3& point1, const engine::Vec3& point2) {
    const float dx = point1.x - point2.x;
    const float dy = point1.y - point2.y;
    return std::sqrt(dx * dx + dy * dy);
}

engine::Vec2 MathUtilLite::VectorRotate(const engine::Vec2& from, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const engine::Vec2 r{from.x * c - from.y * s, from.x * s + from.y * c};
    const float len = glm::length(r);
    // The input length is lost: (2, 0) turned by a quarter circle becomes about (0, 1). Vectors of
    // 1e-5 or shorter give zero instead of a division by almost nothing.
    return len > 1e-5f ? r / len : engine::Vec2(0.0f);
}

float MathUtilLite::GetAngleXZ(const engine::Vec3& from, const engine::Vec3& to) {
    // Measured from +X towards +Z; coinciding points give 0.
    return glm::degrees(std::atan2(to.z - from.z, to.x - from.x));
}

float MathUtilLite::GetAngleXY(const engine::Vec3& from, const engine::Vec3& to) {
    return glm::degrees(std::atan2(to.y - from.y, to.x - from.x));
}

engine::Vec3 MathUtilLite::RotatePointAroundPivot(const engine::Vec3& point,
                                                  const engine::Vec3& pivot,
                                                  const engine::Vec3& euler) {
    // The pivot is moved to the origin for the turn and added back afterwards.
    return pivot + engine::QuatFromEuler(euler) * (point - pivot);
}

int MathUtilLite::LoopNext(int min, int max, int cur) {
    // Widened so that cur = INT_MAX cannot overflow.
    if (min <= cur && static_cast<std::int64_t>(cur) + 1 < max) {
        return cur + 1;
    }
    return min;
}

float MathUtilLite::Wrap(float value, float min, float max) {
    const float r = std::fmod(value - min, max - min);
    // fmod keeps the sign of value - min, so a negative remainder needs one more span, and r +
    // span + min equals r + max. For -190 in [-180, 180), r is -10 and the result 170.
    return r < 0.0f ? r + max : r + min;
}

engine::Vec3 MathUtilLite::GetDirectionVector(const engine::Vec3& from, const engine::Vec3& to) {
    const engine::Vec3 delta = to - from;
    const float len = glm::length(delta);
    return len < 0.00001f ? engine::Vec3(0.0f) : delta / len;
}

engine::Vec3 MathUtilLite::GetDirectionVectorXZ(const engine::Vec3& from, const engine::Vec3& to) {
    engine::Vec3 dir = GetDirectionVector(from, to);
    // Flattened after normalising: a direction towards (3, 4, 0) from the origin is (0.6, 0.8, 0)
    // and returns (0.6, 0, 0).
    dir.y = 0.0f;
    return dir;
}

bool MathUtilLite::IsInLayerMask(int layer, int layerMask) {
    // Only the low five bits of layer count, which keeps the shift defined for any int: layer 32
    // tests bit 0 and -1 tests bit 31.
    const std::uint32_t bit = 1u << (static_cast<std::uint32_t>(layer) & 31u);
    return (static_cast<std::uint32_t>(layerMask) & bit) != 0;
}

engine::Vec3 MathUtilLite::RandomInsideCircle(PlaneType planeType) {
    // Square root of the radius draw keeps the density even over the disc.
    const float angle = RandomValue() * 2.0f * kPi;
    // The angle is drawn first and the radius second; swapping them changes the points a given
    // random sequence yields. A draw of 0.25 gives radius 0.5, which encloses a quarter of the
    // area.
    const float radius = std::sqrt(RandomValue());
    const float u = radius * std::cos(angle);
    const float v = radius * std::sin(angle);
    switch (planeType) {
        case PlaneType::XZ:
            return {u, 0.0f, v};
        case PlaneType::YZ:
            return {0.0f, u, v};
        case PlaneType::XY:
        case PlaneType::Default:
            break;
    }
    return {u, v, 0.0f};
}

float MathUtilLite::Normalize(engine::Vec3& vec) {
    const float len = glm::length(vec);
    // Guards the division; a zero vector stays as it is and 0 is returned.
    if (len > 0.0f) {
        vec /= len;
    }
    return len;
}

engine::Vec3 MathUtilLite::TryToMoveToPosWithSpeed(const engine::Vec3& dest,
                                                   const engine::Vec3& cur, float speed, float time,
                                                   bool& isarrive) {
    const float step = speed * time;
    const engine::Vec3 delta = dest - cur;
    const float dist = glm::length(delta);
    // A step that would reach or pass dest returns dest itself, so there is no overshoot and
    // arrival is exact. At speed 4 for 0.5 seconds the step is 2, so a target 10 away is
    // approached by a fifth of the gap.
    if (dist > step) {
        isarrive = false;
        return cur + delta * (step / dist);
    }
    isarrive = true;
    return dest;
}

bool MathUtilLite::TryGetIntersectPoint(const engine::Vec3& a, const engine::Vec3& b,
                                        const engine::Vec3& c, const engine::Vec3& d,
                                        engine::Vec3& intersectPos) {
    // Set before the tests, so the output is zero whenever false is returned.
    intersectPos = engine::Vec3(0.0f);
    const engine::Vec3 ab = b - a;
    const engine::Vec3 cd = d - c;
    const engine::Vec3 acCrossCd = glm::cross(a - c, cd);
    // This triple product is the volume spanned by the two segments and the gap between them; it
    // is zero when all four points share a plane. Nothing is normalised, so it grows with the
    // segment lengths.
    if (std::abs(glm::dot(ab, acCrossCd)) > 0.000001f) {
        return false;
    }
    const engine::Vec3 abCrossCd = glm::cross(ab, cd);
    // Parallel segments have no single crossing point; leaving here also keeps the divisor below
    // away from zero.
    if (glm::dot(abCrossCd, abCrossCd) <= 0.000001f) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        // Segments whose extents are apart on one axis cannot meet.
        if (std::max(a[i], b[i]) < std::min(c[i], d[i]) ||
            std::max(c[i], d[i]) < std::min(a[i], b[i])) {
            return false;
        }
    }
    // Positive only when c and d lie on opposite sides of line ab; zero means one of them is on
    // the line. The next test asks the same of a and b against line cd.
    if (glm::dot(glm::cross(c - a, ab), glm::cross(ab, d - a)) <= 0.0f) {
        return false;
    }
    if (glm::dot(acCrossCd, glm::cross(cd, b - c)) <= 0.0f) {
        return false;
    }
    const engine::Vec3 cdCrossAb = glm::cross(cd, ab);
    // Solves for the point a + ab * k lying on line cd. For a (0, 0, 0), b (2, 2, 0), c (0, 2, 0),
    // d (2, 0, 0) the cross products have z of 4 and 8, so k is 32 / 64 = 0.5 and the point is (1,
    // 1, 0).
    const float k = glm::dot(acCrossCd, cdCrossAb) / glm::dot(cdCrossAb, cdCrossAb);
    intersectPos = a + ab * k;
    return true;
}

bool MathUtilLite::IsEqualFloat(float a, float b, float e) {
    // The comparison is strict, so with e = 0 even identical values count as different; NaN is
    // unequal to everything.
    return std::abs(a - b) < e;
}

bool MathUtilLite::IsEqualVector3(const engine::Vec3& a, const engine::Vec3& b, float e) {
    return std::abs(a.x - b.x) < e && std::abs(a.y - b.y) < e && std::abs(a.z - b.z) < e;
}

bool MathUtilLite::Guess(float probability) {
    // At probability 0.25 the draw must exceed 0.75.
    return RandomValue() > 1.0f - probability;
}

void MathUtilLite::SetChildIndexInParent(engine::Transform* parent, engine::Transform* child,
                                         int index) {
    if (index < 0 || parent == nullptr || child == nullptr) {
        return;
    }
    child->SetParent(parent);
    // Re-parenting comes first so that the count includes the child; its last valid index is then
    // childCount() - 1, and larger requests are cut to it.
    child->SetSiblingIndex(std::min(index, parent->childCount() - 1));
}

// --- Colours ---

engine::Color MathUtilLite::Color16ToColor(std::string_view color16) {
    // Text that is no colour reads as opaque white, so a typo shows up as
    // an untinted element instead of a black or invisible one.
    engine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // The result is not checked: the white set above is the fallback when the parse writes
    // nothing.
    engine::ParseHtmlColor(color16, color);
    return color;
}

std::string MathUtilLite::ColorToColor16(const engine::Color& color) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", ColorByte(color.r), ColorByte(color.g),
                  ColorByte(color.b));
    return buf;
}

// --- Camera ---

engine::Vec2 MathUtilLite::ProjectToScreen(const engine::Camera& cam, const engine::Vec3& point) {
    const engine::Vec3 screen = cam.WorldToScreenPoint(point);
    // The depth is dropped, so the caller cannot tell from the result how far away the point is.
    return {screen.x, screen.y};
}

engine::Vec3 MathUtilLite::ScreenToWorld(const engine::Camera& cam, const engine::Vec2& point,
                                         float depth) {
    return cam.ScreenToWorldPoint(engine::Vec3(point.x, point.y, depth));
}

engine::Vec3 MathUtilLite::ViewToScreen(const engine::Camera& cam, const engine::Vec3& view) {
    return cam.ViewportToScreenPoint(view);
}

engine::Vec3 MathUtilLite::WorldToView(const engine::Camera& cam, const engine::Vec3& world) {
    return cam.WorldToViewportPoint(world);
}

bool MathUtilLite::IsInView(const engine::Camera& cam, const engine::Vec3& postion, float upadge,
                            float downadge, float leftadge, float rightadge) {
    const engine::Vec3 v = cam.WorldToViewportPoint(postion);
    // Margins move each edge inwards: 0.1 at the top requires y below 0.9. Points exactly on a
    // limit are outside, and negative margins widen the area beyond the view.
    return downadge < v.y && v.y < 1.0f - upadge && leftadge < v.x && v.x < 1.0f - rightadge;
}
