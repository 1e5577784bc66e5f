#pragma once

#include "IPDetailsService.h"
#include "model/NetworkTypes.h"

#include <QFrame>
#include <QPointer>

#include <memory>
#include <optional>

class GeoIPSpinnerView;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The popover that explains the public address of a network reading: its state, latency and
// connection, where it is and who provides it, and who holds it in the registries.
class IPDetailsView : public QFrame {
    Q_OBJECT
public:
    explicit IPDetailsView(const NetworkSnapshot& snapshot, QWidget* parent = nullptr);
    ~IPDetailsView() override;

    static constexpr int popoverWidth = 380;
    static constexpr int minimumHeight = 300;
    static constexpr qreal copySymbolSize = 13;

    // The lookup state: footer text, whether "Retry" shows, whether the spinner runs.
    QString footerText() const;
    bool isRetryShown() const;
    bool isLookingUp() const;
    QString statusText() const;
    QString connectionText() const;
    // The value of a row by its caption ("Location", "ISP", …).
    QString rowValue(const QString& caption) const;
    QString copyToolTip() const;
    // The copy symbol beside the address.
    QPushButton* copyButton() const { return m_copyButton; }

    // Starts the registration lookup, or applies a fresh cached record at once.
    void startLookup();
    void apply(const IPDetails& details);
    void showError();
    void retry();
    void copyIP();
    void openRDAP();

    // The address "Open RDAP" opens now.
    QUrl rdapURL() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void resize();

    NetworkSnapshot m_snapshot;
    std::optional<IPDetails> m_details;
    std::shared_ptr<bool> m_task; // the running lookup's cancel flag, none when idle
    QVBoxLayout* m_stack = nullptr;
    std::vector<std::pair<QString, QLabel*>> m_rows;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_footerLabel = nullptr;
    QPushButton* m_copyButton = nullptr;
    QPushButton* m_retryButton = nullptr;
    GeoIPSpinnerView* m_spinner = nullptr;
    bool m_started = false;
};

// The one way to open the IP details popover; at most one is open in the application.
class IPDetailsPopover {
public:
    IPDetailsPopover() = delete;

    // Opens the popover for the reading beside `anchorRect` of `anchor` (above it when there is
    // room); a reading without a public address opens nothing. Closes any open one first.
    static void show(const NetworkSnapshot& snapshot, QWidget* anchor, const QRect& anchorRect);
    // Beside the whole anchor view.
    static void show(const NetworkSnapshot& snapshot, QWidget* anchor);
    static IPDetailsView* active();
    static bool isShown() { return active() != nullptr; }
    static void close();
};
