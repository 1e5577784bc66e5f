/*
 * Translates between a TemplateDefinition and the builder's form, whose fields are mostly plain
 * text and pop-up indexes, and prepares the result for saving. populate must run before an
 * existing widget is edited: it remembers the original definition, its stored header values, its
 * version and its panel blocks, which later calls need and the form can't hold. buildDefinition
 * goes the other way, strictly for a save or leniently for the JSON text. prepareSave takes either
 * the form or edited JSON, settles the ID, puts stored secrets back in place of their masks and
 * returns one definition to store and one without header values.
 */
#include "TemplateBuilderModel.h"

#include "datawidgets/TemplateStore.h"
#include "services/RequestChecks.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace {

// The position in this list is the value of form.renderer, both when a form is filled and when it
// is read. Index 0, the list, is also what an unknown type or an index out of range falls back to,
// so the order matters.
const QStringList rendererNames{QStringLiteral("list"),      QStringLiteral("stat"),
                                QStringLiteral("sparkline"), QStringLiteral("table"),
                                QStringLiteral("image"),     QStringLiteral("panel")};

// Blank text becomes no value, so later checks need only ask whether a field is set, not whether
// it is also empty.
std::optional<QString> optionalText(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

std::optional<qint64> readInteger(const QString& text)
{
    // The pattern lets through one optional sign and ASCII digits, so "1.5" and "1e3" are refused
    // before any conversion. "+12" loses its sign and gives 12. A number too large for 64 bits
    // matches the pattern but leaves ok false, and so gives no value.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value =
        (trimmed.startsWith(QLatin1Char('+')) ? trimmed.mid(1) : trimmed).toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<qint64> parseInt(const QString& text, const QString& label, bool strict)
{
    // Blank text is no error even when strict: it means the field is left out. Only text that is
    // present but unreadable, such as "six", makes the strict and lenient modes differ.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const auto value = readInteger(text);
    if (!value && strict)
        throw TemplateBuilderError(label + QStringLiteral(" must be a whole number."));
    return value;
}

std::optional<double> readDouble(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// The result is all or nothing: in {"A": "x", "B": 1} the number makes the whole text invalid, and
// A is not kept on its own. Blank text and an empty object both give no headers, in either mode.
std::optional<std::map<QString, QString>> parseHeaders(const QString& text, bool strict)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(trimmed.toUtf8());
    bool valid = document.isObject();
    std::map<QString, QString> headers;
    if (valid) {
        const QJsonObject object = document.object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!it.value().isString()) {
                valid = false;
                break;
            }
            headers.emplace(it.key(), it.value().toString());
        }
    }
    if (!valid) {
        if (strict)
            throw TemplateBuilderError(
                QStringLiteral("Headers must be a JSON object with string values."));
        return std::nullopt;
    }
    // Only strict mode checks names and values, so JSON text shown while someone is still typing
    // can contain a half-finished header. The message names the header but leaves out its value,
    // which may be a secret.
    if (strict) {
        for (const auto& [name, value] : headers) {
            if (!RequestChecks::isToken(name) || !RequestChecks::isSafeHeaderValue(value))
                throw TemplateBuilderError(QStringLiteral("The header \u201C") + name +
                                           QStringLiteral("\u201D is not valid: names are single "
                                                          "words and values have no line breaks."));
        }
    }
    if (headers.empty())
        return std::nullopt;
    return headers;
}

std::optional<std::vector<TemplateDefinition::Threshold>> parseThresholds(const QString& text,
                                                                          bool strict)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    try {
        auto thresholds =
            json::decodeBytes<std::vector<TemplateDefinition::Threshold>>(trimmed.toUtf8());
        // An empty array counts as no thresholds, the same as blank text, so the field is left out
        // of the definition.
        if (thresholds.empty())
            return std::nullopt;
        return thresholds;
    } catch (const json::DecodeError&) {
        // Lenient mode drops text that can't be decoded, because a half-typed array is normal
        // while the form is being edited. Exceptions of other types pass through in both modes.
        if (strict)
            throw TemplateBuilderError(QStringLiteral(
                "Thresholds must be a JSON array of {\"min\", \"max\", \"color\"} objects."));
        return std::nullopt;
    }
}

