#pragma once

namespace wux {

// Asks the system for its standard prompt to review the application in its store; the system
// decides whether the prompt really shows.
class ReviewRequester
{
public:
    virtual ~ReviewRequester();

    virtual void requestReview() = 0;

    // The one of this system: there is no store prompt here, so it asks nothing.
    static ReviewRequester& standard();
};

} // namespace wux
