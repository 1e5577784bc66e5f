#include "TemplateColumnEditorRow.h"

#include "look/ClosureButton.h"
#include "look/FormKit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

TemplateColumnEditorRow::TemplateColumnEditorRow(const TemplateBuilderForm::Column& column,
                                                 QWidget* parent)
    : QWidget(parent), m_thresholds(column.thresholds)
{
    setFixedHeight(26);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    headerField = FormKit::input(column.header, QStringLiteral("Header"));
    keyField = FormKit::input(column.key, QStringLiteral("properties.mag"));
    widthField = FormKit::input(column.width, QStringLiteral("1"));
    alignPopup =
        FormKit::popup({QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center")});
    alignPopup->setCurrentIndex(column.align);
    formatPopup = FormKit::popup({QStringLiteral("Text"), QStringLiteral("Number"),
                                  QStringLiteral("Relative ms"), QStringLiteral("Relative s")});
    formatPopup->setCurrentIndex(column.format);
    decimalsField = FormKit::input(column.decimals, QStringLiteral("0"));
    prefixField = FormKit::input(column.prefix, QStringLiteral("Prefix"));
    suffixField = FormKit::input(column.suffix, QStringLiteral("Suffix"));
    deleteButton = new ClosureButton(QStringLiteral("\u2715"), [this] {
        if (onDelete)
            onDelete();
    });
    const std::pair<QWidget*, int> parts[] = {
        {headerField, 62}, {keyField, 0},     {widthField, 40},
        {alignPopup, 68},  {formatPopup, 96}, {decimalsField, 34},
        {prefixField, 46}, {suffixField, 46}, {deleteButton, 24}};
    for (const auto& [part, width] : parts) {
        if (width > 0)
            part->setFixedWidth(width);
        layout->addWidget(part, width > 0 ? 0 : 1);
    }
}

TemplateBuilderForm::Column TemplateColumnEditorRow::column() const
{
    TemplateBuilderForm::Column column;
    column.header = headerField->text();
    column.key = keyField->text();
    column.width = widthField->text();
    column.align = alignPopup->currentIndex();
    column.format = formatPopup->currentIndex();
    column.decimals = decimalsField->text();
    column.prefix = prefixField->text();
    column.suffix = suffixField->text();
    column.thresholds = m_thresholds;
    return column;
}
