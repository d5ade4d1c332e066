// The live wallpaper in GNOME Shell. Lumoraplay's daemon draws in a process of its own
// (`lumoraplay daemon --gnome-shell`), started here as a Wayland client of the shell: one plain
// window per monitor, titled with the monitor's connector name. Those windows are kept out of the
// window list, the window switcher and the overview, their own actors stay hidden, and a clone of
// each is put on every background actor of its monitor (the desktop's and the overview's
// workspaces'), so every other window stays above it.
//
//   - The renderer dies: its clones go with its windows, so the stock background shows at once,
//     and it is started again after 1 s, then 2 s, 4 s ... up to 60 s while it keeps failing
//     (one log line each time); a renderer that ran for a minute starts the count again.
//   - A monitor with a full-screen window (outside the overview), or the locked session, hides
//     the clones of that monitor. The renderer's window then gets no frame callbacks, so the
//     daemon draws nothing there until they come back; it follows the battery and the lock
//     screen with its own rules too.
//   - Disabling stops the renderer and removes every actor and every hook added here.
//
// Nothing here blocks the shell: the process is watched asynchronously and no file is read.
// This is the one source of both forms of the extension, GNOME 43 and 44's script with imports
// and the ES module of GNOME 45 and later; gnome/CMakeLists.txt writes them.

const RENDERER = 'lumoraplay'; // found on the shell's PATH
const APP_ID = 'org.lumoraplay.Background';
const CLONE_NAME = 'lumoraplay-background';
const FIRST_DELAY_S = 1;
const LONGEST_DELAY_S = 60;
const STEADY_RUN_S = 60; // a renderer that ran this long counts as working
const STOP_GRACE_MS = 3000; // after SIGTERM, how long the renderer has before it is killed

function say(text) {
    log(`lumoraplay: ${text}`);
}

function shellMajor() {
    return Number.parseInt(Config.PACKAGE_VERSION.split('.')[0], 10);
}

// The renderer as a Wayland client of the shell, by the API of this shell's release.
function spawnRenderer(argv) {
    const launcher = new Gio.SubprocessLauncher({flags: Gio.SubprocessFlags.NONE});
    if (Meta.WaylandClient.new_subprocess) {
        const client = Meta.WaylandClient.new_subprocess(global.context, launcher, argv);
        return {client, process: client.get_subprocess()};
    }
    const client = shellMajor() >= 44
        ? Meta.WaylandClient.new(global.context, launcher)
        : Meta.WaylandClient.new(launcher);
    return {client, process: client.spawnv(global.display, argv)};
}

function monitorManager() {
    return global.backend?.get_monitor_manager?.() ?? Meta.MonitorManager.get();
}

// How a process ended, in words.
function ending(process) {
    if (process.get_if_signaled())
        return `was ended by signal ${process.get_term_sig()}`;
    return `exited with status ${process.get_exit_status()}`;
}

