#pragma once

#include <QString>

#include <curl/curl.h>

// What a failed transfer tells the user, in our words: libcurl's own texts ("Recv failure:
// Connection reset by peer") are for developers. `osError` is the system's error number of
// the failing socket call, 0 when there was none.
QString transferFailure(CURLcode code, long osError);
