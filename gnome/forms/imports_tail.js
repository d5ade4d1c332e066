
// The Shell passes the extension, whose metadata the background checks the release against.
function init(extension) {
    return new LumoraplayBackground(extension.metadata);
}