// The inverse of formatIndex: 0 means no format. An index outside 1 and 2, such as the -1 of a
// pop-up without a selection, also gives none.
std::optional<QString> formatFromIndex(int index)
{
    if (index == 1)
        return QStringLiteral("relativeMillis");
    if (index == 2)
        return QStringLiteral("relativeSeconds");
    return std::nullopt;
}

int formatIndex(const std::optional<QString>& format)
{
    // Case is ignored when reading, so "RELATIVEMILLIS" gives 1 and is written back by
    // formatFromIndex as "relativeMillis".
    const QString lowered = format.value_or(QString()).toLower();
    if (lowered == QLatin1String("relativemillis"))
        return 1;
    if (lowered == QLatin1String("relativeseconds"))
        return 2;
    return 0;
}

QString integerText(const std::optional<qint64>& value)
{
    return value ? QString::number(*value) : QString();
}

bool isWebURL(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return !text.isEmpty() && url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The sorting comes from QJsonObject, which keeps its keys in order, so the same headers give the
// same text however they were inserted. Arrays keep their own order, and a value that is neither
// object nor array gives empty text.
QString compactSorted(const QJsonValue& value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return {};
}

} // namespace

// ---- column rows

bool TemplateBuilderForm::Column::hasAnyContent() const
{
    // buildDefinition asks this about a row without a key, to tell an untouched row, which it may
    // skip, from one the user began to fill in, which it must report. Spaces alone don't count as
    // content.
    for (const QString* text : {&header, &key, &width, &decimals, &prefix, &suffix})
        if (!text->trimmed().isEmpty())
            return true;
    return align != 0 || format != 0;
}

std::optional<TemplateDefinition::Render::Column> TemplateBuilderForm::Column::makeColumn() const
{
    // A column can't be drawn from data without a key, so no key means no column. Whether that is
    // an error is left to the caller.
    if (key.trimmed().isEmpty())
        return std::nullopt;
    TemplateDefinition::Render::Column column;
    column.key = key.trimmed();
    column.header = optionalText(header);
    column.width = readDouble(width);
    static const QStringList aligns{QStringLiteral("left"), QStringLiteral("right"),
                                    QStringLiteral("center")};
    // The index is clamped, so -1 gives "left" and 7 gives "center". The alignment is written out
    // each time, even when the definition read earlier had none.
    column.align = aligns.value(std::clamp(align, 0, 2));
    // These indexes differ from those of formatFromIndex, because "number" comes first here: 2 is
    // relativeMillis for a column but relativeSeconds for a subtitle or detail. The two sets must
    // not be exchanged.
    static const QStringList formats{QString(), QStringLiteral("number"),
                                     QStringLiteral("relativeMillis"),
                                     QStringLiteral("relativeSeconds")};
    if (format > 0 && format < 4)
        column.format = formats[format];
    column.decimals = readInteger(decimals);
    column.prefix = optionalText(prefix);
    column.suffix = optionalText(suffix);
    // Thresholds travel with the row as decoded values: from() puts them there and they go back as
    // they were.
    column.thresholds = thresholds;
    return column;
}

TemplateBuilderForm::Column
TemplateBuilderForm::Column::from(const std::optional<TemplateDefinition::Render::Column>& c)
{
    // Without a column the row keeps its defaults. Otherwise each field is turned into the text or
    // index that makeColumn reads back.
    Column row;
    if (!c)
        return row;
    row.header = c->header.value_or(QString());
    row.key = c->key;
    // Six significant digits keep the text short: 120 shows as "120" and 33.3333333 as "33.3333".
    // The shown text is what a save reads back.
    row.width = c->width ? QString::number(*c->width, 'g', 6) : QString();
    const QString align = c->align.value_or(QString()).toLower();
    // An alignment that is missing or unknown selects left, which is also what makeColumn writes
    // for index 0.
    row.align = align == QLatin1String("right") ? 1 : (align == QLatin1String("center") ? 2 : 0);
    const QString format = c->format.value_or(QString()).toLower();
    row.format = format == QLatin1String("number")            ? 1
                 : format == QLatin1String("relativemillis")  ? 2
                 : format == QLatin1String("relativeseconds") ? 3
                                                              : 0;
    row.decimals = integerText(c->decimals);
    row.prefix = c->prefix.value_or(QString());
    row.suffix = c->suffix.value_or(QString());
    row.thresholds = c->thresholds;
    return row;
}

