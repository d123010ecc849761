// SplashScreen.h - the splash picture shown while the player starts: a borderless window of its
// own without a task-bar entry, centred, painted on the UI thread (SDL video has one thread; the
// window keeps its picture without repainting between pumps), dragged with the mouse, and closed
// only by the program (Alt+F4 and the close request do nothing).
#pragma once

#include <memory>

struct SDL_Window;
struct SDL_Surface;

// The splash picture's resource number.
constexpr int kSplashPicture = 340;

class CSplashScreen
{
public:
    // The splash with picture resource number (340); null when no window can be made or the
    // picture is missing (logged).
    static std::unique_ptr<CSplashScreen> Show(int picture);
    ~CSplashScreen();
    // Paints the picture again (after the window was exposed).
    void Paint();
    // Closes the splash at once and brings the player window (when given) to the front.
    void Hide(SDL_Window* playerWindow);
    SDL_Window* Window() const { return m_window; }
    int Width() const;
    int Height() const;

private:
    CSplashScreen() = default;
    SDL_Window* m_window = nullptr;
    SDL_Surface* m_picture = nullptr;
};

// A picture resource as a BMP file's bytes (null, size 0 when the number names none).
const unsigned char* qk_PictureResource(int number, size_t* size);
