#pragma once

#include "services/Net.h"
#include "services/NetError.h"

#include <curl/curl.h>

#include <optional>

// How one hop of a request is put to libcurl: what Net refuses to send, and the method, body
// and headers on the easy handle.
namespace NetRequestOptions {

// Why the request may not be sent (a method or header that could smuggle another request or
// header); none when it may.
std::optional<NetError> refusal(const Net::Request& request);

// Sets the method, the body and the headers on the handle: the request's own, then the
// session's user agent and headers where the request sets none of that name. Returns the
// header list, which the caller frees once the handle is gone.
curl_slist* apply(CURL* easy, const Net::Request& request, const Net::Session& session);

} // namespace NetRequestOptions
