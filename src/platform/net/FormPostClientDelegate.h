#pragma once

#include <memory>

namespace velunto::net {

class FormRequest;

// Receives the outcome of a FormRequest on the main thread. A request holds only a weak link to its
// delegate: once the delegate is destroyed, nothing is reported to it any more.
class FormPostClientDelegate
{
public:
    FormPostClientDelegate() = default;
    FormPostClientDelegate(const FormPostClientDelegate &) = delete;
    FormPostClientDelegate &operator=(const FormPostClientDelegate &) = delete;
    virtual ~FormPostClientDelegate() { *m_self = nullptr; }

    // Any HTTP reply but 401 Unauthorized, whatever its status; the body is in responseData().
    virtual void requestFinished(FormRequest *request) = 0;
    // A 401 reply (body kept), a transport error or the inactivity time-out.
    virtual void requestFailed(FormRequest *request) = 0;

private:
    friend class FormRequest;
    std::shared_ptr<FormPostClientDelegate *> m_self = std::make_shared<FormPostClientDelegate *>(this);
};

} // namespace velunto::net
