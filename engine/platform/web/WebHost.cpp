/*
 * Browser events and animation ticks arrive in the free callbacks below, which get the host back
 * from the `void*` registered in open() and call its public methods. Mouse and touch are turned
 * into positions relative to the canvas and share one pressed state, mTouchDown, so the input
 * router sees a single finger. Each drawn frame first fits the canvas, the stage and the backend's
 * viewport to the page, then draws, then runs the frame hook. open() must succeed before run(),
 * since frames draw through the context and backend it sets up.
 */
#include "engine/platform/web/WebHost.h"

#include "engine/core/Log.h"
#include "engine/core/Stage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// In WebHost.js.
extern "C" {
double tavronaCanvasLeft();
double tavronaCanvasTop();
}

namespace {

const char* const kTag = "web";
const char* const kCanvas = "#canvas";

// The canvas's top-left corner in the page's client coordinates.
Vec2 canvasOrigin() {
    const double x = tavronaCanvasLeft();
    const double y = tavronaCanvasTop();
    return Vec2(static_cast<float>(x), static_cast<float>(y));
}

WebHost* host(void* data) {
    return static_cast<WebHost*>(data);
}

// Serves press, move and release. A mousemove reports button 0 in browsers, so the button test
// drops only the other buttons' presses and releases. Subtracting the origin makes the position
// relative to the canvas: clientX 350 with the canvas at 50 gives 300, and a drag past the left
// edge gives a negative x. Moves and releases without a press return EM_FALSE, leaving them to the
// page.
EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* data) {
    if (event->button != 0) {
        return EM_FALSE;
    }
    const Vec2 origin = canvasOrigin();
    const float x = static_cast<float>(event->clientX) - origin.x;
    const float y = static_cast<float>(event->clientY) - origin.y;
    WebHost* self = host(data);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        self->touch(TouchPhase::Began, x, y);
        return EM_TRUE;
    }
    if (!self->isTouchDown()) {
        return EM_FALSE;
    }
    self->touch(type == EMSCRIPTEN_EVENT_MOUSEUP ? TouchPhase::Ended : TouchPhase::Moved, x, y);
    return EM_TRUE;
}

// Follows one touch by its identifier; -1 means none is followed. If finger 0 is down and finger 1
// lands, finger 1 is ignored, and it stays ignored after finger 0 lifts, because only a new
// touchstart can claim the slot. Returning EM_TRUE suppresses the browser's default handling,
// including the mouse events it would otherwise synthesize from a tap.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* data) {
    static long _finger = -1; // the identifier of the touch that is the finger
    const Vec2 origin = canvasOrigin();
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& point = event->touches[i];
        if (!point.isChanged) {
            continue;
        }
        const float x = static_cast<float>(point.clientX) - origin.x;
        const float y = static_cast<float>(point.clientY) - origin.y;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART && _finger < 0) {
            _finger = point.identifier;
            host(data)->touch(TouchPhase::Began, x, y);
        } else if (point.identifier == _finger) {
            const TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHMOVE  ? TouchPhase::Moved
                                     : type == EMSCRIPTEN_EVENT_TOUCHEND ? TouchPhase::Ended
                                                                         : TouchPhase::Cancelled;
            host(data)->touch(phase, x, y);
            if (phase != TouchPhase::Moved) {
                _finger = -1;
            }
        }
    }
    return EM_TRUE;
}

int keyCodeFor(const char* key) {
    if (std::strcmp(key, "Escape") == 0) {
        return KEY_BACK;
    }
    if (std::strcmp(key, "Backspace") == 0) {
        return KEY_BACKSPACE;
    }
    // The terminator test accepts one-character names only; "2" gives KEY_0 + 2.
    if (key[0] >= '0' && key[0] <= '2' && key[1] == '\0') {
        return KEY_0 + (key[0] - '0');
    }
    return KEY_NONE;
}

// Auto-repeat is dropped, so a held key queues one press. Unmapped keys return EM_FALSE, which
// keeps the browser's own shortcuts working, and never reach key(), so they do not count as the
// first input.
EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* data) {
    const int code = keyCodeFor(event->key);
    if (code == KEY_NONE || event->repeat) {
        return EM_FALSE;
    }
    host(data)->key(code, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
    host(data)->visibility(event->hidden != 0);
    return EM_FALSE;
}

void onFrame(void* data) {
    host(data)->frame();
}

} // namespace

// Puts the earlier backend back only if ours is still installed, so a later replacement is left
// alone. The backend shuts down before its context is destroyed, while its GL objects can still be
// released. This also cleans up after an open() that made the context but failed to start the
// backend.
WebHost::~WebHost() {
    Renderer& renderer = Stage::getInstance().getRenderer();
    if (renderer.getBackend() == &mBackend) {
        renderer.setBackend(mPreviousBackend);
    }
    if (mContext > 0) {
        mBackend.shutdown();
        emscripten_webgl_destroy_context(mContext);
    }
}

