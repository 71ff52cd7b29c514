/*
 * Runs the stage in an SDL window: it creates the window and GL context, turns mouse and keyboard
 * events into touches and key codes, and steps and presents frames. Input goes from pollEvents
 * through handleEvent to queueInput; deliverInput then passes it to the stage's InputRouter, at
 * once or, in a fixed-step run, one held event per frame. open() must succeed before frames can
 * run; it lends the renderer this host's backend, and close() gives the earlier one back. run()
 * owns the loop, while runFrame and runFrameAndRead do a single frame for a caller that has its
 * own.
 */
#include "engine/platform/desktop/DesktopHost.h"

#include "engine/core/Log.h"
#include "engine/core/Stage.h"
#include "engine/core/StartupTrace.h"
#include "engine/event/InputRouter.h"
#include "engine/render/PngCodec.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

namespace {

const char* const kTag = "desktop";

// Several keys may share a code: 1 on the number row and 1 on the keypad both give KEY_1. KEY_NONE
// tells handleEvent to drop the key.
int keyCodeFor(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KEY_BACK;
    case SDLK_BACKSPACE:
        return KEY_BACKSPACE;
    case SDLK_0:
    case SDLK_KP_0:
        return KEY_0;
    case SDLK_1:
    case SDLK_KP_1:
        return KEY_1;
    case SDLK_2:
    case SDLK_KP_2:
        return KEY_2;
    default:
        return KEY_NONE;
    }
}

} // namespace

DesktopHost::~DesktopHost() {
    close();
}

bool DesktopHost::createWindowAndContext(bool es, std::string& error) {
    // SDL keeps these attributes globally, so without the reset a second attempt would start from
    // the settings of the first.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // A fixed-step run keeps its shape: the layout depends on it, and its replay's must
    // be the same.
    const Uint32 resizable = mOptions.fixedStep ? 0 : SDL_WINDOW_RESIZABLE;
    // The context attributes choose the window's visual, so each attempt needs its own
    // window.
    mWindow = SDL_CreateWindow(mOptions.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, mOptions.width, mOptions.height,
                               SDL_WINDOW_OPENGL | resizable | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!mWindow) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    mContext = SDL_GL_CreateContext(mWindow);
    if (!mContext) {
        error = std::string("cannot create an ") + (es ? "OpenGL ES 2.0" : "OpenGL 2.1") +
                " context: " + SDL_GetError();
        // The error text is built before this call, which could overwrite SDL's last error.
        // Clearing mWindow lets the next attempt create its own.
        SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
        return false;
    }
    return true;
}

// Starts by closing, so a host that is already open can be opened again. On failure it returns
// false with `error` filled and releases whatever it had acquired.
bool DesktopHost::open(const DesktopHostOptions& options, std::string& error) {
    close();
    mOptions = options;
    mOptions.width = std::max(mOptions.width, 1);
    mOptions.height = std::max(mOptions.height, 1);
    double step = StartupTrace::now();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError() +
                " (no display? try SDL_VIDEODRIVER=offscreen or --headless)";
        return false;
    }
    // Set only after SDL has started, so close() matches each successful start with exactly one
    // quit; SDL counts them per subsystem.
    mSdlStarted = true;
    StartupTrace::step("SDL video started", step);

    step = StartupTrace::now();
    std::string esError;
    const bool triedEs = mOptions.context == DesktopHostOptions::Context::Any;
    // Context::Any tries OpenGL ES first and falls back to desktop OpenGL; other choices go
    // straight to desktop. If both attempts fail, the error carries both messages.
    if (!triedEs || !createWindowAndContext(true, esError)) {
        std::string glError;
        if (!createWindowAndContext(false, glError)) {
            error = triedEs ? esError + "; " + glError : glError;
            close();
            return false;
        }
    }
    // The context must be current before mBackend.init, which loads GL functions and creates
    // objects in it.
    SDL_GL_MakeCurrent(mWindow, mContext);
    // Vsync where the driver has it; run() paces with SDL_Delay where it does not.
    SDL_GL_SetSwapInterval(1);
    StartupTrace::step("window and GL context", step);

    step = StartupTrace::now();
    std::string backendError;
    if (!mBackend.init(reinterpret_cast<GlProcLoader>(SDL_GL_GetProcAddress), backendError)) {
        error = "cannot draw with OpenGL: " + backendError;
        close();
        return false;
    }
    if (mBackend.getStencilBits() < 8) {
        LOG_WARNING(kTag,
                    "the frame has %d stencil bits, clipping needs 8: clipped nodes will "
                    "show unclipped",
                    mBackend.getStencilBits());
    }

    StartupTrace::step("GL backend: shaders and buffers", step);

    Renderer& renderer = Stage::getInstance().getRenderer();
    mPreviousBackend = renderer.getBackend();
    renderer.setBackend(&mBackend);
    updateFrameSize();
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(mWindow, &drawableWidth, &drawableHeight);
    LOG_INFO(kTag, "%s on %s; window %d x %d, frame %d x %d pixels",
             mBackend.getDescription().c_str(), SDL_GetCurrentVideoDriver(), mOptions.width,
             mOptions.height, drawableWidth, drawableHeight);
    mQuit = false;
    mBackground = false;
    mTouchDown = false;
    // Zero means there is no earlier frame to measure from, so run() uses the animation interval
    // for the next step.
    mLastCounter = 0;
    mFramesDrawn = 0;
    mInputHeld = false;
    mHeldInput.clear();
    return true;
}

