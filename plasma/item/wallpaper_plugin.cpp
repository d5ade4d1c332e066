// The QML module org.lumoraplay.wallpaper: the SharedFrame item the wallpaper's main.qml shows.

#include <QQmlEngine>
#include <QQmlExtensionPlugin>

#include "shared_frame_item.h"

class WallpaperPlugin final : public QQmlExtensionPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QQmlExtensionInterface_iid)

public:
    void registerTypes(const char* uri) override { qmlRegisterType<SharedFrameItem>(uri, 1, 0, "SharedFrame"); }
};

#include "wallpaper_plugin.moc"
