#pragma once

// The start-up measurements: the time from this process's start to the first frame
// of a window and the processor time used until then, printed in milliseconds as
// "<label> <ms> ms cpu <ms> ms".
enum class FirstFrameWindow {
    Main, // the application's main window over the current (empty) home folder
    Bare, // a plain Qt Quick window holding one rectangle, the baseline
};

int runFirstFrame(FirstFrameWindow which);
