// platform: SDL2 window, GL drawing and ALSA output (being built).
namespace bm {}
