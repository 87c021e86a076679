#pragma once
// The application's life-cycle callbacks as the platform reports them. Each has a
// ThreadUnsafe twin that the buffered delegate calls directly for the reports that must not
// wait for the next frame (destroy and deactivate).

namespace zo {

class IPlatformDelegate
{
public:
    virtual ~IPlatformDelegate() = default;

    virtual void OnCreate() = 0;
    virtual void OnDestroy() = 0;
    virtual void OnDestroyThreadUnsafe() = 0;
    virtual void OnActivate() = 0;
    virtual void OnActivateThreadUnsafe() = 0;
    virtual void OnDeactivate() = 0;
    virtual void OnDeactivateThreadUnsafe() = 0;
    virtual void OnSuspend() = 0;
    virtual void OnSuspendThreadUnsafe() = 0;
    virtual void OnResume() = 0;
    virtual void OnResumeThreadUnsafe() = 0;
    virtual void OnMemoryWarning() = 0;
    virtual void OnOrientationChange() = 0;
    virtual void OnMusicPlayerStateChange() = 0;
};

} // namespace zo
