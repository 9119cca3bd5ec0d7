#pragma once
#include <array>
#include <cstddef>

namespace render {

// How finely the 3D scene is drawn: a share of the backing store's width and
// height, and whether it is multisampled. The canvas is always drawn at full size.
struct SceneQuality {
    float scale = 1.0f;
    bool multisample = false;

    bool operator==(const SceneQuality&) const = default;
};

// Picks the scene's quality from how long frames take, to hold the display's rate
// where it can. It steps down a rung when the frames of the last window run long
// (multisampling goes first, then the resolution, a step at a time, down to a
// floor) and back up after a stretch of quick frames. A step up that soon has to
// be taken back makes the next try wait twice as long, so a frame that sits on
// the edge does not flicker between two sizes.
//
// It is fed the time at each frame, so a test drives it with a clock of its own.
// A gap longer than `stall` (a hidden page, a dragged window) is no frame at all.
class RenderScalePolicy {
public:
    struct Settings {
        // Frames longer than this, on average over a window, are too slow: at
        // 60 Hz the browser then shows a frame every other refresh.
        double slow = 1.25 / 60.0;
        // Frames no longer than this count as quick (at 60, 90 or 120 Hz).
        double quick = 1.1 / 60.0;
        // Frames judged together before a step down; the two longest are left
        // out, so one hitch does not cost resolution.
        int window = 20;
        // Quick time needed before a step up, and its bound once steps up have
        // failed again and again.
        double raiseAfter = 2.0;
        double raiseAfterMax = 16.0;
        // A step up that holds this long resets the wait.
        double settled = 30.0;
        double stall = 0.25;
    };

    // The rungs from the finest down; the lowest is half the backing store.
    static constexpr std::array<SceneQuality, 6> kRungs{{
        {1.0f, true},
        {1.0f, false},
        {0.85f, false},
        {0.75f, false},
        {0.625f, false},
        {0.5f, false},
    }};

    RenderScalePolicy();
    explicit RenderScalePolicy(const Settings& settings);

    // Call once a frame with the time now in seconds (any origin); true when the
    // quality changed with this frame.
    bool Frame(double now);

    // The least scale allowed (3D text must stay readable); the floor's rung is
    // the lowest whose scale is at least this.
    void SetFloor(float minScale);
    // Without multisampling (the context has none) the top rung is left out.
    void SetMultisampleAvailable(bool available);

    SceneQuality quality() const { return kRungs[rung_]; }
    std::size_t rung() const { return rung_; }
    // Seconds of quick frames a step up waits for now.
    double raiseWait() const { return raiseWait_; }

    // The floor for a backing store `height` pixels tall: 3D text stays readable
    // with the scene at least 640 pixels tall, and never below half.
    static float FloorFor(int height);

private:
    std::size_t TopRung() const { return multisample_ ? 0 : 1; }
    std::size_t BottomRung() const;
    void StartWindow();
    bool Lower(double now);
    bool Raise(double now);

    Settings settings_;
    std::size_t rung_ = 0;
    bool multisample_ = true;
    float floor_ = 0.5f;
    double last_ = -1.0;
    // The current window's frame lengths.
    std::array<double, 64> window_{};
    int filled_ = 0;
    // Since when every frame has been quick; -1 while timing none.
    double quickSince_ = -1.0;
    double raiseWait_ = 0.0;
    // When the last step up happened; -1 when none is pending judgement.
    double raisedAt_ = -1.0;
};

}  // namespace render
