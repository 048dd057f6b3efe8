#pragma once
// Frame time. Seconds as 32-bit floats. Written by the engine at the start of each frame.
namespace engine {

struct Time {
    float deltaTime = 0;          // scaled by timeScale; 0 while paused
    float unscaledDeltaTime = 0;  // the frame's real duration
    float time = 0;               // scaled seconds since start
    float unscaledTime = 0;       // real seconds since start
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;  // the fixed step a FixedStep wait waits for
    int frameCount = 0;            // frames completed
    int targetFrameRate = 60;      // what the backend paces the loop to
};

}  // namespace engine