// ---- the model

TemplateBuilderModel::TemplateBuilderModel(std::optional<QString> editingID)
    : m_editingID(std::move(editingID))
{
}

const QString& TemplateBuilderModel::secretMask()
{
    // The mask is compared as a whole value in withStoredSecrets, so what populate writes into the
    // form and what is looked for later must be this same string.
    static const QString mask(8, QChar(0x2022));
    return mask;
}

QStringList TemplateBuilderModel::rendererTypes()
{
    return rendererNames;
}

TemplateBuilderForm
TemplateBuilderModel::populate(const std::optional<TemplateDefinition>& definition,
                               const std::map<QString, QString>& storedValues)
{
    // Both are kept as they were loaded. withStoredSecrets later compares the edited definition
    // with this original before it gives out a stored value.
    m_original = definition;
    m_storedValues = storedValues;
    TemplateBuilderForm form = populateFromJSON(definition.value_or(TemplateDefinition{}));
    // For a new widget the call above has only worked through an empty definition. Its form is
    // thrown away here, and the version, blocks and method are set again so that nothing from a
    // widget edited earlier stays in the model.
    if (!definition) {
        form = TemplateBuilderForm{};
        form.id = m_editingID.value_or(QString());
        form.idEditable = !m_editingID;
        form.icon = QStringLiteral("square.grid.2x2");
        form.accent = QStringLiteral("#E8833A");
        form.span = QStringLiteral("6");
        form.refresh = QStringLiteral("300");
        m_templateVersion = 1;
        m_preservedBlocks.reset();
        m_preservedMethod.reset();
        return form;
    }
    // Stored values show as the mask; the form never holds a secret the user did not type.
    QJsonObject headers;
    if (definition->request.headers) {
        for (const auto& entry : *definition->request.headers) {
            // The lookup uses the header's exact name. A header without a stored value, or with an
            // empty one, is shown with empty text, so the user can see that a value has to be
            // entered.
            const auto stored = storedValues.find(entry.first);
            const bool has = stored != storedValues.end() && !stored->second.isEmpty();
            headers.insert(entry.first, has ? secretMask() : QString());
        }
    }
    // This replaces the header text that populateFromJSON made from the definition's own values.
    // It must come after that call, or those values would stay in the form instead of the masks.
    form.headers = headers.isEmpty() ? QString() : compactSorted(headers);
    return form;
}

