/*
 * Fetches a data widget's JSON over HTTP and prepares the pictures it shows. The shorter fetch()
 * settles the header values with the shared store, then passes them to the longer one, which
 * checks address, method and headers before anything is sent. The parsed answer goes to
 * snapshot(), which picks the builder for the definition's renderer. Image builders come back here
 * through buildImage(), which downloads the picture and has processedImage() shrink or re-encode
 * it. A failed picture download leaves the image without data, whereas a failed request or
 * unreadable answer throws.
 */
#include "TemplateService.h"

#include "datawidgets/TemplateStore.h"
#include "platform/ImageTools.h"
#include "platform/MallocTuning.h"
#include "services/Net.h"
#include "services/RequestChecks.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonDocument>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace {

// The largest picture decoded, in bytes of its decoded form: a small header cannot make the
// decoder allocate gigabytes.
constexpr qint64 maxDecodedBytes = 64 * 1024 * 1024;

QSize fitted(QSize size, int maxPixel)
{
    // Sizes within the limit come back unchanged, so nothing is enlarged. 3000x1500 with a limit
    // of 900 becomes 900x450. The floor of 1 matters for extreme shapes: 5000x2 would otherwise
    // round to a height of 0.
    const int longer = std::max(size.width(), size.height());
    if (longer <= maxPixel)
        return size;
    const double scale = double(maxPixel) / longer;
    return QSize(std::max(1, int(std::lround(size.width() * scale))),
                 std::max(1, int(std::lround(size.height() * scale))));
}

