// GNOME Shell 43 and 44 load an extension as a script with imports.
const {Clutter, Gio, GLib, Meta} = imports.gi;
const Main = imports.ui.main;
const Config = imports.misc.config;
const {BackgroundManager} = imports.ui.background;