// Besides filling the form this replaces the remembered version, blocks and method, so a later
// buildDefinition continues from this definition. The original and the stored values stay
// untouched, so masks are still checked against the widget as it was loaded.
TemplateBuilderForm TemplateBuilderModel::populateFromJSON(const TemplateDefinition& d)
{
    TemplateBuilderForm form;
    const auto& r = d.render;
    m_templateVersion = d.version.value_or(1);
    form.title = d.title;
    // The definition's own ID comes first, and the edited ID fills in only when that is empty. The
    // field can be changed only for a new widget.
    form.id = !d.id.isEmpty() ? d.id : m_editingID.value_or(QString());
    form.idEditable = !m_editingID;
    form.icon = d.icon.value_or(QStringLiteral("square.grid.2x2"));
    form.accent = d.accent.value_or(QStringLiteral("#E8833A"));
    form.span = QString::number(d.span.value_or(6));
    form.height = integerText(d.height);
    form.refresh = QString::number(d.refresh.value_or(300));
    form.trailing = d.trailing.value_or(QString());
    form.blurb = d.blurb.value_or(QString());

    form.url = d.request.url;
    const QString method = d.request.method.value_or(QString()).toUpper();
    m_preservedMethod.reset();
    if (method == QLatin1String("POST")) {
        form.method = 1;
    } else if (!method.isEmpty() && method != QLatin1String("GET")) {
        // A method the pop-up does not offer stays selectable, so a save keeps it.
        m_preservedMethod = method;
        form.methods << method;
        // Index 2 is the entry just appended, which holds only while form.methods starts out with
        // exactly two entries, GET and POST. A "PATCH" in the definition is then found again by
        // buildDefinition through the same index.
        form.method = 2;
    }
    if (d.request.headers && !d.request.headers->empty()) {
        QJsonObject headers;
        for (const auto& [name, value] : *d.request.headers)
            headers.insert(name, value);
        form.headers = compactSorted(headers);
    }

    // The form has no fields for blocks, so they are remembered here, whatever the type, and put
    // back when a panel is built.
    m_preservedBlocks = r.blocks;
    const QString type = r.type.toLower();
    // indexOf gives -1 for a type that is not in the list, and max turns that into 0, which
    // selects the list renderer.
    form.renderer = std::max(0, int(rendererNames.indexOf(type)));
    if (r.thresholds && !r.thresholds->empty())
        form.thresholds = compactSorted(json::encode(*r.thresholds));

    // Only the fields of the definition's own renderer are filled. Those of the others keep the
    // form's defaults, so switching the renderer starts from these.
    if (type == QLatin1String("list")) {
        auto& l = form.list;
        l.items = r.items.value_or(QString());
        l.title = r.title.value_or(QString());
        l.value = r.value.value_or(QString());
        l.valueDecimals = integerText(r.valueDecimals);
        l.valuePrefix = r.valuePrefix.value_or(QString());
        l.valueSuffix = r.valueSuffix.value_or(QString());
        l.subtitle = r.subtitle.value_or(QString());
        l.subtitleFormat = formatIndex(r.subtitleFormat);
        l.detail = r.detail.value_or(QString());
        l.detailSuffix = r.detailSuffix.value_or(QString());
        l.detailDecimals = integerText(r.detailDecimals);
        l.url = r.url.value_or(QString());
        l.sortBy = r.sortBy.value_or(QString());
        l.sortDescending = r.sortDescending.value_or(false);
        l.limit = QString::number(r.limit.value_or(6));
        l.emptyText = r.emptyText.value_or(QString());
    } else if (type == QLatin1String("stat") || type == QLatin1String("sparkline")) {
        // Stat and sparkline share one set of fields but keep separate copies in the form. The
        // reference picks the copy to fill, so text for one does not appear under the other.
        auto& s = type == QLatin1String("stat") ? form.stat : form.spark;
        s.value = r.value.value_or(QString());
        s.valueDecimals = integerText(r.valueDecimals);
        s.valuePrefix = r.valuePrefix.value_or(QString());
        s.valueSuffix = r.valueSuffix.value_or(QString());
        s.label = r.label.value_or(QString());
        s.labelText = r.labelText.value_or(QString());
        s.detail = r.detail.value_or(QString());
        s.detailText = r.detailText.value_or(QString());
        s.detailFormat = formatIndex(r.detailFormat);
        s.detailDecimals = integerText(r.detailDecimals);
        if (type == QLatin1String("sparkline")) {
            form.sparkValues = r.values.value_or(QString());
            form.sparkValueKey = r.valueKey.value_or(QString());
        }
    } else if (type == QLatin1String("table")) {
        auto& t = form.table;
        t.items = r.items.value_or(QString());
        t.limit = QString::number(r.limit.value_or(6));
        t.sortBy = r.sortBy.value_or(QString());
        t.url = r.url.value_or(QString());
        t.sortDescending = r.sortDescending.value_or(false);
        t.emptyText = r.emptyText.value_or(QString());
    } else if (type == QLatin1String("image")) {
        auto& i = form.image;
        i.path = r.image.value_or(QString());
        i.staticURL = r.imageText.value_or(QString());
        i.label = r.label.value_or(QString());
        i.labelText = r.labelText.value_or(QString());
        i.detail = r.detail.value_or(QString());
        i.detailText = r.detailText.value_or(QString());
        i.detailFormat = formatIndex(r.detailFormat);
        i.link = r.url.value_or(QString());
        i.fit = r.fit.value_or(QString()).toLower() == QLatin1String("contain") ? 1 : 0;
    }
    form.columns.clear();
    if (r.columns)
        for (const auto& column : *r.columns)
            form.columns.push_back(TemplateBuilderForm::Column::from(column));
    // The table editor gets at least one row. A blank one adds nothing on save, since makeColumn
    // skips it and hasAnyContent finds nothing to report.
    if (form.columns.empty())
        form.columns.push_back({});
    return form;
}

QString TemplateBuilderModel::populateStatus(const std::optional<TemplateDefinition>& d) const
{
    if (m_editingID && d)
        return QStringLiteral("Editing ") + d->title + QStringLiteral(".");
    // When a widget is being edited but no definition was passed, its ID stands in for the title.
    if (m_editingID)
        return QStringLiteral("Editing ") + *m_editingID + QStringLiteral(".");
    return QStringLiteral("Fill in the form and press Test.");
}

