#pragma once

#include "datawidgets/TemplateBuilderModel.h"
#include "datawidgets/TemplateColumnEditorRow.h"
#include "look/SettingsWindow.h"
#include "platform/Keychain.h"

#include <QPointer>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class ClosureButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QStackedLayout;
class QTabBar;
class QVBoxLayout;
class TemplateStore;
class TileView;

// The window that creates or edits one data-widget definition: a form, the definition as
// JSON and a live preview behind three tabs, with Test, Cancel and Save Widget. The fetch of
// a test runs off the main thread; its result is dropped when a newer test, a renderer change
// or the window's end came first. The keyring is never waited for: stored header values fill
// in when it answers, and a save writes the file once it has stored the values.
class TemplateBuilderWindowController : public SettingsWindow {
    Q_OBJECT
public:
    using SaveHandler = std::function<void(const TemplateDefinition& saved, bool created)>;

    // `store` is the shared store unless a test gives its own.
    TemplateBuilderWindowController(std::optional<QString> editingID, SaveHandler onSave,
                                    TemplateStore* store = nullptr, QWidget* parent = nullptr);
    ~TemplateBuilderWindowController() override;

    enum Tab { formTab = 0, jsonTab = 1, previewTab = 2 };

    // The form as its controls hold it, and the controls set from a form.
    TemplateBuilderForm readForm() const;
    void writeForm(const TemplateBuilderForm& form);

    void selectTab(int tab);
    int currentTab() const { return m_currentTab; }
    void runTest();
    void saveTapped();
    void clearPreview();
    void setRenderer(int index);

    QString statusText() const;
    bool statusIsError() const { return m_statusIsError; }
    QPlainTextEdit* jsonEditor() const { return m_jsonText; }
    TileView* previewTile() const;
    QLabel* previewMessage() const;
    ClosureButton* testButton() const { return m_testButton; }
    QLineEdit* idField() const { return m_idField; }
    QLineEdit* headersField() const { return m_headersField; }
    const std::vector<TemplateColumnEditorRow*>& columnRows() const { return m_columnRows; }
    void addColumnRow(const TemplateBuilderForm::Column& column);
    // The renderer stacks, list to panel, and the thresholds block.
    QWidget* rendererStack(int index) const { return m_rendererStacks[std::size_t(index)]; }
    QWidget* thresholdsStack() const { return m_thresholdsStack; }
    const TemplateBuilderModel& model() const { return m_model; }
    // Whether a save waits for the keyring, and whether the stored header values are still
    // being read.
    bool isSaving() const { return m_saving; }
    bool headersPending() const { return m_headersPending; }
    // What the window says when the keyring did not give the stored header values: a save
    // is refused until the widget is opened again.
    static QString headersUnreadText();

protected:
    void windowWillClose() override;

private:
    void build();
    QWidget* buildForm();
    void populate(const std::optional<TemplateDefinition>& definition);
    void updateRendererVisibility();
    void setColumns(const std::vector<TemplateBuilderForm::Column>& columns);
    void setStatus(const QString& message, bool isError);
    void showPreviewMessage(const QString& message, bool isError);
    void showPreview(const TemplateSnapshot& snapshot, const TemplateDefinition& definition);
    void tabChanged(int tab);

    std::optional<QString> m_editingID;
    SaveHandler m_onSave;
    TemplateStore* m_store;
    TemplateBuilderModel m_model;
    int m_currentTab = formTab;
    quint64 m_testToken = 0;
    bool m_statusIsError = false;
    bool m_saving = false;
    bool m_headersPending = false;
    bool m_headersUnread = false;
    Keychain::Batch::Handle m_pendingSave;

    QTabBar* m_tabs = nullptr;
    QStackedLayout* m_pages = nullptr;
    QPlainTextEdit* m_jsonText = nullptr;
    QScrollArea* m_previewScroll = nullptr;
    QWidget* m_previewDocument = nullptr;
    QPointer<TileView> m_previewTile;
    QPointer<QLabel> m_previewMessage;
    QLabel* m_statusLabel = nullptr;
    ClosureButton* m_testButton = nullptr;

    // Basics and request
    QLineEdit *m_titleField = nullptr, *m_idField = nullptr, *m_iconField = nullptr,
              *m_accentField = nullptr, *m_spanField = nullptr, *m_heightField = nullptr,
              *m_refreshField = nullptr, *m_trailingField = nullptr, *m_blurbField = nullptr,
              *m_urlField = nullptr, *m_headersField = nullptr;
    QComboBox* m_methodPopup = nullptr;
    QComboBox* m_rendererPopup = nullptr;
    QStringList m_methods;
    // List
    QLineEdit *m_listItems = nullptr, *m_listTitle = nullptr, *m_listValue = nullptr,
              *m_listValueDecimals = nullptr, *m_listValuePrefix = nullptr,
              *m_listValueSuffix = nullptr, *m_listSubtitle = nullptr, *m_listDetail = nullptr,
              *m_listDetailSuffix = nullptr, *m_listDetailDecimals = nullptr, *m_listURL = nullptr,
              *m_listSortBy = nullptr, *m_listLimit = nullptr, *m_listEmptyText = nullptr;
    QComboBox* m_listSubtitleFormat = nullptr;
    QCheckBox* m_listSortDescending = nullptr;
    // Stat and sparkline share one set of field kinds.
    struct ValueFields {
        QLineEdit *value = nullptr, *valueDecimals = nullptr, *valuePrefix = nullptr,
                  *valueSuffix = nullptr, *label = nullptr, *labelText = nullptr, *detail = nullptr,
                  *detailText = nullptr, *detailDecimals = nullptr;
        QComboBox* detailFormat = nullptr;
    } m_stat, m_spark;
    QLineEdit *m_sparkValues = nullptr, *m_sparkValueKey = nullptr;
    // Table
    QLineEdit *m_tableItems = nullptr, *m_tableLimit = nullptr, *m_tableSortBy = nullptr,
              *m_tableURL = nullptr, *m_tableEmptyText = nullptr;
    QCheckBox* m_tableSortDescending = nullptr;
    QVBoxLayout* m_columnsStack = nullptr;
    std::vector<TemplateColumnEditorRow*> m_columnRows;
    // Image
    QLineEdit *m_imagePath = nullptr, *m_imageStaticURL = nullptr, *m_imageLabel = nullptr,
              *m_imageLabelText = nullptr, *m_imageDetail = nullptr, *m_imageDetailText = nullptr,
              *m_imageLink = nullptr;
    QComboBox *m_imageDetailFormat = nullptr, *m_imageFit = nullptr;
    QLineEdit* m_thresholdsField = nullptr;

    std::array<QWidget*, 6> m_rendererStacks{};
    QWidget* m_thresholdsStack = nullptr;
};