var LumoraplayBackground = class LumoraplayBackground {
    constructor(metadata) {
        this._metadata = metadata;
    }

    enable() {
        const supported = this._metadata['shell-version'] ?? [];
        if (!supported.includes(String(shellMajor()))) {
            throw new Error(`GNOME Shell ${Config.PACKAGE_VERSION} is not a release this extension was made for ` +
                `(${supported.join(', ')}): the Shell's extension API changes between releases`);
        }
        if (Meta.is_wayland_compositor?.() === false) {
            throw new Error('GNOME on X11 has no Wayland clients to show: there, `lumoraplay daemon` ' +
                '(the lumoraplay-wallpaper user service) plays the background itself');
        }
        this._hooks = [];
        this._windows = new Map(); // the renderer's windows -> their actors while those live
        this._backgrounds = new Map(); // background actor -> its monitor index
        this._clones = new Set();
        this._delayS = FIRST_DELAY_S;
        this._restartId = 0;
        this._patchBackgrounds();
        this._hook(global.display, 'window-created', (display, window) => this._adopt(window));
        this._hook(global.display, 'notify::focus-window', () => this._passFocusOn());
        this._hook(global.display, 'in-fullscreen-changed', () => this._applyPolicy());
        this._hook(Main.sessionMode, 'updated', () => this._applyPolicy());
        this._hook(Main.overview, 'showing', () => this._applyPolicy());
        this._hook(Main.overview, 'hidden', () => this._applyPolicy());
        this._hook(Main.layoutManager, 'monitors-changed', () => this._refreshClones());
        this._findBackgrounds(global.stage);
        this._start();
    }

    disable() {
        if (this._restartId)
            GLib.source_remove(this._restartId);
        this._restartId = 0;
        for (const [object, id] of this._hooks)
            object.disconnect(id);
        this._hooks = [];
        this._forgetWindows();
        this._unpatchBackgrounds();
        this._dropClones();
        this._backgrounds.clear();
        this._stop();
    }

    _hook(object, signal, callback) {
        this._hooks.push([object, object.connect(signal, callback)]);
    }

    // The renderer -----------------------------------------------------------------------------

    _start() {
        this._restartId = 0;
        const argv = [RENDERER, 'daemon', '--gnome-shell'];
        let started;
        try {
            started = spawnRenderer(argv);
        } catch (error) {
            this._failed(`cannot start the renderer ${argv[0]} (${error.message})`);
            return;
        }
        const {client, process} = started;
        this._client = client;
        this._process = process;
        this._startedAt = GLib.get_monotonic_time();
        this._watch = new Gio.Cancellable();
        const watch = this._watch;
        process.wait_async(watch, (ended, result) => {
            try {
                ended.wait_finish(result);
            } catch (error) {
                return; // cancelled: disabled meanwhile
            }
            if (watch.is_cancelled())
                return;
            this._ended(ended);
        });
    }

    _ended(process) {
        this._client = null;
        this._process = null;
        this._forgetWindows();
        const ranS = (GLib.get_monotonic_time() - this._startedAt) / 1e6;
        if (ranS >= STEADY_RUN_S)
            this._delayS = FIRST_DELAY_S;
        this._failed(`the renderer ${ending(process)}`);
    }

    // One line per failure, and the next try after the back-off.
    _failed(what) {
        const delayS = this._delayS;
        say(`${what}; starting it again in ${delayS} s`);
        this._delayS = Math.min(delayS * 2, LONGEST_DELAY_S);
        this._restartId = GLib.timeout_add_seconds(GLib.PRIORITY_DEFAULT, delayS, () => {
            this._start();
            return GLib.SOURCE_REMOVE;
        });
    }

    // SIGTERM, then SIGKILL for a renderer that does not end within the grace.
    _stop() {
        this._watch?.cancel();
        this._watch = null;
        const process = this._process;
        this._client = null;
        this._process = null;
        if (!process || process.get_identifier() === null)
            return;
        process.send_signal(15);
        let killId = GLib.timeout_add(GLib.PRIORITY_DEFAULT, STOP_GRACE_MS, () => {
            killId = 0;
            process.force_exit();
            return GLib.SOURCE_REMOVE;
        });
        process.wait_async(null, () => killId && GLib.source_remove(killId));
    }

    // Its windows --------------------------------------------------------------------------------

    _owns(window) {
        return this._client?.owns_window(window) ?? false;
    }

    _adopt(window) {
        if (!this._owns(window))
            return;
        if (this._client.hide_from_window_list)
            this._client.hide_from_window_list(window);
        else
            window.hide_from_window_list?.();
        window.stick();
        // Hooks kept by the shell's signal tracker, which drops an actor's when it is destroyed.
        window.connectObject(
            'notify::title', () => this._refreshClones(),
            'notify::wm-class', () => this._refreshClones(),
            'unmanaged', () => this._forget(window), this);
        const actor = window.get_compositor_private() ?? null;
        this._windows.set(window, actor);
        if (actor) {
            actor.hide();
            // The shell shows a window's actor when it maps it; this one stays hidden.
            actor.connectObject(
                'notify::visible', () => actor.visible && actor.hide(),
                'destroy', () => this._lost(window), this);
        }
        this._refreshClones();
    }

    // Its actor went before it did.
    _lost(window) {
        if (!this._windows.has(window))
            return;
        this._windows.set(window, null);
        this._refreshClones();
    }

    _forget(window) {
        window.disconnectObject(this);
        this._windows.get(window)?.disconnectObject(this);
        this._windows.delete(window);
        this._refreshClones();
    }

    _forgetWindows() {
        for (const window of [...this._windows.keys()])
            this._forget(window);
    }

    // The monitor a renderer window draws for, by the connector name in its title; -1: none.
    _monitorOf(window) {
        if (window.get_wm_class() !== APP_ID || !window.get_title())
            return -1;
        return monitorManager().get_monitor_for_connector(window.get_title());
    }

    // A new window of the renderer would take the keyboard; it goes to the window below.
    _passFocusOn() {
        const focused = global.display.focus_window;
        if (!focused || !this._windows.has(focused))
            return;
        const others = global.display.get_tab_list(Meta.TabList.NORMAL_ALL, null).filter(w => !this._windows.has(w));
        if (others.length > 0)
            others[0].activate(global.get_current_time());
        else
            global.display.unset_input_focus?.(global.get_current_time());
    }

    // The backgrounds ----------------------------------------------------------------------------

    // Every background actor made from now on, by any background manager, is followed.
    _patchBackgrounds() {
        const prototype = BackgroundManager.prototype;
        const create = prototype._createBackgroundActor;
        const follow = (actor, monitor) => this._follow(actor, monitor);
        this._unpatch = () => {
            prototype._createBackgroundActor = create;
        };
        prototype._createBackgroundActor = function (...args) {
            const actor = create.apply(this, args);
            follow(actor, this._monitorIndex);
            return actor;
        };
    }

    _unpatchBackgrounds() {
        this._unpatch?.();
        this._unpatch = null;
    }

    // The background actors there were before.
    _findBackgrounds(actor) {
        if (actor instanceof Meta.BackgroundActor)
            this._follow(actor, actor.monitor);
        for (const child of actor.get_children())
            this._findBackgrounds(child);
    }

    _follow(actor, monitor) {
        this._backgrounds.set(actor, monitor);
        const id = actor.connect('destroy', () => {
            this._backgrounds.delete(actor);
            this._hooks = this._hooks.filter(([object]) => object !== actor);
        });
        this._hooks.push([actor, id]);
        this._refreshClones();
    }

    // A clone of the renderer's window for each background actor of its monitor.
    _refreshClones() {
        this._dropClones();
        const sources = new Map();
        for (const [window, actor] of this._windows) {
            const monitor = this._monitorOf(window);
            if (monitor >= 0 && actor)
                sources.set(monitor, actor);
        }
        for (const [background, monitor] of this._backgrounds) {
            const source = sources.get(monitor);
            if (!source)
                continue;
            const clone = new Clutter.Clone({source, name: CLONE_NAME});
            clone.add_constraint(new Clutter.BindConstraint({source: background, coordinate: Clutter.BindCoordinate.SIZE}));
            background.add_child(clone);
            this._clones.add(clone);
            clone.connect('destroy', () => this._clones.delete(clone));
        }
        this._applyPolicy();
    }

    _dropClones() {
        for (const clone of [...this._clones])
            clone.destroy();
        this._clones.clear();
    }

    // A monitor with a full-screen window, or a locked session, shows no clone: the renderer then
    // gets no frame callbacks for it, and draws nothing there.
    _applyPolicy() {
        const locked = Main.sessionMode.isLocked;
        for (const clone of this._clones) {
            const monitor = this._backgrounds.get(clone.get_parent());
            const covered = !Main.overview.visible && global.display.get_monitor_in_fullscreen(monitor);
            clone.visible = !locked && !covered;
        }
    }
};