// Strict mode throws a TemplateBuilderError for the first problem it meets and is meant for
// saving. Lenient mode leaves out what it can't read. Neither changes the model, and header values
// are returned as typed, masks included.
TemplateDefinition TemplateBuilderModel::buildDefinition(const TemplateBuilderForm& form,
                                                         bool strict) const
{
    const QString title = form.title.trimmed();
    const QString url = form.url.trimmed();
    std::optional<QString> method;
    // An index outside the list falls back to GET, and GET is written as no method at all.
    // populateFromJSON reads a missing method as GET, so the two agree.
    const QString chosen = form.methods.value(form.method, QStringLiteral("GET"));
    if (chosen != QLatin1String("GET"))
        method = chosen;

    // These fields are read before the title and URL are checked. In strict mode a span of "wide"
    // is therefore reported ahead of a missing title.
    const auto headers = parseHeaders(form.headers, strict);
    const auto thresholds = parseThresholds(form.thresholds, strict);
    const auto span = parseInt(form.span, QStringLiteral("Span"), strict);
    const auto height = parseInt(form.height, QStringLiteral("Height"), strict);
    const auto refresh = parseInt(form.refresh, QStringLiteral("Refresh"), strict);

    TemplateDefinition::Render render;
    const QString type = rendererNames.value(form.renderer, QStringLiteral("list"));
    render.type = type;
    if (type == QLatin1String("list")) {
        const auto& l = form.list;
        render.items = optionalText(l.items);
        render.title = optionalText(l.title);
        render.value = optionalText(l.value);
        render.valueDecimals = parseInt(l.valueDecimals, QStringLiteral("Value decimals"), strict);
        render.valuePrefix = optionalText(l.valuePrefix);
        render.valueSuffix = optionalText(l.valueSuffix);
        render.subtitle = optionalText(l.subtitle);
        render.subtitleFormat = formatFromIndex(l.subtitleFormat);
        render.detail = optionalText(l.detail);
        render.detailSuffix = optionalText(l.detailSuffix);
        render.detailDecimals =
            parseInt(l.detailDecimals, QStringLiteral("Detail decimals"), strict);
        render.url = optionalText(l.url);
        render.sortBy = optionalText(l.sortBy);
        // Only true is written. A false flag leaves the field out, which populateFromJSON reads
        // back as false.
        if (l.sortDescending)
            render.sortDescending = true;
        render.limit = parseInt(l.limit, QStringLiteral("Limit"), strict);
        render.emptyText = optionalText(l.emptyText);
        render.thresholds = thresholds;
    } else if (type == QLatin1String("stat") || type == QLatin1String("sparkline")) {
        const auto& s = type == QLatin1String("stat") ? form.stat : form.spark;
        render.value = optionalText(s.value);
        if (type == QLatin1String("sparkline")) {
            render.valueKey = optionalText(form.sparkValueKey);
            render.values = optionalText(form.sparkValues);
        }
        render.valueDecimals = parseInt(s.valueDecimals, QStringLiteral("Value decimals"), strict);
        render.valuePrefix = optionalText(s.valuePrefix);
        render.valueSuffix = optionalText(s.valueSuffix);
        render.label = optionalText(s.label);
        render.labelText = optionalText(s.labelText);
        render.detail = optionalText(s.detail);
        render.detailText = optionalText(s.detailText);
        render.detailDecimals =
            parseInt(s.detailDecimals, QStringLiteral("Detail decimals"), strict);
        render.detailFormat = formatFromIndex(s.detailFormat);
        render.thresholds = thresholds;
    } else if (type == QLatin1String("table")) {
        std::vector<TemplateDefinition::Render::Column> columns;
        for (const auto& row : form.columns) {
            // A row without a key is dropped. In strict mode it is an error if anything else was
            // entered, for example a header "Price" with no key, since the user would otherwise
            // lose that column without a word.
            if (auto column = row.makeColumn())
                columns.push_back(std::move(*column));
            else if (strict && row.hasAnyContent())
                throw TemplateBuilderError(
                    QStringLiteral("Every table column with settings needs a key path."));
        }
        const auto& t = form.table;
        render.items = optionalText(t.items);
        render.url = optionalText(t.url);
        render.sortBy = optionalText(t.sortBy);
        if (t.sortDescending)
            render.sortDescending = true;
        render.limit = parseInt(t.limit, QStringLiteral("Limit"), strict);
        render.emptyText = optionalText(t.emptyText);
        // Without columns the field stays unset rather than becoming an empty list. The strict
        // check further down relies on this when it tests only whether columns are set.
        if (!columns.empty())
            render.columns = std::move(columns);
    } else if (type == QLatin1String("image")) {
        const auto& i = form.image;
        render.label = optionalText(i.label);
        render.labelText = optionalText(i.labelText);
        render.detail = optionalText(i.detail);
        render.detailText = optionalText(i.detailText);
        render.detailFormat = formatFromIndex(i.detailFormat);
        render.url = optionalText(i.link);
        render.image = optionalText(i.path);
        render.imageText = optionalText(i.staticURL);
        render.fit = i.fit == 1 ? QStringLiteral("contain") : QStringLiteral("cover");
    } else {
        // Panel blocks come from the last populate or populateFromJSON call, not from the form.
        // For a new widget there are none, and strict mode then asks for them.
        render.blocks = m_preservedBlocks;
    }

    if (strict) {
        if (title.isEmpty())
            throw TemplateBuilderError(QStringLiteral("Give the widget a title."));
        if (!isWebURL(url))
            throw TemplateBuilderError(QStringLiteral("Enter a valid http or https request URL."));
        // A set field is enough for this test, because optionalText has already turned blank text
        // into no value.
        const auto need = [](const std::optional<QString>& field, const char* message) {
            if (!field)
                throw TemplateBuilderError(QString::fromUtf8(message));
        };
        if (type == QLatin1String("list")) {
            need(render.items, "The list renderer needs an items path.");
            need(render.title, "The list renderer needs a title path.");
            need(render.value, "The list renderer needs a value path.");
        } else if (type == QLatin1String("stat")) {
            need(render.value, "The stat renderer needs a value path.");
        } else if (type == QLatin1String("sparkline")) {
            need(render.values, "The sparkline renderer needs a values path.");
        } else if (type == QLatin1String("table")) {
            need(render.items, "The table renderer needs an items path.");
            if (!render.columns)
                throw TemplateBuilderError(
                    QStringLiteral("Add at least one table column with a key path."));
        } else if (type == QLatin1String("image")) {
            // Either source will do: a path into the answer or a fixed address.
            if (!render.image && !render.imageText)
                throw TemplateBuilderError(
                    QStringLiteral("The image renderer needs an image URL path or static URL."));
        } else if (!render.blocks || render.blocks->empty()) {
            throw TemplateBuilderError(
                QStringLiteral("Add at least one block in the JSON tab for this panel."));
        }
        // The ranges include both ends and apply only to values that were entered: a span of 12
        // passes, 13 is refused, and a blank field is left out. The upper refresh limit of 86400
        // seconds is the 24 hours of its message.
        if (span && (*span < 2 || *span > 12))
            throw TemplateBuilderError(QStringLiteral("Span must be between 2 and 12."));
        if (height && (*height < 150 || *height > 720))
            throw TemplateBuilderError(QStringLiteral("Height must be between 150 and 720."));
        if (refresh && (*refresh < 30 || *refresh > 86400))
            throw TemplateBuilderError(
                QStringLiteral("Refresh must be between 30 seconds and 24 hours."));
    }

    TemplateDefinition definition;
    // The version has no field in the form, so it is carried over from the definition last read,
    // or is 1 for a new widget.
    definition.version = m_templateVersion;
    definition.id = resolvedID(form);
    definition.title = title;
    definition.icon = optionalText(form.icon);
    definition.accent = optionalText(form.accent);
    definition.blurb = optionalText(form.blurb);
    definition.trailing = optionalText(form.trailing);
    definition.span = span;
    definition.height = height;
    definition.refresh = refresh;
    definition.request.url = url;
    definition.request.method = method;
    definition.request.headers = headers;
    definition.render = std::move(render);
    return definition;
}

