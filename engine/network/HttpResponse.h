#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/network/HttpRequest.h"

namespace engine {

// What a completion handler receives. `isSucceed()` is true only for a
// transfer that completed with HTTP status 200; a 500 with a body is a failure
// that still carries its status and body.
class HttpResponse : public Ref {
  public:
    explicit HttpResponse(HttpRequest* request) : request_(request) {}

    HttpRequest* getHttpRequest() const { return request_.get(); }
    bool isSucceed() const { return succeed_; }
    long getResponseCode() const { return responseCode_; }
    const std::vector<char>& getResponseData() const { return data_; }
    std::string getResponseDataString() const { return std::string(data_.begin(), data_.end()); }
    const std::string& getErrorBuffer() const { return errorBuffer_; }

    void setSucceed(bool succeed) { succeed_ = succeed; }
    void setResponseCode(long code) { responseCode_ = code; }
    std::vector<char>& responseData() { return data_; }
    void setErrorBuffer(const std::string& text) { errorBuffer_ = text; }

  private:
    RefPtr<HttpRequest> request_;
    bool succeed_ = false;
    long responseCode_ = 0;
    std::vector<char> data_;
    std::string errorBuffer_;
};

}  // namespace engine
