#pragma once

#include "model/Place.h"
#include "services/GeocodingService.h"

#include <QWidget>

#include <vector>

class ClosureButton;
class PaddedTextField;
class QComboBox;
class QLabel;

// The place search the place editors share: a caption, a name field with "Find", the results
// in a pop-up and a one-line status. The search runs on a worker; only the newest search
// reaches the controls.
class PlaceSearch : public QWidget {
    Q_OBJECT
public:
    PlaceSearch(const QString& caption, const Place& current, QWidget* parent = nullptr);

    // The place in force: the last one picked, with the field's trimmed text as its name when
    // the field is not blank.
    Place appliedPlace() const;
    const Place& currentPlace() const { return m_current; }
    const std::vector<GeocodingService::Match>& matches() const { return m_matches; }

    PaddedTextField* cityField() const { return m_field; }
    ClosureButton* findButton() const { return m_find; }
    QComboBox* resultPopup() const { return m_results; }
    QLabel* statusLabel() const { return m_status; }

    // "Find": a blank field does nothing.
    void search();
    void pickResult();
    void select(const GeocodingService::Match& match);

    static QString usingText(const Place& place);

private:
    void finish(quint64 generation, const QString& query,
                const std::optional<std::vector<GeocodingService::Match>>& found);

    PaddedTextField* m_field;
    ClosureButton* m_find;
    QComboBox* m_results;
    QLabel* m_status;
    std::vector<GeocodingService::Match> m_matches;
    Place m_current;
    quint64 m_generation = 0;
};