QString TemplateBuilderModel::jsonText(const TemplateBuilderForm& form) const
{
    // The lenient build accepts unfinished input, and the catch covers what can still fail, such
    // as the encoding. The caller gets a valid, empty JSON object then instead of an exception.
    try {
        return QString::fromUtf8(buildDefinition(form, false).toBytes());
    } catch (const std::exception&) {
        return QStringLiteral("{}");
    }
}

TemplateDefinition TemplateBuilderModel::parseJSON(const QString& text)
{
    if (text.trimmed().isEmpty())
        throw TemplateBuilderError(QStringLiteral("The JSON editor is empty."));
    try {
        return TemplateDefinition::fromBytes(text.toUtf8());
    } catch (const json::DecodeError& error) {
        // The decoder's path says where in the text the trouble is. It is added only when there is
        // one, so the message does not end in empty brackets.
        const QString where = error.path().isEmpty()
                                  ? QString()
                                  : QStringLiteral(" (at ") + error.path() + QStringLiteral(")");
        throw TemplateBuilderError(QStringLiteral("Invalid JSON: ") + error.message() + where);
    }
}

TemplateDefinition TemplateBuilderModel::withStoredSecrets(const TemplateDefinition& d) const
{
    // The secrets go into a copy. The definition passed in keeps its masks, so the caller can
    // still use it where real values must not appear.
    TemplateDefinition resolved = d;
    if (!resolved.request.headers)
        return resolved;
    for (auto& [name, value] : *resolved.request.headers) {
        // Any value other than the mask, an empty one included, is taken as what the user entered
        // and left alone.
        if (value != secretMask())
            continue;
        // Stored values are found by header name, so a masked header that was renamed finds
        // nothing and its value has to be entered again.
        const auto stored = m_storedValues.find(name);
        // The stored value is reused only if the original and the edited definition give the same
        // keychain account for this header. The has_value test is needed as well, because two
        // missing accounts also compare equal and would pass for a match. m_original is tested
        // first because it is dereferenced further on.
        const bool sameAddress = m_original && stored != m_storedValues.end() &&
                                 !stored->second.isEmpty() &&
                                 TemplateStore::keychainAccount(*m_original, name) ==
                                     TemplateStore::keychainAccount(resolved, name) &&
                                 TemplateStore::keychainAccount(resolved, name).has_value();
        if (!sameAddress)
            throw TemplateBuilderError(
                QStringLiteral("Enter the value of the header \u201C") + name +
                QStringLiteral("\u201D again: stored values go only to the address they were "
                               "saved for."));
        value = stored->second;
    }
    return resolved;
}

