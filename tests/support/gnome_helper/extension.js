// For the tests only: unsafe mode lets org.gnome.Shell.Eval answer the test's questions.
function init() {
    return {
        enable() {
            global.context.unsafe_mode = true;
        },
        disable() {
            global.context.unsafe_mode = false;
        },
    };
}
