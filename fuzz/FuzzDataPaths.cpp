#include "datawidgets/CustomService.h"
#include "datawidgets/TemplateService.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

// Enough to reach every corner of a small answer; a huge one is walked only in part.
constexpr int maxVisits = 400;

struct Walk {
    const QJsonValue& root;
    int visits = 0;
    std::vector<QString> strings;
};

// Whether a key can be named in both path forms: no separator, no bracket and no "$", and
// no space that trimming the whole path would take away.
bool plainKey(const QString& key)
{
    return !key.isEmpty() && !key.contains(QLatin1Char('.')) && !key.contains(QLatin1Char('[')) &&
           !key.contains(QLatin1Char(']')) && !key.contains(QLatin1Char('$')) &&
           key.trimmed() == key;
}

void check(const QString& dotted, const QString& bracketed, const QJsonValue& leaf,
           const QJsonValue& root)
{
    // Every place in the answer is found again by its own path, in both dialects.
    const JsonPick found = TemplateService::value(dotted, root);
    if (!found || *found != leaf)
        std::abort();
    const QJsonObject wrapped{{QStringLiteral("x"), leaf}};
    if (CustomService::text(bracketed, root) != CustomService::text(QStringLiteral("x"), wrapped) ||
        CustomService::text(QStringLiteral("$.") + bracketed, root) !=
            CustomService::text(bracketed, root))
        std::abort();
}

void walk(Walk& w, const QJsonValue& here, const QString& dotted, const QString& bracketed)
{
    if (++w.visits > maxVisits)
        return;
    if (!dotted.isEmpty())
        check(dotted, bracketed, here, w.root);
    if (here.isString() && w.strings.size() < 64)
        w.strings.push_back(here.toString());
    if (here.isObject()) {
        const QJsonObject object = here.toObject();
        for (auto it = object.begin(); it != object.end() && w.visits <= maxVisits; ++it) {
            if (!plainKey(it.key()))
                continue;
            const QString sep = dotted.isEmpty() ? QString() : QStringLiteral(".");
            walk(w, it.value(), dotted + sep + it.key(), bracketed + sep + it.key());
        }
    } else if (here.isArray()) {
        const QJsonArray array = here.toArray();
        // The first few elements stand for the rest.
        for (qsizetype i = 0; i < std::min<qsizetype>(array.size(), 8); ++i) {
            const QString index = QString::number(i);
            const QString sep = dotted.isEmpty() ? QString() : QStringLiteral(".");
            walk(w, array.at(i), dotted + sep + index,
                 bracketed + QLatin1Char('[') + index + QLatin1Char(']'));
        }
    }
}

} // namespace

// One input read as a JSON answer. Every place in it must be found by the path that names it,
// and every text in it is tried as a path of both dialects and through the value formats.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonValue root =
        document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    Walk w{root, 0, {}};
    walk(w, root, QString(), QString());

    static const QDateTime now = QDateTime::fromSecsSinceEpoch(1'797'600'000, Qt::UTC);
    TemplateDefinition::Render render;
    render.valueDecimals = 2;
    render.valuePrefix = QStringLiteral("$");
    for (std::size_t i = 0; i < w.strings.size(); ++i) {
        const QString& path = w.strings[i];
        const JsonPick found = TemplateService::value(path, root);
        (void)TemplateService::formatValue(found, render);
        (void)TemplateService::formatScalar(found, QStringLiteral("relative"), std::nullopt, now);
        (void)TemplateService::formatScalar(found, QStringLiteral("relativeMillis"), 1, now);
        (void)TemplateService::formatSubtitle(found, std::nullopt, now);
        (void)TemplateService::resolveURL(QJsonValue(path));
        (void)TemplateColor::hex(path, Qt::black);
        (void)CustomService::text(path, root);
        // The sort's cost on a long list is the definition target's to measure.
        if (found && found->isArray() && found->toArray().size() <= 1000 &&
            i + 1 < w.strings.size()) {
            const QJsonArray array = found->toArray();
            (void)TemplateService::sortItems({array.begin(), array.end()}, w.strings[i + 1],
                                             i % 2 == 0);
        }
    }
    return 0;
}
