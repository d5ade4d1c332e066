/*
 * Follows the wallpaper daemon over the session bus and can reload or start it. The service
 * watcher reports the daemon's name coming and going, which sets running_ and emits
 * RunningChanged. Each appearance, and each change of the Outputs property, leads to Refresh,
 * whose reply replaces monitors_ if it differs. Calls on the daemon are asynchronous, so results
 * arrive later through the event loop. Start tries the systemd user unit, then the player itself,
 * and waits for the name to appear on the bus.
 */
#include "app/settings/daemon_link.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QProcess>
#include <QTimer>

#include "app/desktop/daemon/control_bus_names.h"

namespace {

constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* kUserUnit = "lumoraplay-wallpaper.service";
constexpr int kStartWaitMilliseconds = 10'000;

// The fields are read from a stream, so their order and types must match the structure the daemon
// sends; ReadMonitors compares the signature before it gets here.
const QDBusArgument& operator>>(const QDBusArgument& argument, MonitorStatus& monitor) {
    argument.beginStructure();
    argument >> monitor.name >> monitor.document >> monitor.playlist >> monitor.position >> monitor.length >> monitor.paused >>
        monitor.state;
    argument.endStructure();
    return argument;
}

QVector<MonitorStatus> ReadMonitors(const QVariant& value) {
    QVector<MonitorStatus> monitors;
    // A nested D-Bus structure arrives in the variant as an undecoded QDBusArgument. A value of
    // another kind or signature gives an empty list and is not decoded.
    if (!value.canConvert<QDBusArgument>()) return monitors;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != control_bus::kOutputsSignature) return monitors;
    argument.beginArray();
    while (!argument.atEnd()) {
        MonitorStatus monitor;
        argument >> monitor;
        monitors.push_back(monitor);
    }
    argument.endArray();
    return monitors;
}

}  // namespace

DaemonLink::DaemonLink(QString player, QString config, QObject* parent)
    : QObject(parent), player_(std::move(player)), config_(std::move(config)) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Watching begins before the question below, so a daemon that starts in between is not missed.
    // If both report it, Appeared emits RunningChanged once.
    watcher_ = new QDBusServiceWatcher(control_bus::kName, bus,
                                       QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
    connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, &DaemonLink::Appeared);
    connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this, &DaemonLink::Vanished);
    // Qt takes this slot by its text and matches it at run time: renaming it or changing its
    // parameters still compiles, but the updates stop.
    bus.connect(control_bus::kName, control_bus::kPath, kPropertiesInterface, "PropertiesChanged", this,
                SLOT(PropertiesChanged(QString, QVariantMap, QStringList)));
    if (!bus.isConnected()) return;
    // The watcher reports only changes, so a daemon that was already running has to be asked for.
    auto* asked = new QDBusPendingCallWatcher(bus.interface()->asyncCall("NameHasOwner", QString(control_bus::kName)), this);
    connect(asked, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<bool> reply = *call;
        if (reply.isValid() && reply.value()) Appeared();
    });
}

void DaemonLink::Appeared() {
    if (!running_) {
        running_ = true;
        emit RunningChanged(true);
    }
    // Runs even if running_ was already set, since a new owner of the name may show other
    // monitors.
    Refresh();
}

// The state is cleared before either signal, so a listener that reads it back sees no daemon and
// no monitors.
void DaemonLink::Vanished() {
    running_ = false;
    monitors_.clear();
    emit MonitorsChanged();
    emit RunningChanged(false);
}

void DaemonLink::Refresh() {
    QDBusMessage getAll = QDBusMessage::createMethodCall(control_bus::kName, control_bus::kPath, kPropertiesInterface, "GetAll");
    getAll << QString(control_bus::kInterface);
    auto* call = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(getAll), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *finished;
        // A failed call keeps the last known list; clearing it is left to Vanished.
        if (reply.isValid()) TakeProperties(reply.value());
    });
}

void DaemonLink::TakeProperties(const QVariantMap& properties) {
    if (!properties.contains("Outputs")) return;
    QVector<MonitorStatus> monitors = ReadMonitors(properties.value("Outputs"));
    // Refresh may bring the same status again; comparing first spares listeners a needless update.
    if (monitors == monitors_) return;
    monitors_ = std::move(monitors);
    emit MonitorsChanged();
}

void DaemonLink::PropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated) {
    if (interface != control_bus::kInterface) return;
    // The daemon sends the new value or only its name; either way the whole status is read again.
    if (changed.contains("Outputs") || invalidated.contains("Outputs")) Refresh();
}

// `done` gets an empty string on success, else the bus error's message, and is called from the
// event loop after this returns.
void DaemonLink::Reload(std::function<void(const QString&)> done) {
    const QDBusMessage reload = QDBusMessage::createMethodCall(control_bus::kName, control_bus::kPath, control_bus::kInterface, "Reload");
    auto* call = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(reload), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [done](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusPendingReply<> reply = *finished;
        done(reply.isError() ? reply.error().message() : QString());
    });
}

// `done` is called once, with an empty string when the daemon is up. If the unit starts nothing,
// the wait runs out after 10 seconds and the direct start gets 10 more.
void DaemonLink::Start(std::function<void(const QString&)> done) {
    // The unit reads the default config; a window on another config starts the daemon on it.
    if (!config_.isEmpty()) {
        StartDirectly(done);
        return;
    }
    auto* systemctl = new QProcess(this);
    connect(systemctl, &QProcess::finished, this, [this, systemctl, done](int code, QProcess::ExitStatus status) {
        systemctl->deleteLater();
        if (status != QProcess::NormalExit || code != 0) {
            StartDirectly(done);
            return;
        }
        // A unit whose conditions fail is "started" without running anything.
        WaitForDaemon([done] { done({}); }, [this, done] { StartDirectly(done); });
    });
    connect(systemctl, &QProcess::errorOccurred, this, [this, systemctl, done](QProcess::ProcessError error) {
        // Only a program that failed to start never emits finished. A crash emits both signals,
        // and handling it here as well would start the daemon twice.
        if (error != QProcess::FailedToStart) return;
        systemctl->deleteLater();
        StartDirectly(done);
    });
    systemctl->start("systemctl", {"--user", "start", kUserUnit});
}

void DaemonLink::StartDirectly(std::function<void(const QString&)> done) {
    QStringList arguments{"daemon"};
    if (!config_.isEmpty()) arguments << "--config" << config_;
    // Detached, so the daemon goes on after this process ends. Success means just that the process
    // was launched, hence the wait for its name.
    if (!QProcess::startDetached(player_, arguments)) {
        done("cannot start " + player_);
        return;
    }
    WaitForDaemon([done] { done({}); }, [done] { done("the daemon did not come up; `lumoraplay daemon` in a terminal says why"); });
}

// Calls either `up` or `late`: `up` at once if the daemon already runs, otherwise whichever comes
// first, its appearance or the timeout.
void DaemonLink::WaitForDaemon(std::function<void()> up, std::function<void()> late) {
    if (running_) {
        up();
        return;
    }
    auto* waited = new QTimer(this);
    waited->setSingleShot(true);
    connect(waited, &QTimer::timeout, this, [waited, late] {
        waited->deleteLater();
        late();
    });
    // The timer is the connection's context, so deleting it also ends the listening. A change to
    // false is ignored and the wait goes on.
    connect(this, &DaemonLink::RunningChanged, waited, [waited, up](bool running) {
        if (!running) return;
        // Stopped at once because deleteLater acts only later; a timeout in between would call
        // `late` too.
        waited->stop();
        waited->deleteLater();
        up();
    });
    waited->start(kStartWaitMilliseconds);
}