// The order matters: the context must be current before the backend looks up and calls GL, and the
// backend must be ready before the renderer gets it. Callbacks are registered last, so an open()
// that fails leaves none behind.
bool WebHost::open(std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_TRUE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    mContext = static_cast<int>(emscripten_webgl_create_context(kCanvas, &attributes));
    // A valid handle is positive; zero or a negative value is a failure code, which goes into the
    // message.
    if (mContext <= 0) {
        error = "this browser gives no WebGL context (error " + std::to_string(mContext) + ")";
        return false;
    }
    emscripten_webgl_make_context_current(mContext);
    if (!mBackend.init(reinterpret_cast<GlProcLoader>(emscripten_webgl_get_proc_address), error)) {
        error = "cannot draw with WebGL: " + error;
        return false;
    }
    if (mBackend.getStencilBits() < 8) {
        LOG_WARNING(kTag,
                    "the canvas has %d stencil bits, clipping needs 8: clipped nodes will "
                    "show unclipped",
                    mBackend.getStencilBits());
    }
    Renderer& renderer = Stage::getInstance().getRenderer();
    mPreviousBackend = renderer.getBackend();
    renderer.setBackend(&mBackend);
    updateFrameSize();
    LOG_INFO(kTag, "%s; canvas %d x %d pixels", mBackend.getDescription().c_str(), mPixelWidth,
             mPixelHeight);

    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, onMouse);
    // Moves and the release are heard on the whole window, so a drag may leave the canvas.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouse);
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, onTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
    return true;
}

// A rate of 0 selects requestAnimationFrame, and EM_FALSE makes the call return instead of
// unwinding the stack. The loop keeps `this`, so the host must outlive it.
void WebHost::run() {
    mLastTime = 0.0;
    emscripten_set_main_loop_arg(onFrame, this, 0, EM_FALSE);
}

// A canvas of 800 x 600 CSS pixels at ratio 1.5 gets a buffer of 1200 x 900. The lower bounds keep
// the ratio and both sides above zero, as toCss() divides by the ratio and a collapsed canvas
// measures 0.
void WebHost::updateFrameSize() {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    mPixelRatio = std::max(emscripten_get_device_pixel_ratio(), 0.5);
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * mPixelRatio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * mPixelRatio)));
    // Setting a canvas's size clears it and reallocates its buffer, so this happens only on a
    // change. The stage and viewport are set every time, which also picks up a new design size.
    if (width != mPixelWidth || height != mPixelHeight) {
        emscripten_set_canvas_element_size(kCanvas, width, height);
        mPixelWidth = width;
        mPixelHeight = height;
    }
    Stage& stage = Stage::getInstance();
    stage.setFrameSize(Size(static_cast<float>(mPixelWidth), static_cast<float>(mPixelHeight)));
    const Size& design = stage.getDesignSize();
    mBackend.setViewport(mPixelWidth, mPixelHeight, design.width, design.height);
}

Vec2 WebHost::toDesign(float cssX, float cssY) const {
    return Stage::getInstance().convertToGL(
        Vec2(static_cast<float>(cssX * mPixelRatio), static_cast<float>(cssY * mPixelRatio)));
}

// Scales to canvas pixels, flips y and divides by the ratio. With a 480 x 320 design on 1200 x 900
// pixels at ratio 1.5, the point (240, 80) becomes (400, 450).
Vec2 WebHost::toCss(const Vec2& design) const {
    const Size& size = Stage::getInstance().getDesignSize();
    return Vec2(
        static_cast<float>(design.x / size.width * mPixelWidth / mPixelRatio),
        static_cast<float>((size.height - design.y) / size.height * mPixelHeight / mPixelRatio));
}

void WebHost::frame() {
    Stage& stage = Stage::getInstance();
    const double now = emscripten_get_now() / 1000.0;
    // Zero in mLastTime marks the first frame after run() or a return from hiding, which has no
    // earlier time to measure from and takes the nominal interval.
    float dt = mLastTime > 0.0 ? static_cast<float>(now - mLastTime) : stage.getAnimationInterval();
    // Stored even when nothing is drawn, so time spent stopped does not pile up into the next
    // step.
    mLastTime = now;
    dt = std::clamp(dt, 0.0f, MAX_FRAME_TIME);
    if (!stage.isAnimating()) {
        return; // in the background: nothing to draw
    }
    updateFrameSize();
    stage.drawFrame(dt);
    ++mFramesDrawn;
    if (mOnFrame) {
        mOnFrame();
    }
}

void WebHost::noteInput() {
    if (!mInputSeen) {
        // Set before the hook runs, so input arriving from within it cannot run it twice.
        mInputSeen = true;
        if (mOnFirstInput) {
            mOnFirstInput();
        }
    }
}

// Keeps the queued phases well formed: a Began is queued only when nothing is down and the page is
// visible, and the other phases only after one. Input is noted before these checks, so even a
// dropped event counts as the first.
void WebHost::touch(TouchPhase phase, float cssX, float cssY) {
    noteInput();
    if (phase == TouchPhase::Began) {
        if (mTouchDown || mHidden) {
            return;
        }
        mTouchDown = true;
    } else if (!mTouchDown) {
        return;
    } else if (phase != TouchPhase::Moved) {
        mTouchDown = false;
    }
    Stage::getInstance().getInputRouter().queueTouch(phase, toDesign(cssX, cssY));
}

void WebHost::key(int code, bool pressed) {
    noteInput();
    Stage::getInstance().getInputRouter().queueKey(code, pressed);
}

void WebHost::visibility(bool hidden) {
    if (hidden == mHidden) {
        return;
    }
    mHidden = hidden;
    Stage& stage = Stage::getInstance();
    if (hidden) {
        // A held press is cancelled here because its release may never arrive while the page is
        // hidden; if it does come late, touch() drops it.
        if (mTouchDown) {
            mTouchDown = false;
            stage.getInputRouter().queueTouch(TouchPhase::Cancelled, Vec2());
        }
        stage.stopAnimation();
        if (mOnBackground) {
            mOnBackground();
        }
    } else {
        // The foreground hook runs before animation restarts, so its work is done before the next
        // drawn frame.
        if (mOnForeground) {
            mOnForeground();
        }
        stage.startAnimation();
        mLastTime = 0.0; // the hidden time is not game time
    }
}
