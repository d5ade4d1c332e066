#pragma once
// The Rules pane: how every monitor plays (frame rate, drawing scale, picture scaling, volume,
// silence) and each rule that pauses or quietens the daemon (covered by windows, on battery, in
// power-saver mode, locked, another player playing, mute).

#include <QWidget>

#include "app/desktop/daemon/daemon_config.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

class RulesPane : public QWidget {
    Q_OBJECT

public:
    explicit RulesPane(DaemonConfig& draft, QWidget* parent = nullptr);

    void Refresh();

signals:
    void Edited();

private:
    // `control`'s `changed` signal sets a setting with `take`, unless the pane is filling it in.
    template <typename Control, typename Signal, typename Take>
    void Bind(Control* control, Signal changed, Take take) {
        connect(control, changed, this, [this, take](auto value) {
            if (showing_) return;
            take(value);
            emit Edited();
        });
    }

    DaemonConfig& draft_;
    QDoubleSpinBox* fps_;
    QDoubleSpinBox* renderScale_;
    QComboBox* scaling_;
    QSpinBox* volume_;
    QCheckBox* silent_;
    QCheckBox* mute_;
    QCheckBox* pauseWhenCovered_;
    QComboBox* coveredBy_;
    QCheckBox* anyMonitor_;
    QComboBox* onBattery_;
    QDoubleSpinBox* batteryBelow_;
    QCheckBox* powerSaver_;
    QCheckBox* locked_;
    QCheckBox* otherPlayers_;
    bool showing_ = false;
};
