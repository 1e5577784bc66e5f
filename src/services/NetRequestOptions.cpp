/*
 * Checks a request, then translates it into options on a libcurl easy handle. startHop calls
 * refusal first and apply only if it passes, once per hop, because a redirect may have changed the
 * method, body or headers.
 */
#include "services/NetRequestOptions.h"

#include "services/NetPolicy.h"

#include <algorithm>

using namespace NetPolicy;

std::optional<NetError> NetRequestOptions::refusal(const Net::Request& request)
{
    if (!isToken(request.method))
        return NetError(NetError::Kind::refused, CURLE_BAD_FUNCTION_ARGUMENT,
                        QStringLiteral("The request method is not valid."));
    for (const auto& [name, value] : request.headers) {
        // The first bad header ends the check. Its name is percent-encoded for the message, so a
        // line break shows as %0A.
        if (!isToken(name) || !isHeaderValue(value))
            return NetError(NetError::Kind::refused, CURLE_BAD_FUNCTION_ARGUMENT,
                            QStringLiteral("The request header \"%1\" is not valid.")
                                .arg(QString::fromLatin1(name.toPercentEncoding())));
    }
    return std::nullopt;
}

curl_slist* NetRequestOptions::apply(CURL* easy, const Net::Request& request,
                                     const Net::Session& session)
{
    curl_slist* headers = nullptr;
    auto has = [&](const QByteArray& name) {
        return std::any_of(request.headers.begin(), request.headers.end(),
                           [&](const Net::Header& h) { return sameName(h.first, name); });
    };
    auto add = [&](const QByteArray& name, const QByteArray& value) {
        // "Name;" is libcurl's way to send a header with an empty value.
        QByteArray line = value.isEmpty() ? name + ';' : name + ": " + value;
        // curl_slist_append copies the text, so line may go out of scope.
        headers = curl_slist_append(headers, line.constData());
    };
    if (!session.userAgent.isEmpty() && !has("User-Agent"))
        add("User-Agent", session.userAgent);
    for (const auto& [name, value] : session.headers)
        if (!has(name))
            add(name, value);
    for (const auto& [name, value] : request.headers)
        add(name, value);
    // A name with a bare colon removes the header libcurl might add by itself; add() would send an
    // empty one instead.
    if (!has("Expect"))
        headers = curl_slist_append(headers, "Expect:");
    // libcurl keeps only the pointer, so the list must outlive the transfer.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

    const QByteArray method = request.method;
    // A POST, PUT or PATCH with an empty body still takes the body branch.
    const bool sendsBody =
        !request.body.isEmpty() || method == "POST" || method == "PUT" || method == "PATCH";
    // Without NOBODY libcurl would wait for a body that a HEAD answer never carries.
    if (method == "HEAD" && request.body.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (!sendsBody) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        if (method != "GET")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.constData());
    } else {
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes; otherwise the
        // body would be cut at its first NUL.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.constData());
        // CUSTOMREQUEST replaces only the method word, so a PUT is sent the way a POST is.
        if (method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.constData());
    }
    return headers;
}