// Each step checks what exists and then clears it, so this also works after a half-finished open()
// or a previous close(). The order matters: the renderer lets go of the backend first, then GL
// objects, context, window and SDL go, each before what it depends on.
void DesktopHost::close() {
    Renderer& renderer = Stage::getInstance().getRenderer();
    // Restores only if this host's backend is still installed; one set by someone else since
    // open() stays.
    if (renderer.getBackend() == &mBackend) {
        renderer.setBackend(mPreviousBackend);
    }
    mPreviousBackend = nullptr;
    if (mContext) {
        // GL objects die with the context that made them.
        SDL_GL_MakeCurrent(mWindow, mContext);
        mBackend.shutdown();
        SDL_GL_DeleteContext(mContext);
        mContext = nullptr;
    }
    if (mWindow) {
        SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
    }
    if (mSdlStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        mSdlStarted = false;
    }
    mHeldInput.clear();
}

// Called before every drawn frame, so a resize or a move to a display with another pixel scale
// takes effect without handling a resize event.
void DesktopHost::updateFrameSize() {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(mWindow, &width, &height);
    // A window with no drawable area keeps the last usable frame size and viewport.
    if (width <= 0 || height <= 0) {
        return;
    }
    Stage& stage = Stage::getInstance();
    stage.setFrameSize(Size(static_cast<float>(width), static_cast<float>(height)));
    const Size& design = stage.getDesignSize();
    mBackend.setViewport(width, height, design.width, design.height);
}

