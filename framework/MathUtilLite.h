#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/Color.h"
#include "engine/Math.h"
#include "framework/EnumNames.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

enum class EaseType : std::int32_t {
    easeInQuad = 0,
    easeOutQuad,
    easeInOutQuad,
    easeInCubic,
    easeOutCubic,
    easeInOutCubic,
    easeInQuart,
    easeOutQuart,
    easeInOutQuart,
    easeInQuint,
    easeOutQuint,
    easeInOutQuint,
    easeInSine,
    easeOutSine,
    easeInOutSine,
    easeInExpo,
    easeOutExpo,
    easeInOutExpo,
    easeInCirc,
    easeOutCirc,
    easeInOutCirc,
    linear = 21,
    spring = 22,
    easeInBounce,
    easeOutBounce,
    easeInOutBounce,
    easeInBack,
    easeOutBack,
    easeInOutBack,
    easeInElastic,
    easeOutElastic,
    easeInOutElastic = 31,
};

enum class PlaneType : std::int32_t { Default = 0, XZ = 1, XY = 2, YZ = 3 };

template <>
struct EnumNames<EaseType> {
    static constexpr EnumName<EaseType> kNames[] = {
        {"easeInQuad", EaseType::easeInQuad},
        {"easeOutQuad", EaseType::easeOutQuad},
        {"easeInOutQuad", EaseType::easeInOutQuad},
        {"easeInCubic", EaseType::easeInCubic},
        {"easeOutCubic", EaseType::easeOutCubic},
        {"easeInOutCubic", EaseType::easeInOutCubic},
        {"easeInQuart", EaseType::easeInQuart},
        {"easeOutQuart", EaseType::easeOutQuart},
        {"easeInOutQuart", EaseType::easeInOutQuart},
        {"easeInQuint", EaseType::easeInQuint},
        {"easeOutQuint", EaseType::easeOutQuint},
        {"easeInOutQuint", EaseType::easeInOutQuint},
        {"easeInSine", EaseType::easeInSine},
        {"easeOutSine", EaseType::easeOutSine},
        {"easeInOutSine", EaseType::easeInOutSine},
        {"easeInExpo", EaseType::easeInExpo},
        {"easeOutExpo", EaseType::easeOutExpo},
        {"easeInOutExpo", EaseType::easeInOutExpo},
        {"easeInCirc", EaseType::easeInCirc},
        {"easeOutCirc", EaseType::easeOutCirc},
        {"easeInOutCirc", EaseType::easeInOutCirc},
        {"linear", EaseType::linear},
        {"spring", EaseType::spring},
        {"easeInBounce", EaseType::easeInBounce},
        {"easeOutBounce", EaseType::easeOutBounce},
        {"easeInOutBounce", EaseType::easeInOutBounce},
        {"easeInBack", EaseType::easeInBack},
        {"easeOutBack", EaseType::easeOutBack},
        {"easeInOutBack", EaseType::easeInOutBack},
        {"easeInElastic", EaseType::easeInElastic},
        {"easeOutElastic", EaseType::easeOutElastic},
        {"easeInOutElastic", EaseType::easeInOutElastic},
    };
};

template <>
struct EnumNames<PlaneType> {
    static constexpr EnumName<PlaneType> kNames[] = {
        {"Default", PlaneType::Default},
        {"XZ", PlaneType::XZ},
        {"XY", PlaneType::XY},
        {"YZ", PlaneType::YZ},
    };
};

// Stateless number, time, easing, vector and camera helpers. Angles are degrees
// unless a function says otherwise.
class MathUtilLite {
public:
    MathUtilLite() = delete;

