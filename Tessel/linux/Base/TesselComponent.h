#pragma once
// What every component of the services SDK is: an object that owns one service, is reached by
// its id ("com.korv.tessel." and a name) and takes part in the stages that the component
// manager runs over all components in registration order (setup, restore, resume) or in
// reverse (suspend, cleanup, teardown):
//   setup     prepare, without depending on other components
//   restore   load persisted state; other components may be used
//   suspend   the application went to the background
//   resume    it came back
//   cleanup   the last point at which other components may still be used
//   teardown  release the component's own resources
// A component that has nothing to do in a stage keeps the empty default, and the stage passes
// it by.

#include <string>

class TesselComponent
{
public:
    virtual ~TesselComponent() = default;

    virtual std::string getComponentId() const = 0;
    virtual void setup() {}
    virtual void restore() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void cleanup() {}
    virtual void teardown() {}
};

// An object that names itself in the services log's lines.
class TesselLogSource
{
public:
    virtual ~TesselLogSource() = default;
    virtual std::string getLogSourceTitle() const = 0;
};
