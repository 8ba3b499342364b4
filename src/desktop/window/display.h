#pragma once

#include "desktop/graphics/handles.h"

namespace plenvik {

using WindowHandle = graphics::Handle<SDL_Window, SDL_DestroyWindow>;

/// SDL's video subsystem, running for as long as this lives. It also turns SIGTERM and SIGINT into SDL_QUIT.
class Display {
public:
    /// Throws std::runtime_error if there is no screen to show a window on.
    Display();
    ~Display();

    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    /// A hidden, resizable window in the stage's proportions, as large as fits the screen.
    static WindowHandle open_window();

    /// On the GPU if there is one, else in software.
    static graphics::RendererHandle make_renderer(SDL_Window& window);
};

}  // namespace plenvik