    static constexpr engine::Vec3 AxisX{1.0f, 0.0f, 0.0f};
    static constexpr engine::Vec3 AxisY{0.0f, 1.0f, 0.0f};
    static constexpr engine::Vec3 AxisZ{0.0f, 0.0f, 1.0f};
    static constexpr float ONE_DIV_PI = 0.31830987f;
    static constexpr float COS_35 = 0.81915206f;
    static constexpr float COS_45 = 0.70710677f;
    static constexpr float COS_75 = 0.25881907f;
    // The single-precision cosine of 60 degrees, one step below 0.5.
    static constexpr float COS_60 = 0.49999997f;
    static constexpr float COS_30 = 0.8660254f;
    static constexpr float COS_20 = 0.9396926f;
    static constexpr engine::Vec2 AxisX2D{1.0f, 0.0f};
    static constexpr engine::Vec2 AxisY2D{0.0f, 1.0f};
    static constexpr float EPSILON = 0.001f;

    // Formatting and time.

    // Money: plain digits up to 1000, then one decimal with K, M or B.
    static std::string FormatNum(std::int32_t num);
    // Seconds as "mm:ss"; minutes are not capped.
    static std::string FormatTime(std::int32_t num);
    // Milliseconds since 1970-01-01 00:00:00 UTC, from the runtime's clock.
    static std::int64_t GetTimeStamp();
    // The given date and time read as UTC. Fields out of their range carry over
    // (hour 24 is the next day's midnight, month 13 is January of the next year).
    static std::int64_t GetTimeStamp(int year, int month, int day, int hour, int minute, int second,
                                     int millisecond);
    // Today's UTC date, per the runtime's clock, at the given time of day.
    static std::int64_t GetTodayTimeStamp(int hour, int minute, int second, int millisecond);

    // Reads an enumeration value from its name (case-sensitive) or its number. An
    // empty text returns false and leaves `enumRe` as it was; a text that is neither
    // throws std::invalid_argument. The names come from EnumNames<E>.
    template <class E>
    static bool TrySwitchStrToEnum(std::string_view inStr, E& enumRe) {
        return TrySwitchStrToEnum(inStr, enumRe,
                                  std::span<const EnumName<E>>(EnumNames<E>::kNames));
    }
    // The same with an explicit name table.
    template <class E>
    static bool TrySwitchStrToEnum(std::string_view inStr, E& enumRe,
                                   std::type_identity_t<std::span<const EnumName<E>>> names) {
        static_assert(std::is_enum_v<E>, "TrySwitchStrToEnum reads enumerations");
        if (inStr.empty()) {
            return false;
        }
        enumRe = enum_text::Parse<E>(inStr, names);
        return true;
    }

    // Easing. `value` is the normalised time; only linear and spring clamp it.

    // 0 for an easeType outside the enumeration.
    static float GetEaseValue(EaseType easeType, float start, float end, float value);
    static float linear(float start, float end, float value);
    static float clerp(float start, float end, float value);
    static float spring(float start, float end, float value);
    static float easeInQuad(float start, float end, float value);
    static float easeOutQuad(float start, float end, float value);
    static float easeInOutQuad(float start, float end, float value);
    static float easeInCubic(float start, float end, float value);
    static float easeOutCubic(float start, float end, float value);
    static float easeInOutCubic(float start, float end, float value);
    static float easeInQuart(float start, float end, float value);
    static float easeOutQuart(float start, float end, float value);
    static float easeInOutQuart(float start, float end, float value);
    static float easeInQuint(float start, float end, float value);
    static float easeOutQuint(float start, float end, float value);
    static float easeInOutQuint(float start, float end, float value);
    static float easeInSine(float start, float end, float value);
    static float easeOutSine(float start, float end, float value);
    static float easeInOutSine(float start, float end, float value);
    static float easeInExpo(float start, float end, float value);
    static float easeOutExpo(float start, float end, float value);
    static float easeInOutExpo(float start, float end, float value);
    static float easeInCirc(float start, float end, float value);
    static float easeOutCirc(float start, float end, float value);
    static float easeInOutCirc(float start, float end, float value);
    static float easeInBounce(float start, float end, float value);
    static float easeOutBounce(float start, float end, float value);
    static float easeInOutBounce(float start, float end, float value);
    static float easeInBack(float start, float end, float value);
    static float easeOutBack(float start, float end, float value);
    static float easeInOutBack(float start, float end, float value);
    static float punch(float amplitude, float value);
    static float easeInElastic(float start, float end, float value);
    static float easeOutElastic(float start, float end, float value);
    static float easeInOutElastic(float start, float end, float value);

