#pragma once

namespace velunto::sandbox {

class Router;

// A group of related paths. Adding paths to the server is adding a group and registering it.
class HandlerGroup
{
public:
    virtual ~HandlerGroup() = default;
    virtual void registerRoutes(Router &router) = 0;
};

} // namespace velunto::sandbox
