#pragma once

#include "look/SettingsEditor.h"
#include "model/CustomConfig.h"
#include "model/CustomSnapshot.h"

#include <QUuid>

#include <map>
#include <optional>
#include <vector>

class ClosureButton;
class FieldRow;
class QComboBox;
class QLabel;
class QLineEdit;
class RowStack;

// The custom JSON widget's settings: address, method and body, renderer and its paths,
// refresh interval and request headers, with "Test request" to try the form as it stands.
//
// Header values are secrets: they live in the keychain under the header's id and the origin
// of the address they were saved for, and the configuration only records that one is stored
// and for which origin. Nothing reaches the keychain before Save: a deleted row's value goes
// on Save, and Cancel keeps everything as it was. A value saved for another address, or for
// none that the configuration names, is asked for again instead of being sent there.
class CustomEditor : public SettingsEditor {
    Q_OBJECT
public:
    explicit CustomEditor(const CustomConfig& config);

    // Checks the headers, writes the typed values and then deletes the values of removed
    // headers, without waiting for the keyring; false (with the reason in the status line)
    // leaves the keychain as it was.
    void prepareSave(SaveDone done) override;
    void apply(WidgetConfig& config) override;

    void runTest();
    static QString summary(const CustomSnapshot& snapshot);

    void appendHeader(const CustomConfig::Header& header);
    void remove(QLineEdit* nameField);

    QLineEdit* titleField() const { return m_title; }
    QLineEdit* urlField() const { return m_url; }
    QLineEdit* refreshField() const { return m_refresh; }
    QComboBox* rendererPopup() const { return m_renderer; }
    QComboBox* methodPopup() const { return m_method; }
    QLineEdit* bodyField() const { return m_body; }
    QWidget* bodyContainer() const { return m_bodyContainer; }
    QString testStatus() const;
    ClosureButton* testButton() const { return m_testButton; }
    ClosureButton* addHeaderButton() const { return m_addHeader; }
    QWidget* statStack() const { return m_statStack; }
    QWidget* listStack() const { return m_listStack; }
    QWidget* sparkStack() const { return m_sparkStack; }
    QLineEdit* statValueField() const { return m_statValue; }
    QLineEdit* statLabelField() const { return m_statLabel; }
    QLineEdit* statDetailField() const { return m_statDetail; }
    QLineEdit* itemsField() const { return m_items; }
    QLineEdit* itemTitleField() const { return m_itemTitle; }
    QLineEdit* itemSubtitleField() const { return m_itemSubtitle; }
    QLineEdit* itemLinkField() const { return m_itemLink; }
    QLineEdit* valuesField() const { return m_values; }
    QLineEdit* sparkLabelField() const { return m_sparkLabel; }
    QLineEdit* sparkDetailField() const { return m_sparkDetail; }
    std::vector<FieldRow*> headerRows() const;

signals:
    // A test ended and its outcome is in the status line.
    void testFinished();

private:
    struct HeaderMeta {
        QUuid id;
        bool hadSecret = false;
        QString origin; // where the stored value may go
    };
    // One header row as the form holds it.
    struct RowState {
        HeaderMeta meta;
        QString name;  // trimmed
        QString typed; // the value field trimmed
    };

    // Everything but the headers, read from the form.
    CustomConfig formConfig() const;
    std::vector<RowState> rowStates() const;
    FieldRow* rowOf(const QLineEdit* nameField) const;
    // Why the headers cannot be saved or sent as they stand; nothing when they can.
    std::optional<QString> headerProblem(const std::vector<RowState>& rows) const;
    void rendererChanged();
    void methodChanged();
    void refreshPlaceholders();
    void setStatus(const QString& text);

    QLineEdit* m_title;
    QLineEdit* m_url;
    QLineEdit* m_refresh;
    QComboBox* m_renderer;
    QComboBox* m_method;
    QLineEdit* m_body;
    QWidget* m_bodyContainer;
    QLabel* m_testStatus;
    ClosureButton* m_testButton;
    QLineEdit* m_statValue;
    QLineEdit* m_statLabel;
    QLineEdit* m_statDetail;
    QLineEdit* m_items;
    QLineEdit* m_itemTitle;
    QLineEdit* m_itemSubtitle;
    QLineEdit* m_itemLink;
    QLineEdit* m_values;
    QLineEdit* m_sparkLabel;
    QLineEdit* m_sparkDetail;
    QWidget* m_statStack;
    QWidget* m_listStack;
    QWidget* m_sparkStack;
    RowStack* m_headersStack;
    ClosureButton* m_addHeader;
    std::map<const QLineEdit*, HeaderMeta> m_headerMeta;
    // Headers whose rows were deleted: their values go on Save.
    std::vector<HeaderMeta> m_removed;
    // What prepareSave() stored, for apply().
    std::optional<CustomConfig> m_prepared;
};
