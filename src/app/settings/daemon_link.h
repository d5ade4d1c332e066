#pragma once
// The settings app's line to the desktop daemon on the session bus (control_bus_names.h): whether
// it runs, what each monitor plays now and whether it is paused, kept up to date from its change
// signals; asking it to read the config again; starting it when it does not run. Every call is
// asynchronous: the window never waits on the bus.

#include <QObject>
#include <QString>
#include <QVector>
#include <functional>

class QDBusServiceWatcher;
class QDBusMessage;

struct MonitorStatus {
    QString name;
    QString document;  // empty: nothing on show
    QString playlist;
    int position = -1;  // 0-based in the playlist; -1: none
    int length = 0;
    bool paused = false;
    QString state;  // "playing", "paused": why it stands still

    bool operator==(const MonitorStatus&) const = default;
};

class DaemonLink : public QObject {
    Q_OBJECT

public:
    // `player` is the lumoraplay program, started as `player daemon [--config CONFIG]` when the
    // user unit cannot be started.
    DaemonLink(QString player, QString config, QObject* parent = nullptr);

    bool Running() const { return running_; }
    const QVector<MonitorStatus>& Monitors() const { return monitors_; }

    // Asks the daemon to read the config again; `done` gets an empty text on success, else why not.
    void Reload(std::function<void(const QString& error)> done);
    // Starts the daemon: the systemd user unit, else the program itself. `done` gets an empty text
    // once it has started, else why it could not.
    void Start(std::function<void(const QString& error)> done);

signals:
    void RunningChanged(bool running);
    void MonitorsChanged();

private slots:
    void PropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void Appeared();
    void Vanished();
    void Refresh();
    void TakeProperties(const QVariantMap& properties);
    void StartDirectly(std::function<void(const QString& error)> done);
    // Calls `up` once the daemon owns its bus name, or `late` when it has not within a while.
    void WaitForDaemon(std::function<void()> up, std::function<void()> late);

    QString player_;
    QString config_;
    QDBusServiceWatcher* watcher_;
    bool running_ = false;
    QVector<MonitorStatus> monitors_;
};
