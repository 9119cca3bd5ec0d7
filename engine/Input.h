#pragma once
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Runtime;

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    // Screen pixels, origin bottom-left.
    Vec2 position{0.0f};
    // Movement since the previous frame.
    Vec2 deltaPosition{0.0f};
};

enum class KeyCode : std::uint8_t {
    None = 0,
    A = 'A',
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Escape = 1,
    LeftArrow = 17,
    RightArrow,
    UpArrow,
    DownArrow,
    Space = ' ',
    Return = '\r',
};

// Answers whether a finger's pointer is over an interface element; the canvas
// event system implements it.
class PointerOverUi {
public:
    virtual ~PointerOverUi() = default;
    virtual bool IsPointerOverUi(int fingerId) const = 0;
};

// The frame's touch list and key presses, built at the start of every frame from
// the raw events the platform (window, browser, scenario runner, test) feeds in.
// Each finger changes phase at most once a frame, so a tap that goes down and up
// between two frames still shows as Began in one frame and Ended in the next.
// Movement within the touch slop is reported as holding still.
class Input {
public:
    explicit Input(Runtime& runtime);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The input of the current runtime (made on first use).
    static Input& Current();

    // Raw events, applied at the start of the next frame.
    void FingerDown(int fingerId, Vec2 position);
    void FingerMove(int fingerId, Vec2 position);
    void FingerUp(int fingerId, Vec2 position);
    void FingerCancel(int fingerId);
    // Lifts every finger that is down or about to go down, where it is: the app went
    // out of sight, and the finger it held is not coming back to it. A lift, not a
    // cancel, so whatever a held finger drives stops.
    void ReleaseAllFingers();
    void PressKey(KeyCode key);
    // A key let go; until then a pressed key counts as held.
    void ReleaseKey(KeyCode key);
    // Mouse wheel notches (positive away from the user), summed over the frame.
    void Scroll(float notches);

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_[static_cast<std::size_t>(index)]; }
    const std::vector<Touch>& touches() const { return touches_; }
    // True in the frame the key went down.
    bool GetKeyDown(KeyCode key) const;
    // True from the frame the key went down until the frame after it was let go.
    bool GetKey(KeyCode key) const;
    // Wheel notches of this frame.
    float scrollDelta() const { return scroll_; }

    // The event system in charge, or none (then no pointer is ever over an element).
    void SetPointerOverUi(const PointerOverUi* provider) { pointerOverUi_ = provider; }
    void ClearPointerOverUi(const PointerOverUi* provider);
    const PointerOverUi* pointerOverUi() const { return pointerOverUi_; }
    bool IsPointerOverUi(int fingerId) const;

    // A resting finger jitters: it counts as moved only once it is more than the
    // slop (in device-independent pixels) from where it was last reported, and
    // holds still until then. 0 reports every movement.
    static constexpr float kDefaultTouchSlop = 8.0f;
    void SetTouchSlop(float dp) { touchSlop_ = dp > 0.0f ? dp : 0.0f; }
    float touchSlop() const { return touchSlop_; }
    // Screen pixels per device-independent pixel (the display's density).
    void SetPixelsPerDp(float scale) { pixelsPerDp_ = scale > 0.0f ? scale : 1.0f; }
    float pixelsPerDp() const { return pixelsPerDp_; }

    // Builds this frame's list; the runtime calls it at the start of every frame.
    void BeginFrame();

private:
    enum class RawKind : std::uint8_t { Down, Move, Up, Cancel };
    struct RawEvent {
        RawKind kind;
        int fingerId;
        Vec2 position;
    };

    Touch* Find(int fingerId);

    Runtime& runtime_;
    int systemId_ = 0;
    std::vector<RawEvent> pending_;
    std::vector<RawEvent> deferred_;
    std::vector<int> changed_;
    std::vector<Touch> touches_;
    // Where each finger held over from last frame was reported, in list order.
    std::vector<Vec2> reported_;
    float touchSlop_ = kDefaultTouchSlop;
    float pixelsPerDp_ = 1.0f;
    std::vector<KeyCode> keysPending_;
    std::vector<KeyCode> keysDown_;
    struct KeyEvent {
        KeyCode key;
        bool down;
    };
    std::vector<KeyEvent> keyEvents_;
    std::vector<KeyCode> keysHeld_;
    float scrollPending_ = 0.0f;
    float scroll_ = 0.0f;
    const PointerOverUi* pointerOverUi_ = nullptr;
};

}  // namespace engine