// The definition's request address; throws invalidURL for one that is no web address.
QUrl requestURL(const TemplateDefinition& definition)
{
    // Strict mode rejects malformed text, where QUrl's tolerant default would try to repair it.
    const QUrl url(definition.request.url, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (definition.request.url.isEmpty() || !url.isValid() || url.isRelative() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        throw TemplateError::invalidURL();
    return url;
}

} // namespace

namespace TemplateService {

TemplateSnapshot fetch(const TemplateDefinition& definition)
{
    // Called only for its exception: a bad address ends the fetch before the store is touched.
    requestURL(definition);
    TemplateStore& store = TemplateStore::shared();
    // A value the file holds in the clear is sent only once the keychain holds it for the
    // file's origin: nothing else records where it belongs, and the file's address may have
    // been changed since it was written.
    if (const std::optional<QString> unstored = store.moveFileHeaderValues(definition))
        throw TemplateError::unstoredHeader(*unstored);
    return fetch(definition, store.headerValues(definition));
}

TemplateSnapshot fetch(const TemplateDefinition& definition,
                       const std::map<QString, QString>& headerValues)
{
    const QUrl url = requestURL(definition);
    const QString scheme = url.scheme().toLower();

    Net::Request request(url);
    const QString method = definition.request.method.value_or(QStringLiteral("GET")).toUpper();
    // The default GET passes this check, so a failure means the definition named a method and the
    // dereference below is valid.
    if (!RequestChecks::isToken(method))
        throw TemplateError::invalidMethod(*definition.request.method);
    request.method = method.toLatin1();

    bool carriesValues = false;
    if (definition.request.headers) {
        for (const auto& [name, fileValue] : *definition.request.headers) {
            // A value passed in by the caller wins over the one in the file. The check below runs
            // on the value that will really be sent, and the error carries only the header's name.
            const auto found = headerValues.find(name);
            const QString headerValue = found != headerValues.end() ? found->second : fileValue;
            if (!RequestChecks::isToken(name) || !RequestChecks::isSafeHeaderValue(headerValue))
                throw TemplateError::invalidHeader(name);
            carriesValues = carriesValues || !headerValue.isEmpty();
            request.setHeader(name.toLatin1(), headerValue.toUtf8());
        }
    }
    // Over plain http, a single non-empty header value is enough to refuse a host outside the
    // local network. This waits for the whole loop, yet still comes before the request goes out.
    if (carriesValues && scheme == QLatin1String("http") &&
        !RequestChecks::isLocalNetworkHost(url.host()))
        throw TemplateError::insecureHeaders(url.host());

    QByteArray body = Net::data(request);
    // The size is noted now because body is emptied further down. The guard is declared before
    // document and root, so it runs after both are destroyed, also when an exception leaves the
    // function.
    const qsizetype bodyBytes = body.size();
    // What the answer's tree took goes back to the system once the snapshot holds the few
    // rows it shows: a long list is made of many small blocks the heap would otherwise keep.
    const auto release = qScopeGuard([bodyBytes] { MallocTuning::releaseAfter(bodyBytes); });
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(body, &error);
    body = QByteArray(); // the tree holds all of it now
    // Tested ahead of the general error check, which would otherwise report it as an invalid
    // response.
    if (error.error == QJsonParseError::DeepNesting)
        throw TemplateError::deepResponse();
    if (error.error != QJsonParseError::NoError || (!document.isObject() && !document.isArray()))
        throw TemplateError::invalidResponse();
    QJsonValue root =
        document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    // root still refers to the tree, so dropping the document here lets the later reset of root
    // give up the last reference held by this function.
    document = QJsonDocument();
    TemplateSnapshot built = snapshot(definition, root);
    root = QJsonValue();
    return built;
}

TemplateImage buildImage(const TemplateDefinition::Render& render, const QJsonValue& root)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QString address;
    // The value at the image path comes first, and the fixed imageText is used only when that path
    // yields no non-empty text.
    if (render.image && !render.image->isEmpty()) {
        const JsonPick found = value(*render.image, root);
        if (found && found->isString() && !found->toString().isEmpty())
            address = found->toString();
    }
    if (address.isEmpty() && render.imageText && !render.imageText->isEmpty())
        address = *render.imageText;
    if (address.isEmpty())
        throw TemplateError::missingValue(render.image.value_or(QStringLiteral("image")));

    TemplateImage image;
    if (const std::optional<QUrl> link = resolveURL(QJsonValue(address))) {
        try {
            Net::Session session = Net::session();
            session.maxBodyBytes = maxPictureBytes;
            image.data = processedImage(Net::data(Net::Request(*link), session), 900);
        } catch (const std::exception&) {
            // A picture that cannot be had shows the placeholder; the rest still shows.
            image.data.reset();
        }
    }
    const QString fit = render.fit.value_or(QString()).toLower();
    // Only "contain", in any case, is kept; an absent or unknown fit becomes "cover".
    image.fit = fit == QLatin1String("contain") ? fit : QStringLiteral("cover");
    image.caption = labelText(render, root);
    image.subtitle = detailText(render, root, now);
    image.url = resolveURL(value(render.url.value_or(QString()), root));
    return image;
}

std::optional<QByteArray> processedImage(const QByteArray& bytes, int maxPixel)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    if (!reader.canRead() || !ImageTools::endsWhole(bytes))
        return std::nullopt;
    const QSize size = reader.size();
    // The size comes from the reader before any pixels are decoded, at 4 bytes a pixel: 4096x4096
    // is exactly 64 MiB and passes, one more column fails. The 64-bit factors keep the product
    // from overflowing int.
    if (!size.isValid() || size.isEmpty() ||
        qint64(size.width()) * qint64(size.height()) * 4 > maxDecodedBytes)
        return std::nullopt;
    // The pixel format decides, not the pixels: a fully opaque picture in a format with alpha
    // still avoids JPEG.
    const bool alpha =
        QImage::toPixelFormat(reader.imageFormat()).alphaUsage() == QPixelFormat::UsesAlpha;
    if (!alpha)
        return ImageTools::jpeg(bytes, maxPixel, 0.82);
    // A small enough picture keeps its original bytes, but only after a check that they decode to
    // the end.
    if (size.width() <= maxPixel && size.height() <= maxPixel) {
        if (!ImageTools::decodesWhole(bytes))
            return std::nullopt;
        return bytes;
    }

    reader.setAutoTransform(true);
    reader.setScaledSize(fitted(size, maxPixel));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // The decoded picture is measured again, since its size is what gets written; one within the
    // limit skips the second scaling.
    if (std::max(image.width(), image.height()) > maxPixel)
        image = image.scaled(fitted(image.size(), maxPixel), Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    QByteArray out;
    QBuffer target(&out);
    if (!target.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&target, "png");
    if (!writer.write(image))
        return std::nullopt;
    return out;
}

} // namespace TemplateService
