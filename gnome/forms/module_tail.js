
export default class LumoraplayExtension extends Extension {
    enable() {
        this._background = new LumoraplayBackground(this.metadata);
        this._background.enable();
    }

    disable() {
        this._background?.disable();
        this._background = null;
    }
}
