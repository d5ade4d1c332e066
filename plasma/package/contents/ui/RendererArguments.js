// The words `lumoraplay frames` gets from a wallpaper's configuration (the item adds the channel
// and the size).
.pragma library

function fromConfiguration(cfg) {
    var words = ["--fps", String(cfg.Fps), "--volume", String(cfg.Volume), "--on-battery", cfg.OnBattery || "pause"];
    if (cfg.Mute) words.push("--mute");
    if (!cfg.PauseWhenLocked) words.push("--no-pause-when-locked");
    if (!cfg.PauseInPowerSaver) words.push("--no-pause-in-power-saver");
    if (cfg.Playlist) {
        words.push("--playlist", cfg.Playlist, "--interval", String(cfg.PlaylistInterval * 60));
        if (cfg.Shuffle) words.push("--shuffle");
    } else if (cfg.Scene) {
        words.push(cfg.Scene);
    }
    return words;
}

// A path from what a file dialog gives (a file:// URL).
function pathOf(url) {
    var text = String(url);
    return text.indexOf("file://") === 0 ? decodeURIComponent(text.substring(7)) : text;
}
