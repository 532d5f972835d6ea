/*
 * Provides a requester that does nothing, one shared object built on the first call of standard().
 */
#include "ReviewRequester.h"

namespace wux {

ReviewRequester::~ReviewRequester() = default;

namespace {

class NoReviewPrompt final : public ReviewRequester
{
public:
    void requestReview() override { }
};

} // namespace

ReviewRequester& ReviewRequester::standard()
{
    static NoReviewPrompt none;
    return none;
}

} // namespace wux
