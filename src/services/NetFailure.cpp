/*
 * Maps a libcurl result code to one fixed sentence, using the socket error number only to sharpen
 * connect, send and receive failures. Transfer passes the code of a failed hop with the error
 * number libcurl recorded; for failures it detects itself it picks a code and passes 0. No state
 * is kept, and the default case gives unlisted codes a sentence too.
 */
#include "services/NetFailure.h"

#include <cerrno>

QString transferFailure(CURLcode code, long osError)
{
    switch (code) {
    case CURLE_COULDNT_CONNECT:
        // With osError 0 the cause is unknown, so the wider sentence is chosen.
        return osError == ECONNREFUSED ? QStringLiteral("The server refused the connection.")
                                       : QStringLiteral("Couldn't connect to the server.");
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        // EPIPE comes from writing to a connection that is already closed, so it reads as a reset
        // too.
        return osError == ECONNRESET || osError == EPIPE
                   ? QStringLiteral("The connection was reset.")
                   : QStringLiteral("The connection was lost.");
    case CURLE_GOT_NOTHING:
        return QStringLiteral("The server closed the connection without answering.");
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("The connection closed before the whole answer arrived.");
    // startHop also passes this code when the deadline has run out before a hop can begin.
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("The server took too long to answer.");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("The server's name couldn't be found.");
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("The proxy server's name couldn't be found.");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return QStringLiteral("The server's certificate couldn't be verified.");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("A secure connection to the server couldn't be made.");
    case CURLE_FILESIZE_EXCEEDED:
        return QStringLiteral("The server's response is too large.");
    // Transfer follows redirects itself and passes this code once their count exceeds the
    // session's maximum.
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("The server redirected too many times.");
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("The address isn't valid.");
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
        return QStringLiteral("The server's answer couldn't be read.");
    // CURLE_FAILED_INIT, which Net passes when the multi handle fails, ends here.
    default:
        return QStringLiteral("The connection to the server failed.");
    }
}
