// PlayState.h - the play state of the application that the scene, the behaviours and the scripts
// read: a scene runs, is stopped (before it starts and after it ends), or the player is quitting
// (the frame function then ends the play loop).
#pragma once

enum vn_PlayState : int
{
    VN_PLAY_RUNNING = 0,
    VN_PLAY_STOPPED = 1,
    VN_PLAY_QUIT = -2,
};