// Lowercase ASCII letters and digits are kept, and each run of other characters becomes one dash,
// which is then removed at either end. "My  Widget!" gives "my-widget", and "Été 2" gives "t-2".
// Text without a single ASCII letter or digit gives an empty string, which callers must handle.
QString TemplateBuilderModel::slug(const QString& text)
{
    QString out;
    bool dash = false;
    // Going through UCS-4 makes each character one step of the loop, even one that takes two units
    // in a QString.
    for (const char32_t c : text.toLower().toUcs4()) {
        if (c < 128 && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            out += QChar(char16_t(c));
            dash = false;
        } else if (!dash) {
            out += QLatin1Char('-');
            dash = true;
        }
    }
    while (out.startsWith(QLatin1Char('-')))
        out.remove(0, 1);
    while (out.endsWith(QLatin1Char('-')))
        out.chop(1);
    return out;
}

QString TemplateBuilderModel::resolvedID(const TemplateBuilderForm& form) const
{
    // An existing widget keeps its ID exactly as it is, without passing through slug, so an ID
    // written by hand in another style survives editing.
    if (m_editingID)
        return *m_editingID;
    // The title is used only when the ID field is blank. An ID such as "!!!" is not blank but
    // leaves an empty slug, so it ends as "data-widget" and not as the title.
    const QString base = form.id.trimmed().isEmpty() ? form.title.trimmed() : form.id.trimmed();
    const QString id = slug(base);
    return id.isEmpty() ? QStringLiteral("data-widget") : id;
}