// For example, an 800 x 600 window with a 1600 x 1200 drawable gives sx = sy = 2, so the mouse at
// (100, 50) becomes pixel (200, 100) before the stage converts it to design points.
Vec2 DesktopHost::toDesign(int windowX, int windowY) const {
    int windowWidth = 0;
    int windowHeight = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GetWindowSize(mWindow, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(mWindow, &drawableWidth, &drawableHeight);
    // Mouse positions are in window points; the frame is in pixels (more of them on HiDPI).
    const float sx = windowWidth > 0 ? static_cast<float>(drawableWidth) / windowWidth : 1.0f;
    const float sy = windowHeight > 0 ? static_cast<float>(drawableHeight) / windowHeight : 1.0f;
    return Stage::getInstance().convertToGL(Vec2(windowX * sx, windowY * sy));
}

// Ends a touch whose button release may never arrive, at its last known point. Clearing mTouchDown
// makes handleEvent ignore a late release, so listeners do not hear both a cancel and an end.
void DesktopHost::cancelTouch() {
    if (!mTouchDown) {
        return;
    }
    mTouchDown = false;
    SDL_CaptureMouse(SDL_FALSE);
    HostInput input;
    input.phase = TouchPhase::Cancelled;
    input.point = mLastTouch;
    queueInput(input);
}

void DesktopHost::queueInput(const HostInput& input) {
    if (!mOptions.fixedStep) {
        deliverInput(input);
        return;
    }
    const bool move = !input.isKey && input.phase == TouchPhase::Moved;
    // Only one held event leaves per frame, so neighbouring moves are merged to keep a fast drag
    // from lagging. Began, Moved A, Moved B, Ended becomes three entries, with the move at B. A
    // move after anything else gets its own entry, which preserves the order.
    if (move && !mHeldInput.empty() && !mHeldInput.back().isKey &&
        mHeldInput.back().phase == TouchPhase::Moved) {
        mHeldInput.back().point = input.point;
        return;
    }
    mHeldInput.push_back(input);
}

// The router only queues here; listeners hear the event when the stage delivers input during its
// frame. mOnInput receives the number of frames already drawn, so input ahead of the first frame
// is reported with 0.
void DesktopHost::deliverInput(const HostInput& input) {
    InputRouter& router = Stage::getInstance().getInputRouter();
    if (input.isKey) {
        router.queueKey(input.keyCode, input.pressed);
    } else {
        router.queueTouch(input.phase, input.point);
    }
    if (mOnInput) {
        mOnInput(input, mFramesDrawn);
    }
}

// Minimising can be reported by both a window event and an app event; the flag makes the second
// one do nothing.
void DesktopHost::enterBackground() {
    if (mBackground) {
        return;
    }
    mBackground = true;
    cancelTouch();
    Stage::getInstance().stopAnimation();
    if (mOnBackground) {
        mOnBackground();
    }
}

// Acts only after enterBackground, so the shown event of a newly opened window has no effect.
// mOnForeground runs while the stage is still stopped, before any new frame.
void DesktopHost::enterForeground() {
    if (!mBackground) {
        return;
    }
    mBackground = false;
    if (mOnForeground) {
        mOnForeground();
    }
    Stage::getInstance().startAnimation();
    // The minimised time is not game time.
    mLastCounter = 0;
}

void DesktopHost::handleEvent(const SDL_Event& event) {
    HostInput input;
    switch (event.type) {
    case SDL_QUIT:
        mQuit = true;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        enterBackground();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        enterForeground();
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            enterForeground();
            break;
        // Losing focus ends the drag but does not pause the game.
        case SDL_WINDOWEVENT_FOCUS_LOST:
            cancelTouch();
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        // A press while a touch is down or the host is in the background is ignored, so touches
        // never overlap.
        if (event.button.button == SDL_BUTTON_LEFT && !mTouchDown && !mBackground) {
            mTouchDown = true;
            mLastTouch = toDesign(event.button.x, event.button.y);
            // Keep hearing the mouse when a drag leaves the window.
            SDL_CaptureMouse(SDL_TRUE);
            input.phase = TouchPhase::Began;
            input.point = mLastTouch;
            queueInput(input);
        }
        break;
    case SDL_MOUSEMOTION:
        // Moving the mouse without the button held is not a touch.
        if (mTouchDown) {
            mLastTouch = toDesign(event.motion.x, event.motion.y);
            input.phase = TouchPhase::Moved;
            input.point = mLastTouch;
            queueInput(input);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && mTouchDown) {
            mTouchDown = false;
            SDL_CaptureMouse(SDL_FALSE);
            mLastTouch = toDesign(event.button.x, event.button.y);
            input.phase = TouchPhase::Ended;
            input.point = mLastTouch;
            queueInput(input);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Holding a key down counts as a single press.
        if (event.key.repeat) {
            break;
        }
        input.isKey = true;
        input.keyCode = keyCodeFor(event.key.keysym.sym);
        if (input.keyCode == KEY_NONE) {
            break;
        }
        if (!mOptions.fixedStep) {
            input.pressed = event.type == SDL_KEYDOWN;
            queueInput(input);
        } else if (event.type == SDL_KEYDOWN) {
            // A script's key is a whole press, so the recorded one is too.
            input.pressed = true;
            // The press and release are held separately, so they reach the router in different
            // frames. The real key-up is ignored in this mode.
            queueInput(input);
            input.pressed = false;
            queueInput(input);
        }
        break;
    }
    default:
        break;
    }
}

void DesktopHost::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handleEvent(event);
    }
}

// Draws without swapping, so a caller can read the pixels before present(). Returns false if
// nothing was drawn and there is nothing to present.
bool DesktopHost::drawFrame(float dt) {
    Stage& stage = Stage::getInstance();
    if (!stage.isAnimating()) {
        // A stopped stage draws nothing; presenting would show a stale or undefined buffer.
        return false;
    }
    updateFrameSize();
    // Delivered before the stage's step, so listeners hear it in this same frame. While mInputHeld
    // is set, events stay queued in order.
    if (!mHeldInput.empty() && !mInputHeld) {
        deliverInput(mHeldInput.front());
        mHeldInput.pop_front();
    }
    stage.drawFrame(mOptions.fixedStep ? FIXED_STEP : dt);
    // Counted before the callback, so mOnFrame gets 1 for the first frame.
    ++mFramesDrawn;
    if (mOnFrame) {
        mOnFrame(mFramesDrawn);
    }
    return true;
}

void DesktopHost::present() {
    SDL_GL_SwapWindow(mWindow);
}

// `dt` is in seconds and is ignored in a fixed-step run, where drawFrame uses FIXED_STEP.
void DesktopHost::runFrame(float dt) {
    if (!mWindow) {
        return;
    }
    pollEvents();
    if (drawFrame(dt)) {
        present();
    }
}

