#pragma once

#include "datawidgets/TemplateBuilderModel.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class ClosureButton;
class QComboBox;
class QLineEdit;

// One editable table column of the builder: header, key, width, alignment, format,
// decimals, prefix, suffix and a delete button. Its colour bands come from the column it was
// made from and go back unchanged.
class TemplateColumnEditorRow : public QWidget {
    Q_OBJECT
public:
    explicit TemplateColumnEditorRow(const TemplateBuilderForm::Column& column,
                                     QWidget* parent = nullptr);

    TemplateBuilderForm::Column column() const;
    std::function<void()> onDelete;

    QLineEdit* headerField = nullptr;
    QLineEdit* keyField = nullptr;
    QLineEdit* widthField = nullptr;
    QComboBox* alignPopup = nullptr;
    QComboBox* formatPopup = nullptr;
    QLineEdit* decimalsField = nullptr;
    QLineEdit* prefixField = nullptr;
    QLineEdit* suffixField = nullptr;
    ClosureButton* deleteButton = nullptr;

private:
    std::optional<std::vector<TemplateDefinition::Threshold>> m_thresholds;
};
