#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The failure of a data widget: its fetch, its snapshot builders, or a widget whose definition
// is gone. The description is what the user sees (error placeholder, builder status line).
class TemplateError : public std::exception {
public:
    enum class Case {
        missingDefinition,   // definition id
        unsupportedRenderer, // render type as written
        missingItems,        // JSON path
        missingValue,        // JSON path
        invalidURL,
        missingColumns,
        missingBlocks,
        invalidResponse,
        deepResponse, // JSON, but nested deeper than the reader goes
        invalidMethod,        // the method as written
        invalidHeader,        // the header name as written
        insecureHeaders,      // the host the values would go to in the clear
        unreadableDefinition, // definition id; the reason follows
        unstoredHeader,       // the header name as written
        unreadHeader,         // the header name as written
    };

    static TemplateError missingDefinition(const QString& id)
    {
        return {Case::missingDefinition, id};
    }
    static TemplateError unsupportedRenderer(const QString& type)
    {
        return {Case::unsupportedRenderer, type};
    }
    static TemplateError missingItems(const QString& path) { return {Case::missingItems, path}; }
    static TemplateError missingValue(const QString& path) { return {Case::missingValue, path}; }
    static TemplateError invalidURL() { return {Case::invalidURL, {}}; }
    static TemplateError missingColumns() { return {Case::missingColumns, {}}; }
    static TemplateError missingBlocks() { return {Case::missingBlocks, {}}; }
    static TemplateError invalidResponse() { return {Case::invalidResponse, {}}; }
    static TemplateError deepResponse() { return {Case::deepResponse, {}}; }
    static TemplateError invalidMethod(const QString& method)
    {
        return {Case::invalidMethod, method};
    }
    static TemplateError invalidHeader(const QString& name) { return {Case::invalidHeader, name}; }
    static TemplateError insecureHeaders(const QString& host)
    {
        return {Case::insecureHeaders, host};
    }
    static TemplateError unreadableDefinition(const QString& id, const QString& reason)
    {
        return {Case::unreadableDefinition, id, reason};
    }

    static TemplateError unstoredHeader(const QString& name)
    {
        return {Case::unstoredHeader, name};
    }
    static TemplateError unreadHeader(const QString& name) { return {Case::unreadHeader, name}; }

    Case errorCase() const { return m_case; }
    const QString& payload() const { return m_payload; }
    const QString& reason() const { return m_reason; }
    QString errorDescription() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    TemplateError(Case errorCase, QString payload, QString reason = {});

    Case m_case;
    QString m_payload;
    QString m_reason;
    QByteArray m_what;
};