bool DesktopHost::readFrame(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!mBackend.readPixels(rgba, width, height)) {
        return false;
    }
    // The window shows the frame opaque whatever alpha the drawing left behind.
    for (size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 255;
    }
    return true;
}

bool DesktopHost::runFrameAndRead(float dt, std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!mWindow) {
        return false;
    }
    pollEvents();
    if (!drawFrame(dt)) {
        return false;
    }
    // Must come before present(): the back buffer's contents are undefined after a swap. The frame
    // is presented even if reading fails.
    const bool read = readFrame(rgba, width, height);
    present();
    return read;
}

bool DesktopHost::saveScreenshot(const std::string& path, std::string& error) {
    PngCodec::Image image;
    if (!readFrame(image.rgba, image.width, image.height)) {
        error = "cannot read the frame back";
        return false;
    }
    return PngCodec::writeFile(path, image, error);
}

// Returns 0 after a quit or once the requested frames are done, and 1 if there is no window or the
// screenshot fails.
int DesktopHost::run() {
    if (!mWindow) {
        LOG_ERROR(kTag, "run() without an open window");
        return 1;
    }
    Stage& stage = Stage::getInstance();
    const bool screenshot = !mOptions.screenshotPath.empty();
    // Zero frames means run until quit, but a screenshot needs a last frame, so it then becomes 1.
    // With 10 frames, the picture shows the tenth.
    const uint64_t frames = screenshot && mOptions.frames == 0 ? 1 : mOptions.frames;
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    uint64_t done = 0;
    while (!mQuit && (frames == 0 || done < frames)) {
        if (mBackground) {
            // Nothing to draw: sleep until the window comes back.
            SDL_Event event;
            // The timeout only bounds each sleep; time in the background does not count towards
            // `done`.
            if (SDL_WaitEventTimeout(&event, 100)) {
                handleEvent(event);
            }
            continue;
        }
        const uint64_t frameStart = SDL_GetPerformanceCounter();
        pollEvents();
        // The events just polled may have quit or minimised the window; going back to the loop's
        // test avoids drawing one more frame.
        if (mQuit || mBackground) {
            continue;
        }
        float dt = stage.getAnimationInterval();
        if (screenshot || mOptions.fixedStep) {
            dt = FIXED_STEP;
        } else if (mLastCounter != 0) {
            dt = static_cast<float>(static_cast<double>(frameStart - mLastCounter) / frequency);
            // Caps the step after a stall, so the game slows down instead of jumping ahead.
            dt = std::clamp(dt, 0.0f, MAX_FRAME_TIME);
        }
        mLastCounter = frameStart;
        const double frameTraced = StartupTrace::now();
        const bool drawn = drawFrame(dt);
        // Counts passes even when the stage is stopped and draws nothing, so a run with a frame
        // limit still ends.
        ++done;
        if (done == 1) {
            StartupTrace::step("first frame: game step and draw calls", frameTraced);
        }
        if (screenshot && done == frames) {
            std::string error = "the stage is stopped; nothing was drawn";
            // The preset message covers the case where nothing was drawn; saveScreenshot supplies
            // its own if it fails. The capture comes before present() because it reads the back
            // buffer.
            if (!drawn || !saveScreenshot(mOptions.screenshotPath, error)) {
                LOG_ERROR(kTag, "screenshot %s: %s", mOptions.screenshotPath.c_str(),
                          error.c_str());
                return 1;
            }
            LOG_INFO(kTag, "screenshot of frame %llu written to %s",
                     static_cast<unsigned long long>(done), mOptions.screenshotPath.c_str());
        }
        if (drawn) {
            const double presentTraced = StartupTrace::now();
            present();
            if (done == 1) {
                StartupTrace::step("first frame presented", presentTraced);
            }
        }
        // A screenshot run goes as fast as it can, and the last frame has nothing to wait for.
        if (screenshot || done == frames) {
            continue;
        }
        // Where vsync did not wait (no vsync, or a compositor that does not block), wait
        // out the rest of the interval; a margin of 2 ms keeps a real vsync from being
        // missed by a late wake-up.
        const double spent =
            static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
        const double rest = stage.getAnimationInterval() - spent;
        // At an interval of 16.7 ms, a frame that took 5 ms leaves 11.7 and sleeps 11, since the
        // cast rounds down. One that took 15 ms leaves 1.7 and does not sleep.
        if (rest > 0.002) {
            SDL_Delay(static_cast<Uint32>(rest * 1000.0));
        }
    }
    return 0;
}
