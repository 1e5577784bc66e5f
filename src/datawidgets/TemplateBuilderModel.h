#pragma once

#include "datawidgets/TemplateDefinition.h"
#include "model/TemplateSnapshot.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

class TemplateStore;

// A check of the builder that failed; the message goes to the status line.
class TemplateBuilderError : public std::runtime_error {
public:
    explicit TemplateBuilderError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Everything the builder's form shows, as the controls hold it: texts as typed, pop-ups by
// index, check boxes as flags.
struct TemplateBuilderForm {
    QString title, id, icon, accent, span, height, refresh, trailing, blurb;
    bool idEditable = true;

    QString url;
    QStringList methods{QStringLiteral("GET"), QStringLiteral("POST")};
    int method = 0;
    QString headers;

    int renderer = 0; // list, stat, sparkline, table, image, panel

    struct List {
        QString items, title, value, valueDecimals, valuePrefix, valueSuffix, subtitle;
        int subtitleFormat = 0; // plain, relative ms, relative s
        QString detail, detailSuffix, detailDecimals, url, sortBy;
        bool sortDescending = false;
        QString limit, emptyText;
    } list;
    struct Stat {
        QString value, valueDecimals, valuePrefix, valueSuffix, label, labelText, detail,
            detailText;
        int detailFormat = 0;
        QString detailDecimals;
    } stat, spark;
    QString sparkValues, sparkValueKey;
    struct Table {
        QString items, limit, sortBy, url;
        bool sortDescending = false;
        QString emptyText;
    } table;
    struct Column {
        QString header, key, width;
        int align = 0;  // left, right, center
        int format = 0; // text, number, relative ms, relative s
        QString decimals, prefix, suffix;
        std::optional<std::vector<TemplateDefinition::Threshold>> thresholds;

        bool hasAnyContent() const;
        std::optional<TemplateDefinition::Render::Column> makeColumn() const;
        static Column from(const std::optional<TemplateDefinition::Render::Column>& column);
    };
    std::vector<Column> columns{Column{}};
    struct Image {
        QString path, staticURL, label, labelText, detail, detailText;
        int detailFormat = 0;
        QString link;
        int fit = 0; // cover, contain
    } image;
    QString thresholds;
};

// The builder window's logic without its window: filling the form from a definition, turning
// the form back into one with every check, the JSON tab's conversion, the identifiers of new
// definitions, the test summary and the save. Stored header values never reach the form or
// the JSON text: they show as a mask, which the save and the test turn back into the stored
// value, only for the address it was stored for.
class TemplateBuilderModel {
public:
    explicit TemplateBuilderModel(std::optional<QString> editingID = std::nullopt);

    static const QString& secretMask();
    static QStringList rendererTypes();

    const std::optional<QString>& editingID() const { return m_editingID; }
    qint64 templateVersion() const { return m_templateVersion; }
    const std::optional<std::vector<TemplateDefinition::Render>>& preservedBlocks() const
    {
        return m_preservedBlocks;
    }

    // The form for a definition (none: a new one); `storedValues` are the header values the
    // store holds for it. Keeps what the form cannot show but must write back.
    TemplateBuilderForm populate(const std::optional<TemplateDefinition>& definition,
                                 const std::map<QString, QString>& storedValues);
    // The status line after populate().
    QString populateStatus(const std::optional<TemplateDefinition>& definition) const;
    // Loads a definition from the JSON tab: the stored values stay those of the original.
    TemplateBuilderForm populateFromJSON(const TemplateDefinition& definition);

    TemplateDefinition buildDefinition(const TemplateBuilderForm& form, bool requireValid) const;

    // The JSON tab's text for the form, "{}" when the form cannot be encoded.
    QString jsonText(const TemplateBuilderForm& form) const;
    static TemplateDefinition parseJSON(const QString& text);

    // The definition with masked header values replaced by the stored ones; a mask whose
    // request now goes to another address fails.
    TemplateDefinition withStoredSecrets(const TemplateDefinition& definition) const;

    static QString slug(const QString& text);
    QString resolvedID(const TemplateBuilderForm& form) const;
    static QString uniqueID(const QString& base, const std::function<bool(const QString&)>& isFree);

    // "OK — 12 rows" and the like.
    static QString testSummary(const TemplateSnapshot& snapshot);

    struct Saved {
        TemplateDefinition definition;
        bool created = false;
    };
    // The checks of a save of the definition made from the form, or of the JSON text as
    // written when `jsonText` is given, without the writing: the definition to hand to the
    // store, with the stored values in place of the masks (`toStore`), and the one to give the
    // caller. Throws TemplateBuilderError.
    struct Prepared {
        TemplateDefinition toStore;
        Saved saved;
    };
    Prepared prepareSave(const TemplateBuilderForm& form, const std::optional<QString>& jsonText,
                         TemplateStore& store) const;

private:
    std::optional<QString> m_editingID;
    qint64 m_templateVersion = 1;
    std::optional<std::vector<TemplateDefinition::Render>> m_preservedBlocks;
    std::optional<QString> m_preservedMethod;
    std::optional<TemplateDefinition> m_original;
    std::map<QString, QString> m_storedValues;
};
