#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// Shows one symbol, tinted, scaled proportionally up or down to fit its bounds and centred.
// Empty for a name the symbol table does not know.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    explicit SymbolView(QWidget* parent = nullptr);

    void setSymbol(const QString& name, qreal pointSize, QFont::Weight weight = QFont::Normal);
    void setTint(const QColor& tint);

    QString symbol() const { return m_name; }
    qreal pointSize() const { return m_pointSize; }
    QFont::Weight weight() const { return m_weight; }
    QColor tint() const { return m_tint; }
    // Whether the view draws anything: the name is known.
    bool hasImage() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    qreal m_pointSize = 12;
    QFont::Weight m_weight = QFont::Normal;
    QColor m_tint = Qt::black;
};
