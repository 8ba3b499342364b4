#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include <SDL.h>

namespace plenvik::graphics {

template <auto release>
struct Releaser {
    void operator()(auto* handle) const { release(handle); }
};

/// Owns what a C library made, and hands it to `release` in the end.
template <typename T, auto release>
using Handle = std::unique_ptr<T, Releaser<release>>;

using SurfaceHandle = Handle<SDL_Surface, SDL_FreeSurface>;
using TextureHandle = Handle<SDL_Texture, SDL_DestroyTexture>;
using RendererHandle = Handle<SDL_Renderer, SDL_DestroyRenderer>;

/// Throws std::runtime_error with what failed and SDL's reason.
[[noreturn]] inline void throw_sdl_error(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

}  // namespace plenvik::graphics