// Tries the base itself, then adds numbers from 2: if "stocks" and "stocks-2" are taken, the
// result is "stocks-3". The search stops after "-1000" and throws, so it ends even if isFree keeps
// refusing.
QString TemplateBuilderModel::uniqueID(const QString& base,
                                       const std::function<bool(const QString&)>& isFree)
{
    const QString start = base.isEmpty() ? QStringLiteral("data-widget") : base;
    if (isFree(start))
        return start;
    // A folder holding a thousand of one name means something else is wrong.
    for (int n = 2; n <= 1000; ++n) {
        const QString candidate = start + QLatin1Char('-') + QString::number(n);
        if (isFree(candidate))
            return candidate;
    }
    throw TemplateBuilderError(QStringLiteral("Choose another ID: \u201C") + start +
                               QStringLiteral("\u201D is taken."));
}

QString TemplateBuilderModel::testSummary(const TemplateSnapshot& s)
{
    QString summary;
    // The parts of a snapshot other than its rows are optional, so each is tested before use. A
    // table snapshot without a table reads "0 rows", and a stat snapshot without a stat reads
    // "value".
    switch (s.renderer) {
    case TemplateRendererKind::list:
        summary = QString::number(s.rows.size()) + QStringLiteral(" rows");
        break;
    case TemplateRendererKind::stat:
        summary = s.stat ? s.stat->value : QStringLiteral("value");
        break;
    case TemplateRendererKind::sparkline:
        summary = QString::number(s.spark ? s.spark->values.size() : 0) + QStringLiteral(" points");
        break;
    case TemplateRendererKind::table:
        summary = QString::number(s.table ? s.table->rows.size() : 0) + QStringLiteral(" rows");
        break;
    case TemplateRendererKind::image:
        summary =
            s.image && s.image->data ? QStringLiteral("image") : QStringLiteral("image (no data)");
        break;
    case TemplateRendererKind::panel:
        summary = QString::number(s.blocks ? s.blocks->size() : 0) + QStringLiteral(" blocks");
        break;
    }
    return QStringLiteral("OK \u2014 ") + summary;
}

// Checks and assembles a save without writing anything: the store is only asked whether an ID is
// free. Any problem throws, so a caller that gets a result has passed all the checks.
TemplateBuilderModel::Prepared
TemplateBuilderModel::prepareSave(const TemplateBuilderForm& form,
                                  const std::optional<QString>& jsonText,
                                  TemplateStore& store) const
{
    // JSON text, when given, wins over the form. It is only decoded here and skips the strict form
    // checks, which is why the URL, title and list items are tested again below.
    TemplateDefinition definition = jsonText ? parseJSON(*jsonText) : buildDefinition(form, true);
    if (m_editingID) {
        // This can fail only for JSON text, where the ID can be edited freely. The form path gets
        // the edited ID from resolvedID and so matches.
        if (definition.id != *m_editingID)
            throw TemplateBuilderError(
                QStringLiteral("The widget ID can't be changed while editing an existing widget."));
    } else {
        // An ID from JSON text is slugged too, and a blank one is replaced by the title. If the
        // slug comes out empty, uniqueID starts from "data-widget".
        const QString base = definition.id.trimmed().isEmpty() ? definition.title : definition.id;
        definition.id =
            uniqueID(slug(base), [&store](const QString& id) { return store.idIsAvailable(id); });
    }
    const QString url = definition.request.url.trimmed();
    if (url.isEmpty())
        throw TemplateBuilderError(QStringLiteral("Enter a request URL."));
    if (!isWebURL(url))
        throw TemplateBuilderError(QStringLiteral("Enter a valid http or https request URL."));
    if (definition.title.trimmed().isEmpty())
        throw TemplateBuilderError(QStringLiteral("Give the widget a title."));
    if (definition.render.type.toLower() == QLatin1String("list") &&
        definition.render.items.value_or(QString()).isEmpty())
        throw TemplateBuilderError(QStringLiteral("The list renderer needs an items path."));

    Prepared prepared;
    // This runs after the ID is final, so both definitions in the result carry the same one. It
    // throws for a mask it can't resolve, so the bullets are not stored as if they were a header's
    // value.
    prepared.toStore = withStoredSecrets(definition);
    Saved& saved = prepared.saved;
    // The caller gets the definition as written: names only, no values.
    saved.definition = definition;
    // Typed values and masks are both cleared, while the header names stay. saved.definition is a
    // separate copy, so the values in toStore are not affected.
    if (saved.definition.request.headers)
        for (auto& entry : *saved.definition.request.headers)
            entry.second.clear();
    saved.created = !m_editingID;
    return prepared;
}
