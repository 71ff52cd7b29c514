// App: the game as a host sees it. A host makes its drawing surface with the attributes the
// app asks for, tells the app once that it has launched, and tells it when it goes to the
// background and comes back.
//
// Decisions a reader must know:
// - One app at a time: the newest app object is the current one (getInstance), and a host
//   that starts the game again (a library loaded a second time) destroys the old one
//   first. Nothing else owns it.
// - The app owns no loop: onLaunched configures the stage and runs the first scene, and
//   the host then asks the stage for frames as always. The background hook is where the
//   loop stops; the host stops asking too, but the app does not rely on it.
//
// Usage:
//   TavronaApp app;            // the game's own subclass
//   host.open(...);            // with app.getSurfaceAttributes()
//   app.onLaunched();
//   host.run();                // minimising calls app.onBackground(), restoring onForeground()
#pragma once

// The drawing surface the app wants, in bits per channel.
struct SurfaceAttributes {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 8;
    int depth = 24;
    int stencil = 8;
};

class App {
public:
    // The newest app alive, or null.
    static App* getInstance() { return _instance; }

    virtual ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Asked before the host makes its surface.
    virtual SurfaceAttributes getSurfaceAttributes() const { return SurfaceAttributes(); }
    // The host is up: configure the stage and run the first scene. False stops the host.
    virtual bool onLaunched() = 0;
    // The app went out of sight: stop the loop and anything that must not go on.
    virtual void onBackground() = 0;
    // The app is back in sight.
    virtual void onForeground() = 0;

protected:
    App();

private:
    static App* _instance;
};