    // Geometry.

    static float Distance(const engine::Vec3& point1, const engine::Vec3& point2);
    static float Distance(const engine::Vec2& point1, const engine::Vec2& point2);
    static float DistancePow(const engine::Vec3& a, const engine::Vec3& b);
    static float DistancePow(const engine::Vec2& a, const engine::Vec2& b);
    // Ignoring y.
    static float DistanceXZ(const engine::Vec3& point1, const engine::Vec3& point2);
    // Ignoring z.
    static float DistanceXY(const engine::Vec3& point1, const engine::Vec3& point2);
    // Counter-clockwise by `angle` radians, then unit length.
    static engine::Vec2 VectorRotate(const engine::Vec2& from, float angle);
    // Degrees in [-180, 180].
    static float GetAngleXZ(const engine::Vec3& from, const engine::Vec3& to);
    static float GetAngleXY(const engine::Vec3& from, const engine::Vec3& to);
    static engine::Vec3 RotatePointAroundPivot(const engine::Vec3& point, const engine::Vec3& pivot,
                                               const engine::Vec3& euler);
    // Steps cur through [min, max), starting over at min.
    static int LoopNext(int min, int max, int cur);
    // Into [min, max); max must be greater than min.
    static float Wrap(float value, float min, float max);
    // Unit direction, or zero when the points (nearly) coincide.
    static engine::Vec3 GetDirectionVector(const engine::Vec3& from, const engine::Vec3& to);
    // The unit direction flattened onto the ground; shorter than one when it was sloped.
    static engine::Vec3 GetDirectionVectorXZ(const engine::Vec3& from, const engine::Vec3& to);
    static bool IsInLayerMask(int layer, int layerMask);
    static engine::Vec3 RandomInsideCircle(PlaneType planeType);
    // Returns the length and makes `vec` unit length when it is not zero.
    static float Normalize(engine::Vec3& vec);
    static engine::Vec3 TryToMoveToPosWithSpeed(const engine::Vec3& dest, const engine::Vec3& cur,
                                                float speed, float time, bool& isarrive);
    // Where segments ab and cd cross; segments that only touch do not count.
    static bool TryGetIntersectPoint(const engine::Vec3& a, const engine::Vec3& b,
                                     const engine::Vec3& c, const engine::Vec3& d,
                                     engine::Vec3& intersectPos);
    static bool IsEqualFloat(float a, float b, float e);
    static bool IsEqualVector3(const engine::Vec3& a, const engine::Vec3& b, float e);
    // True with the given probability.
    static bool Guess(float probability);
    // Re-parents keeping the world placement; a negative index does nothing.
    static void SetChildIndexInParent(engine::Transform* parent, engine::Transform* child,
                                      int index);

    // Colours.

    static engine::Color Color16ToColor(std::string_view color16);
    // "RRGGBB", upper case, no hash, alpha dropped.
    static std::string ColorToColor16(const engine::Color& color);

    // Camera.

    static engine::Vec2 ProjectToScreen(const engine::Camera& cam, const engine::Vec3& point);
    static engine::Vec3 ScreenToWorld(const engine::Camera& cam, const engine::Vec2& point,
                                      float depth);
    static engine::Vec3 ViewToScreen(const engine::Camera& cam, const engine::Vec3& view);
    static engine::Vec3 WorldToView(const engine::Camera& cam, const engine::Vec3& world);
    // Margins are fractions of the view; the depth is not tested.
    static bool IsInView(const engine::Camera& cam, const engine::Vec3& postion, float upadge,
                         float downadge, float leftadge, float rightadge);
};
