#pragma once
// The one screen: its size in pixels (scale 1, so points are pixels), an interface orientation
// fixed at landscape, and a record of where views were placed, for tests to read.

#include <mutex>
#include <string>
#include <vector>

namespace plat {

// Interface orientations in the numbering the shell converts from.
enum InterfaceOrientation : int {
    kInterfacePortrait = 1,
    kInterfacePortraitUpsideDown = 2,
    kInterfaceLandscapeRight = 3,
    kInterfaceLandscapeLeft = 4,
};

struct ViewPlacement {
    std::string view; // the caller's name for the view
    float x = 0.0f;   // frame in screen pixels
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float rotation = 0.0f; // radians, about the frame's centre
};

// Any thread may read; one lock guards the size and the records.
class Screen {
public:
    // The orientation the screen keeps: landscape, home side to the right.
    static constexpr int kFixedOrientation = kInterfaceLandscapeRight;

    Screen() = default;
    Screen(int width, int height);

    void setSize(int width, int height);
    int width() const;
    int height() const;
    float scale() const { return 1.0f; }

    int interfaceOrientation() const { return kFixedOrientation; }
    // Records the request; the orientation stays landscape. True when the request asked for
    // the orientation the screen has.
    bool requestInterfaceOrientation(int orientation);
    std::vector<int> orientationRequests() const;

    void placeView(const ViewPlacement& placement);
    std::vector<ViewPlacement> placements() const;
    void clearRecords();

private:
    mutable std::mutex mLock; // guards everything below
    int mWidth = 0;
    int mHeight = 0;
    std::vector<int> mOrientationRequests;
    std::vector<ViewPlacement> mPlacements;
};

} // namespace plat
